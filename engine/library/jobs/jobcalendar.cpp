/*
 * Converts between calendar fields and 100-ns counts by way of a day number: the two civil helpers
 * count days from 1970, and kDaysFrom1601To1970 moves that to the 1601 start. The time of day is
 * added or split off separately. JobTimeFromFields checks its fields before any arithmetic, while
 * JobFieldsFromTime takes any count and drops what is below a millisecond.
 */
#include "engine/library/jobs/jobcalendar.h"

namespace {

constexpr int64_t kDaysFrom1601To1970 = 134774;

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's
// days-from-civil algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years start in March here, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0 this gives the days before each month: April is (153 * 1 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365; the last day of an era, 146096, becomes 145999
  // and gives year 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = m;
  *day = d;
}

}  // namespace

int JobDaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

bool JobTimeFromFields(const JobDateTime& f, uint64_t* out) {
  if (f.year < 1601 || f.year > 30827) return false;
  if (f.month < 1 || f.month > 12) return false;
  if (f.day < 1 || f.day > JobDaysInMonth(f.year, f.month)) return false;
  if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59) return false;
  if (f.second < 0 || f.second > 59 || f.millisecond < 0 || f.millisecond > 999) return false;
  const int64_t days = DaysFromCivil(f.year, f.month, f.day) + kDaysFrom1601To1970;
  const uint64_t ms = ((static_cast<uint64_t>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 +
                      f.millisecond;
  *out = static_cast<uint64_t>(days) * kJobDay + ms * 10000;
  return true;
}

JobDateTime JobFieldsFromTime(uint64_t t) {
  JobDateTime f;
  const uint64_t days = t / kJobDay;
  uint64_t rest = (t % kJobDay) / 10000;  // milliseconds of the day
  CivilFromDays(static_cast<int64_t>(days) - kDaysFrom1601To1970, &f.year, &f.month, &f.day);
  f.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  f.second = static_cast<int>(rest % 60);
  rest /= 60;
  f.minute = static_cast<int>(rest % 60);
  f.hour = static_cast<int>(rest / 60);
  return f;
}

// Day 0 gives (0 + 1) % 7 = 1, Monday, and day 6 gives 0, Sunday.
int JobDayOfWeek(uint64_t t) {
  // 1 January 1601 was a Monday.
  return static_cast<int>((t / kJobDay + 1) % 7);
}
