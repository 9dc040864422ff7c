/*
 * Cuts a multiplexed stream into packs of a fixed size and notes what the headers of each one say,
 * so that tests can check order, timing and navigation data. Each pack is read on its own: pack
 * header, optional system header, then the first packet. A pack without a valid header still gets
 * an entry, so entry i is the pack at byte i * ps. Bytes after the last whole pack, such as a
 * program end code, are ignored.
 */
#include "pack_walk.h"

namespace kiv::test {

namespace {
// Joins a 33-bit timestamp from fields of 3, 8, 7, 8 and 7 bits, shifting the marker bits out. The
// bytes 21 00 01 EA 61 give 234 * 128 + 48 = 30000, a third of a second at 90 kHz.
int64_t Ts(const uint8_t* p) {
  return (int64_t(p[0] >> 1 & 7) << 30) | (int64_t(p[1]) << 22) | (int64_t(p[2] >> 1) << 15) | (int64_t(p[3]) << 7) |
         (p[4] >> 1);
}
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
bool Code(const uint8_t* p, uint8_t c) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == c; }
}  // namespace

std::vector<PackInfo> WalkPacks(const std::vector<uint8_t>& data, size_t ps) {
  std::vector<PackInfo> packs;
  for (size_t off = 0; off + ps <= data.size(); off += ps) {
    const uint8_t* p = data.data() + off;
    PackInfo info;
    info.offset = off;
    info.valid = Code(p, 0xba);
    if (info.valid) {
      size_t i;
      // The bits 01 mark an MPEG-2 pack header, 14 bytes plus stuffing and with a 27 MHz
      // extension. Otherwise it is read as the 12-byte MPEG-1 header.
      if ((p[4] & 0xc0) == 0x40) {
        const int64_t base = (int64_t(p[4] >> 3 & 7) << 30) | (int64_t(p[4] & 3) << 28) | (int64_t(p[5]) << 20) |
                             (int64_t(p[6] >> 3) << 15) | (int64_t(p[6] & 3) << 13) | (int64_t(p[7]) << 5) | (p[8] >> 3);
        const int64_t ext = (int64_t(p[8] & 3) << 7) | (p[9] >> 1);
        info.scr = base * 300 + ext;
        i = 14 + (p[13] & 7);
      } else {
        const int64_t base = (int64_t(p[4] >> 1 & 7) << 30) | (int64_t(p[5]) << 22) | (int64_t(p[6] >> 1) << 15) |
                             (int64_t(p[7]) << 7) | (p[8] >> 1);
        info.scr = base * 300;
        i = 12;
      }
      if (Code(p + i, 0xbb)) {
        const size_t sys = 6 + (size_t(p[i + 4]) << 8 | p[i + 5]);
        // A navigation pack has its PCI packet right after the headers, at 14 + 24 = 0x26, and its
        // DSI packet at 0x400, with substream numbers 0 and 1.
        if (ps == 2048 && i == 14 && sys == 24 && Code(p + 0x26, 0xbf) && p[0x2c] == 0 && Code(p + 0x400, 0xbf) &&
            p[0x406] == 1) {
          info.nav = true;
          info.nav_lbn = Be32(p + 0x40b);
          info.vobu_ea = Be32(p + 0x40f);
        }
        i += sys;
      }
      // Skipped for navigation packs, whose stream_id therefore stays 0.
      if (!info.nav && i + 9 < ps && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
        info.stream_id = p[i + 3];
        size_t pay;
        if ((p[i + 6] & 0xc0) == 0x80) {
          pay = i + 9 + p[i + 8];
          if (p[i + 7] & 0x80) {
            info.has_pts = true;
            info.pts = info.dts = Ts(p + i + 9);
            if (p[i + 7] & 0x40) info.dts = Ts(p + i + 14);
          }
        } else {
          // An MPEG-1 packet header has no length field: stuffing bytes and an optional two-byte
          // buffer size come before the timestamps and have to be stepped over.
          pay = i + 6;
          while (pay < ps && p[pay] == 0xff) ++pay;
          if ((p[pay] & 0xc0) == 0x40) pay += 2;
          if ((p[pay] & 0xe0) == 0x20) {
            info.has_pts = true;
            info.pts = info.dts = Ts(p + pay);
            if ((p[pay] & 0xf0) == 0x30) info.dts = Ts(p + pay + 5);
          }
          // Both timestamps take 10 bytes, a PTS alone 5, and a packet without either has a single
          // byte here.
          pay += (p[pay] & 0xf0) == 0x30 ? 10 : (p[pay] & 0xf0) == 0x20 ? 5 : 1;
        }
        if (info.stream_id == 0xbd && pay < ps) info.sub_id = p[pay];
        if (info.stream_id >= 0xe0 && pay + 4 <= ps) info.video_gop_start = Code(p + pay, 0xb3) || Code(p + pay, 0xb8);
      }
    }
    packs.push_back(info);
  }
  return packs;
}

}  // namespace kiv::test
