#include "mpeg_header.h"

namespace kiv::engine {

namespace {

constexpr uint8_t kPackStart[4] = {0x00, 0x00, 0x01, 0xBA};
constexpr uint8_t kSequenceHeader[4] = {0x00, 0x00, 0x01, 0xB3};
constexpr uint8_t kGroupStart[4] = {0x00, 0x00, 0x01, 0xB8};
// Sequence header start codes are looked for at these buffer offsets.
constexpr size_t kFirstSequenceOffset = 1;
constexpr size_t kLastSequenceOffset = 8159;

// frame_rate_code of ISO 11172-2 / 13818-2, as the decimal values the archive
// shows (not 24000/1001 and its kin).
constexpr double kFrameRates[16] = {
    0.0,     // 0 forbidden
    23.976,  // 1
    24.0,    // 2
    25.0,    // 3
    29.97,   // 4
    30.0,    // 5
    50.0,    // 6
    59.94,   // 7
    60.0,    // 8
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,  // 9-15 reserved
};

bool CodeAt(const uint8_t* data, size_t size, size_t at, const uint8_t (&code)[4]) {
  if (at > size || size - at < 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (data[at + i] != code[i]) return false;
  return true;
}

// Offset (from the sequence header's start code) where the next start code
// stands after the header and its quantiser matrices; 0 when that depends on
// a byte that was not read.
size_t AfterSequenceHeader(const uint8_t* header, size_t available) {
  uint8_t b = header[11];
  if (b & 1) return 76;  // non-intra matrix only
  if (b & 2) {           // intra matrix; the non-intra flag is bit 0 of byte 75
    if (available <= 75) return 0;
    return (header[75] & 1) ? 140 : 76;
  }
  return 12;
}

}  // namespace

double FrameRateForCode(unsigned code) { return kFrameRates[code & 0xF]; }

MpegHeaderFacts SniffMpegHeader(const uint8_t* data, size_t size) {
  MpegHeaderFacts facts;
  if (!data || size < kMpegHeaderReadSize) return facts;
  size = kMpegHeaderReadSize;
  if (!CodeAt(data, size, 0, kPackStart)) return facts;

  // '0010' (MPEG-1) and '01' (MPEG-2) marker bits, read as a signed byte.
  facts.mpeg_type = (static_cast<int8_t>(data[4]) >> 6) + 1;

  size_t at = kFirstSequenceOffset;
  while (at <= kLastSequenceOffset && !CodeAt(data, size, at, kSequenceHeader)) ++at;
  if (at > kLastSequenceOffset) return facts;

  const uint8_t* header = data + at;
  uint32_t v = (uint32_t{header[4]} << 24) | (uint32_t{header[5]} << 16) | (uint32_t{header[6]} << 8) | header[7];
  facts.width = static_cast<int32_t>(v >> 20);
  facts.height = static_cast<int32_t>((v >> 8) & 0xFFF);
  facts.frame_rate = FrameRateForCode(v & 0xF);

  if (facts.mpeg_type == 2) {
    size_t next = AfterSequenceHeader(header, size - at);
    if (next && CodeAt(data, size, at + next, kGroupStart)) facts.mpeg_type = 1;
  }
  return facts;
}

}  // namespace kiv::engine
