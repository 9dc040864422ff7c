/*
 * Lays out program-stream packs byte by byte in a buffer the caller provides, in MPEG-1 or MPEG-2
 * syntax as chosen at construction. The main path writes a pack header, an optional system header
 * and one packet, then stuffing or a padding packet up to the exact pack size. The size helpers
 * and the writing code describe the same layouts separately, so a change in one must be matched in
 * the other or the length fields go wrong. No state carries over between calls; clocks and rates
 * come from the caller.
 */
#include "pack_writer.h"

#include <string.h>

namespace kiv::mux {

// Splits the 33-bit time as 3, 15 and 15 bits, each group closed by a marker bit of 1. The mask
// makes times wrap at 2^33 ticks, about 26.5 hours at 90 kHz.
void PackWriter::WriteTimestamp(uint8_t* p, uint8_t prefix, int64_t t) {
  t &= (int64_t(1) << 33) - 1;
  p[0] = uint8_t(prefix << 4 | (t >> 29 & 0x0e) | 1);
  p[1] = uint8_t(t >> 22);
  p[2] = uint8_t((t >> 14 & 0xfe) | 1);
  p[3] = uint8_t(t >> 7);
  p[4] = uint8_t((t << 1 & 0xfe) | 1);
}

size_t PackWriter::WritePackHeader(uint8_t* o, int64_t scr27, uint32_t mux_rate) const {
  o[0] = 0; o[1] = 0; o[2] = 1; o[3] = 0xba;
  // The 27 MHz clock is split into a 90 kHz base and a remainder of 0 to 299: 1000 gives base 3
  // and extension 100.
  const int64_t base = (scr27 / 300) & ((int64_t(1) << 33) - 1);
  const uint32_t ext = uint32_t(scr27 % 300);
  if (mpeg2_) {
    o[4] = uint8_t(0x44 | (base >> 27 & 0x38) | (base >> 28 & 3));
    o[5] = uint8_t(base >> 20);
    o[6] = uint8_t((base >> 12 & 0xf8) | 4 | (base >> 13 & 3));
    o[7] = uint8_t(base >> 5);
    o[8] = uint8_t((base << 3 & 0xf8) | 4 | (ext >> 7 & 3));
    o[9] = uint8_t(ext << 1 | 1);
    o[10] = uint8_t(mux_rate >> 14);
    o[11] = uint8_t(mux_rate >> 6);
    o[12] = uint8_t(mux_rate << 2 | 3);
    o[13] = 0xf8;  // reserved, no stuffing
    return 14;
  }
  // MPEG-1: SCR in 90 kHz units.
  o[4] = uint8_t(0x21 | (base >> 29 & 0x0e));
  o[5] = uint8_t(base >> 22);
  o[6] = uint8_t((base >> 14 & 0xfe) | 1);
  o[7] = uint8_t(base >> 7);
  o[8] = uint8_t((base << 1 & 0xfe) | 1);
  o[9] = uint8_t(0x80 | mux_rate >> 15);
  o[10] = uint8_t(mux_rate >> 7);
  o[11] = uint8_t(mux_rate << 1 | 1);
  return 12;
}

size_t PackWriter::SystemHeaderSize(const SystemHeaderInfo& s) {
  return 12 + 3 * size_t(s.stream_count) + (s.dvd_private_streams ? 6 : 0);
}

size_t PackWriter::WriteSystemHeader(uint8_t* o, const SystemHeaderInfo& s) {
  const size_t total = SystemHeaderSize(s);
  // The length field does not count the start code and itself, 6 bytes: two streams plus the
  // private pair make 24 bytes in all and a length of 18.
  const size_t len = total - 6;
  o[0] = 0; o[1] = 0; o[2] = 1; o[3] = 0xbb;
  o[4] = uint8_t(len >> 8);
  o[5] = uint8_t(len);
  o[6] = uint8_t(0x80 | s.rate_bound >> 15);
  o[7] = uint8_t(s.rate_bound >> 7);
  o[8] = uint8_t(s.rate_bound << 1 | 1);
  o[9] = uint8_t(s.audio_bound << 2);  // fixed 0, CSPS 0
  o[10] = uint8_t(0xe0 | s.video_bound);  // audio and video locks, marker
  o[11] = 0x7f;  // packet rate restriction 0, reserved
  size_t i = 12;
  auto entry = [&](uint8_t id, uint32_t bytes) {
    const bool audio = (id & 0xe0) == 0xc0;
    const uint32_t scale = audio ? 0 : 1;
    // Buffer bounds round up, in units of 128 bytes for audio ids (0xc0 to 0xdf) and 1024 for
    // others: 4096 bytes of audio gives 32.
    const uint32_t bound = scale ? (bytes + 1023) / 1024 : (bytes + 127) / 128;
    o[i++] = id;
    o[i++] = uint8_t(0xc0 | scale << 5 | (bound >> 8 & 0x1f));
    o[i++] = uint8_t(bound);
  };
  for (int k = 0; k < s.stream_count; ++k) entry(s.streams[k].id, s.streams[k].buffer_bytes);
  if (s.dvd_private_streams) {
    entry(0xbd, 58 * 1024);
    entry(0xbf, 2 * 1024);
  }
  return i;
}

// Needs a total of at least 6, since the length is unsigned.
void PackWriter::WritePaddingPacket(uint8_t* o, size_t total) {
  const size_t len = total - 6;
  o[0] = 0; o[1] = 0; o[2] = 1; o[3] = 0xbe;
  o[4] = uint8_t(len >> 8);
  o[5] = uint8_t(len);
  memset(o + 6, 0xff, len);
}

size_t PackWriter::PesHeaderSize(bool has_pts, bool has_dts, bool mpeg1_buffer) const {
  if (mpeg2_) return 9 + (has_pts ? 5 : 0) + (has_dts ? 5 : 0);
  // Without time stamps an MPEG-1 header still ends in one byte, hence the 1.
  return 6 + (mpeg1_buffer ? 2 : 0) + (has_pts ? (has_dts ? 10 : 5) : 1);
}

size_t PackWriter::PayloadRoom(bool system_header, const SystemHeaderInfo* s, bool has_pts, bool has_dts,
                               bool mpeg1_buffer) const {
  size_t used = PackHeaderSize() + (system_header && s ? SystemHeaderSize(*s) : 0) +
                PesHeaderSize(has_pts, has_dts, mpeg1_buffer);
  return used < pack_size_ ? pack_size_ - used : 0;
}

size_t PackWriter::Write(uint8_t* out, int64_t scr27, uint32_t mux_rate, const SystemHeaderInfo* sys,
                         const PacketInfo& p, size_t* data_at) {
  size_t i = WritePackHeader(out, scr27, mux_rate);
  if (sys) i += WriteSystemHeader(out + i, *sys);
  const bool buf = !mpeg2_ && p.mpeg1_buffer_bytes;
  const size_t header = PesHeaderSize(p.has_pts, p.has_dts, buf);
  // The headers and sub-header must fit in the pack, as these subtractions are unsigned.
  size_t room = pack_size_ - i - header;
  size_t data = p.size;
  if (p.sub_header_size + data > room) data = room - p.sub_header_size;
  size_t gap = room - p.sub_header_size - data;
  // A gap of up to 5 bytes becomes stuffing in the packet header; more
  // becomes a padding packet behind it.
  const size_t stuffing = gap <= 5 ? gap : 0;
  // A padding packet takes at least 6 bytes, so smaller gaps cannot hold one. With 2020 bytes of
  // room, 2017 of data leave 3 stuffing bytes, while 2000 leave a 20-byte padding packet.
  const size_t padding = gap <= 5 ? 0 : gap;
  const size_t pes_len = header - 6 + stuffing + p.sub_header_size + data;
  uint8_t* o = out + i;
  o[0] = 0; o[1] = 0; o[2] = 1; o[3] = p.stream_id;
  o[4] = uint8_t(pes_len >> 8);
  o[5] = uint8_t(pes_len);
  size_t j = 6;
  if (mpeg2_) {
    o[j++] = 0x81;  // '10', not scrambled, no priority, no alignment flag, copyright 0, original 1
    o[j++] = uint8_t((p.has_pts ? 0x80 : 0) | (p.has_dts ? 0x40 : 0));
    o[j++] = uint8_t((p.has_pts ? 5 : 0) + (p.has_dts ? 5 : 0) + stuffing);
    // The prefix tells a reader what follows: 2 for a PTS alone, 3 for a PTS with a DTS behind it,
    // 1 for the DTS itself.
    if (p.has_pts) { WriteTimestamp(o + j, p.has_dts ? 3 : 2, p.pts); j += 5; }
    if (p.has_dts) { WriteTimestamp(o + j, 1, p.dts); j += 5; }
    memset(o + j, 0xff, stuffing);
    j += stuffing;
  } else {
    // MPEG-1 stuffing comes before the buffer field and time stamps, where MPEG-2 puts it after
    // them.
    memset(o + j, 0xff, stuffing);
    j += stuffing;
    if (buf) {
      const bool audio = (p.stream_id & 0xe0) == 0xc0;
      const uint32_t size = audio ? (p.mpeg1_buffer_bytes + 127) / 128 : (p.mpeg1_buffer_bytes + 1023) / 1024;
      o[j++] = uint8_t(0x40 | (audio ? 0 : 0x20) | (size >> 8 & 0x1f));
      o[j++] = uint8_t(size);
    }
    if (p.has_pts && p.has_dts) {
      WriteTimestamp(o + j, 3, p.pts); j += 5;
      WriteTimestamp(o + j, 1, p.dts); j += 5;
    } else if (p.has_pts) {
      WriteTimestamp(o + j, 2, p.pts); j += 5;
    } else {
      o[j++] = 0x0f;
    }
  }
  if (p.sub_header_size) memcpy(o + j, p.sub_header, p.sub_header_size);
  j += p.sub_header_size;
  if (data_at) *data_at = i + j;
  if (data) memcpy(o + j, p.data, data);
  j += data;
  if (padding) WritePaddingPacket(o + j, padding);
  return data;
}

void PackWriter::WritePadding(uint8_t* out, int64_t scr27, uint32_t mux_rate) {
  size_t i = WritePackHeader(out, scr27, mux_rate);
  WritePaddingPacket(out + i, pack_size_ - i);
}

}  // namespace kiv::mux
