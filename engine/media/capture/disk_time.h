// The recording time that still fits on a disk at the rate written so far.
// Portable (no Windows header), so both builds test it.
#ifndef KIV_ENGINE_MEDIA_CAPTURE_DISK_TIME_H
#define KIV_ENGINE_MEDIA_CAPTURE_DISK_TIME_H

#include <stdint.h>

namespace kiv {

// free_bytes * elapsed_ms / written_bytes, in milliseconds, clamped to
// 0 .. 2^31 - 1; written_bytes below 2^63 (a signed 64-bit count). The product is never formed in 64 bits, so disks of any
// size give the right answer (or the clamp) instead of a wrapped one.
// 0 when nothing was written or no time has passed.
inline int32_t RemainingRecordingMs(uint64_t free_bytes, uint64_t elapsed_ms, uint64_t written_bytes) {
  constexpr uint64_t kMax = 0x7FFFFFFF;
  if (written_bytes == 0 || elapsed_ms == 0) return 0;
  const uint64_t whole = free_bytes / written_bytes;
  const uint64_t rest = free_bytes % written_bytes;
  if (whole > kMax / elapsed_ms) return int32_t(kMax);
  uint64_t ms = whole * elapsed_ms;
  // rest * elapsed_ms / written_bytes (< elapsed_ms) by binary long
  // multiplication: the running value is part * written_bytes + carry with
  // carry < written_bytes < 2^63, so no step leaves 64 bits.
  uint64_t part = 0, carry = 0;
  for (int bit = 63; bit >= 0; --bit) {
    part <<= 1;
    carry <<= 1;
    if (carry >= written_bytes) {
      carry -= written_bytes;
      ++part;
    }
    if ((elapsed_ms >> bit) & 1) {
      carry += rest;
      if (carry >= written_bytes) {
        carry -= written_bytes;
        ++part;
      }
    }
  }
  ms += part;
  return ms > kMax ? int32_t(kMax) : int32_t(ms);
}

}  // namespace kiv

#endif
