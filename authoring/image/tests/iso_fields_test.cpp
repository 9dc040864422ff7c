/*
 * Checks the writers of iso_fields.h against exact bytes: both-endian integers, prefilled text and
 * the two date forms. The date and offset tests share one instant, kNewYearsEve, chosen so that a
 * small zone shift crosses into another year. They hold a ZoneGuard while calling the writers,
 * because local time depends on the process-wide TZ setting.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "iso_fields.h"

namespace {

void set_zone(const char* tz) {
#ifdef _WIN32
  std::string s = std::string("TZ=") + tz;
  _putenv(s.c_str());
  _tzset();
#else
  setenv("TZ", tz, 1);
  tzset();
#endif
}

// Leaves UTC0 behind rather than the zone set before it, so later tests start from a known clock.
struct ZoneGuard {
  explicit ZoneGuard(const char* tz) { set_zone(tz); }
  ~ZoneGuard() { set_zone("UTC0"); }
};

TEST(IsoFields, BothByteOrdersCarryLittleThenBigEndian) {
  uint8_t b16[4], b32[8];
  put_both16(b16, 0x1234);
  put_both32(b32, 0x01020304);
  EXPECT_EQ(std::vector<uint8_t>(b16, b16 + 4), (std::vector<uint8_t>{0x34, 0x12, 0x12, 0x34}));
  EXPECT_EQ(std::vector<uint8_t>(b32, b32 + 8), (std::vector<uint8_t>{4, 3, 2, 1, 1, 2, 3, 4}));
}

TEST(IsoFields, TextStopsAtFieldWidthAndLeavesPrefill) {
  uint8_t field[8];
  memset(field, ' ', sizeof field);
  put_text(field, "ABC", 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 8), "ABC     ");
  put_text(field, "0123456789", 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 8), "0123    ");
}

// 2004-12-31 23:30:00 UTC.
constexpr time_t kNewYearsEve = 1104535800;

// TZ signs run opposite to the offset: KIV-1 is east of UTC, so 23:30 becomes 00:30 on 1 January
// and the result must still be 60.
TEST(IsoFields, GmtOffsetFromWholeDates) {
  struct Case {
    const char* zone;
    int minutes;
  } cases[] = {
      {"UTC0", 0},
      {"KIV-1", 60},     // local time runs into the next year
      {"KIV+5", -300},   // same day, five hours behind
      {"KIV-5:30", 330},
  };
  for (const Case& c : cases) {
    ZoneGuard zone(c.zone);
    EXPECT_EQ(gmt_offset_minutes(kNewYearsEve), c.minutes) << c.zone;
  }
}

TEST(IsoFields, Date7AndDate17InLocalTime) {
  ZoneGuard zone("KIV-1");
  uint8_t d7[7];
  iso_date7(d7, kNewYearsEve);
  EXPECT_EQ(std::vector<uint8_t>(d7, d7 + 7), (std::vector<uint8_t>{105, 1, 1, 0, 30, 0, 4}));
  uint8_t d17[17];
  iso_date17(d17, kNewYearsEve);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d17), 16), "2005010100300000");
  EXPECT_EQ(d17[16], 4);
}

TEST(IsoFields, NegativeOffsetIsSignedByte) {
  ZoneGuard zone("KIV+5");
  uint8_t d7[7];
  iso_date7(d7, kNewYearsEve);
  // The offset is kept in quarter hours: -300 / 15 = -20, which reads as 236 until the byte is
  // cast to signed.
  EXPECT_EQ(static_cast<int8_t>(d7[6]), -20);
  uint8_t d17[17];
  iso_date17_unspecified(d17);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d17), 16), "0000000000000000");
  EXPECT_EQ(d17[16], 0);
}

}  // namespace
