/*
 * Walks a pack by offsets: past the pack header, over system header and padding packets, to the
 * first audio or video packet, whose header gives the time stamp and whose payload is searched for
 * start codes. Each length field is compared with the buffer before the walk moves on. Callers
 * must test found first, because an MPEG-1 packet cut off after its PTS returns with has_pts set
 * and found still false.
 */
#include "pack_probe.h"

namespace kiv::muxpress {

namespace {

// Joins 3 + 8 + 7 + 8 + 7 bits into the 33-bit time and drops the marker bits: 21 00 05 BF 21
// gives 65536 + 24448 + 16 = 90000, one second.
int64_t ReadTimestamp(const uint8_t* p) {
  return (int64_t(p[0] >> 1) & 7) << 30 | int64_t(p[1]) << 22 | int64_t(p[2] >> 1) << 15 | int64_t(p[3]) << 7 |
         int64_t(p[4] >> 1);
}

bool IsStartCode(const uint8_t* p, size_t left) { return left >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1; }

}  // namespace

PackProbe ProbePack(const uint8_t* data, size_t size) {
  PackProbe r;
  if (!data || !IsStartCode(data, size) || data[3] != 0xBA) return r;
  size_t pos;
  if (size >= 14 && (data[4] & 0xC0) == 0x40) {
    pos = 14 + (data[13] & 7);  // MPEG-2 pack header and its stuffing
  } else if ((data[4] & 0xF0) == 0x20) {
    pos = 12;
  } else {
    return r;
  }
  // Skip the system header and padding packets up to the first media packet.
  while (pos + 6 <= size && IsStartCode(data + pos, size - pos)) {
    const uint8_t id = data[pos + 3];
    const size_t len = size_t(data[pos + 4]) << 8 | data[pos + 5];
    const size_t body = pos + 6, end = body + len;
    if (end > size) return r;
    if (id == 0xBB || id == 0xBE) {
      pos = end;
      continue;
    }
    // Only C0 to DF and E0 to EF pass; another packet, such as private stream BD, ends the search.
    if ((id & 0xE0) != 0xC0 && (id & 0xF0) != 0xE0) return r;
    size_t q = body;
    if (q < end && (data[q] & 0xC0) == 0x80) {  // MPEG-2 PES header
      if (q + 3 > end) return r;
      const uint8_t flags = data[q + 1];
      const size_t hlen = data[q + 2];
      if (q + 3 + hlen > end) return r;
      if ((flags & 0x80) && hlen >= 5) {
        r.has_pts = true;
        r.pts90 = ReadTimestamp(data + q + 3);
      }
      q += 3 + hlen;
    } else {  // MPEG-1: stuffing, buffer field, time stamps
      while (q < end && data[q] == 0xFF) ++q;
      if (q + 2 <= end && (data[q] & 0xC0) == 0x40) q += 2;
      if (q < end && (data[q] & 0xE0) == 0x20) {
        if (q + 5 > end) return r;
        r.has_pts = true;
        r.pts90 = ReadTimestamp(data + q);
        // Bit 0x10 says that a DTS follows the PTS: 0x21 takes 5 bytes, 0x31 takes 10.
        q += (data[q] & 0x10) ? 10 : 5;
      } else {
        ++q;  // 0x0F: no time stamps
      }
    }
    if (q > end) return r;
    r.found = true;
    r.stream_id = id;
    r.payload = q;
    r.payload_size = end - q;
    if ((id & 0xF0) == 0xE0) {
      for (size_t i = q; i + 4 <= end; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && (data[i + 3] == 0xB3 || data[i + 3] == 0xB8)) {
          r.random_access = true;
          break;
        }
    }
    return r;
  }
  return r;
}

}  // namespace kiv::muxpress
