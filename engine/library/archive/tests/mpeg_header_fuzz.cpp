// Fuzz target: any bytes as the first bytes of a recording. The sniff must
// read only what it was given (ASan) and give facts within their ranges.
#include <stddef.h>
#include <stdint.h>

#include "engine/library/archive/mpeg_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kiv::engine::MpegHeaderFacts f = kiv::engine::SniffMpegHeader(data, size);
  if (f.mpeg_type < -1 || f.mpeg_type > 2) __builtin_trap();
  if (f.width < 0 || f.width > 0xFFF || f.height < 0 || f.height > 0xFFF) __builtin_trap();
  if (f.frame_rate < 0.0 || f.frame_rate > 60.0) __builtin_trap();
  if (size < kiv::engine::kMpegHeaderReadSize && f.mpeg_type != -1) __builtin_trap();
  return 0;
}
