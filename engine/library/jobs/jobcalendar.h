// Calendar arithmetic on the job scheduler's time scale: a 64-bit count of
// 100-ns units since 1 January 1601 00:00 of LOCAL time (a FILETIME that holds
// local wall-clock time). Pure functions; the same rules as the system's
// conversion from calendar fields (years 1601-30827, Gregorian calendar).
#ifndef KIV_JOBS_JOBCALENDAR_H
#define KIV_JOBS_JOBCALENDAR_H

#include <stdint.h>

constexpr uint64_t kJobMinute = 600000000ULL;        // one minute in 100-ns units
constexpr uint64_t kJobDay = 864000000000ULL;        // one day
constexpr uint64_t kJobWeek = 6048000000000ULL;      // seven days

struct JobDateTime {
  int year = 0, month = 0, day = 0;      // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0;  // 0-23, 0-59, 0-59
  int millisecond = 0;                   // 0-999
};

// Days of the month: 29 for February of a leap year (divisible by 4 and not by
// 100, or divisible by 400). 0 for a month outside 1-12.
int JobDaysInMonth(int year, int month);

// Converts calendar fields to the time scale. False when the fields are no
// valid date-time (year outside 1601-30827, day not in its month, hour, minute,
// second or millisecond out of range); *out is then untouched.
bool JobTimeFromFields(const JobDateTime& f, uint64_t* out);

// The calendar fields of a time (the inverse of JobTimeFromFields).
JobDateTime JobFieldsFromTime(uint64_t t);

// Day of the week of a time: 0 Sunday ... 6 Saturday.
int JobDayOfWeek(uint64_t t);

#endif
