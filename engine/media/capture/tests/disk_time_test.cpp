#include <gtest/gtest.h>

#include "disk_time.h"

namespace {

struct Case {
  const char* label;
  uint64_t free_bytes, elapsed_ms, written;
  int32_t expected;
};

TEST(RemainingRecordingMs, ScalesTheRateSoFarWithoutOverflow) {
  const Case cases[] = {
      {"nothing written", 1000, 5000, 0, 0},
      {"no time yet", 1000, 0, 10, 0},
      {"plain", 10000, 2000, 1000, 20000},
      {"truncates", 10, 3, 7, 4},
      // 16 TiB free at 1 MB written in 1 s: the product 2^44 * 1000 is fine,
      // but 2^60 * 2^31 would wrap in 64 bits.
      {"large disk, clamped", 1ull << 60, 0x7FFFFFFF, 1ull << 40, 0x7FFFFFFF},
      {"large disk, in range", 1ull << 62, 1000000, 1ull << 62, 1000000},
      {"remainder product beyond 64 bits", (1ull << 62) + (1ull << 61), 3, 1ull << 62, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kiv::RemainingRecordingMs(c.free_bytes, c.elapsed_ms, c.written), c.expected) << c.label;
}

}  // namespace
