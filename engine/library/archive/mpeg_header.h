// The facts the film archive shows for a recording that it reads from the
// recording's first bytes: the pack header's MPEG kind and the first video
// sequence header's frame size and rate. Portable: works on bytes only.
#ifndef KIV_ENGINE_LIBRARY_ARCHIVE_MPEG_HEADER_H
#define KIV_ENGINE_LIBRARY_ARCHIVE_MPEG_HEADER_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::engine {

// How many bytes of a recording the sniff reads.
constexpr size_t kMpegHeaderReadSize = 8192;

struct MpegHeaderFacts {
  // -1 not recognised, 1 MPEG-1, 2 MPEG-2 (0 for pack header bytes 0xC0-0xFF).
  int32_t mpeg_type = -1;
  int32_t width = 0;
  int32_t height = 0;
  double frame_rate = 0.0;  // frames per second
};

// Reads the facts from the first bytes of a file. Fewer than
// kMpegHeaderReadSize bytes, or bytes that do not begin with a pack start
// code, give the defaults (type -1). A sequence header is looked for at
// offsets 1 to 8159; none leaves the size and rate at 0. An MPEG-2 pack whose
// sequence header is followed by a group-of-pictures start code (no sequence
// extension) holds MPEG-1 video: type 1. Reads no byte at or past
// kMpegHeaderReadSize, whatever `size` says.
MpegHeaderFacts SniffMpegHeader(const uint8_t* data, size_t size);

// The frame rate for a sequence header's 4-bit frame_rate_code; 0.0 for the
// codes 0 and 9-15.
double FrameRateForCode(unsigned code);

}  // namespace kiv::engine

#endif
