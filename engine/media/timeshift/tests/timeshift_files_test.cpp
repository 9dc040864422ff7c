// The names the engine may delete from a folder the client chose, and the
// 40 % rule for segments.
#include <gtest/gtest.h>

#include "timeshift_files.h"

namespace {

TEST(TimeshiftFileName, OnlyTheEnginesOwnNamesAreItsToDelete) {
  struct Case {
    const char* name;
    bool engine;
  } cases[] = {
      {"~kivts.mpeg", true},       {"~kivts0000.mpeg", true},  {"~kivts0012.adx", true},
      {"~kivts0012.vdx", true},    {"~kivts.cutl", true},      {"~KIVTS0003.MPEG", true},
      {"~kivts.adx", true},        {"~notes.txt", false},      {"~kivts0000.txt", false},
      {"~kivts000.mpeg", false},   {"~kivts00000.mpeg", false}, {"~kivts0000.mpeg.bak", false},
      {"~kivts0000.mpg", false},   {"kivts0000.mpeg", false},  {"~kivtsA000.mpeg", false},
      {"~kivts", false},           {"~kivts.", false},         {"", false},
      {"~kivts0000", false},       {"~kivtsx.mpeg", false},    {"~mine.mpeg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(kiv::IsTimeshiftFileName(c.name), c.engine) << c.name;
}

TEST(TimeshiftSegmentBytes, ASegmentMayTakeFortyPercentOfTheFreeSpace) {
  constexpr uint64_t MiB = uint64_t(1) << 20;
  struct Case {
    uint64_t free_bytes, segment;
  } cases[] = {
      {10000 * MiB, 4000 * MiB},          // 4,194,304,000 bytes
      {20000 * MiB, 8000 * MiB},          // the capture graph caps it at 4000 MiB
      {kiv::kTimeshiftFloorBytes, 120 * MiB},
      {19, 4},                            // the division comes first
      {0, 0},
      {UINT64_MAX, UINT64_MAX / 10 * 4},  // no overflow
  };
  for (const Case& c : cases) EXPECT_EQ(kiv::TimeshiftSegmentBytes(c.free_bytes), c.segment) << c.free_bytes;
  EXPECT_EQ(kiv::TimeshiftSegmentBytes(10000 * MiB), 4194304000u);
  EXPECT_EQ(kiv::kTimeshiftFloorBytes, 314572800u);
}

}  // namespace
