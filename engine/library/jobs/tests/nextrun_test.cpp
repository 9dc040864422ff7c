// Next-run rules: one table over every trigger type, with the current time
// injected.
#include <gtest/gtest.h>

#include <string.h>

#include "engine/library/jobs/jobcalendar.h"
#include "engine/library/jobs/nextrun.h"

namespace {

// Builds a time for the tables. A mistyped date fails the calling test here instead of turning
// into a wrong expectation; t starts at 0 because a refused conversion leaves it untouched.
uint64_t T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  JobDateTime f;
  f.year = y;
  f.month = mo;
  f.day = d;
  f.hour = h;
  f.minute = mi;
  f.second = s;
  uint64_t t = 0;
  EXPECT_TRUE(JobTimeFromFields(f, &t)) << y << "-" << mo << "-" << d;
  return t;
}

// Turns a time into text so that a failed comparison shows two readable dates. 0 prints as "never"
// because JobNextRun returns 0 for no run.
std::string Show(uint64_t t) {
  if (t == 0) return "never";
  JobDateTime f = JobFieldsFromTime(t);
  char buf[64];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour,
           f.minute, f.second, f.millisecond);
  return buf;
}

// Bit n is the day that JobDayOfWeek numbers n, with Sunday as 0. Thursday is day 4, so THU is 1
// << 4 = 16.
enum : WORD { SUN = 1, MON = 2, TUE = 4, WED = 8, THU = 16, FRI = 32, SAT = 64 };
// Bits 0 to 11 stand for January to December, so a single month m is 1 << (m - 1); March is 1 <<
// 2.
constexpr WORD kAllMonths = 0xFFF;

// Builds a trigger: begin date and start time, optional end date.
struct Trig {
  // The finished trigger. Table rows copy it out with .t while the temporary Trig is still alive.
  TASK_TRIGGER t;
  Trig(int type, int y, int mo, int d, int h, int mi) {
    // Everything not set later stays zero: no end date, no flags, and a zero interval or mask,
    // which yields no run until a setter below fills it.
    memset(&t, 0, sizeof t);
    t.cbTriggerSize = 48;
    // The type is copied as raw bytes because the table also uses 99, which is no enumerator.
    // JobNextRun reads the field back in the same way.
    const uint32_t raw = static_cast<uint32_t>(type);
    memcpy(&t.TriggerType, &raw, sizeof raw);
    t.wBeginYear = y;
    t.wBeginMonth = mo;
    t.wBeginDay = d;
    t.wStartHour = h;
    t.wStartMinute = mi;
  }
  // The date counts only together with the flag, so both are set here. The end day itself still
  // allows runs up to 23:59.
  Trig& End(int y, int mo, int d) {
    t.rgFlags |= TASK_TRIGGER_FLAG_HAS_END_DATE;
    t.wEndYear = y;
    t.wEndMonth = mo;
    t.wEndDay = d;
    return *this;
  }
  // Days, Weeks, Dates and Dow all write into the same union, so a trigger should use just the one
  // that matches its type; a second call would overwrite the first one's bytes.
  Trig& Days(WORD n) { t.Type.Daily.DaysInterval = n; return *this; }
  // The interval n counts from the week of the begin date, and dows combines the day bits above.
  // An n of 0 leaves only the begin week.
  Trig& Weeks(WORD n, WORD dows) {
    t.Type.Weekly.WeeksInterval = n;
    t.Type.Weekly.rgfDaysOfTheWeek = dows;
    return *this;
  }
  // Takes a mask of days built with Day() and a mask of months. A day that a month lacks is passed
  // over, not moved to the month's last day.
  Trig& Dates(DWORD days, WORD months) {
    t.Type.MonthlyDate.rgfDays = days;
    t.Type.MonthlyDate.rgfMonths = months;
    return *this;
  }
  // Values 1 to 4 pick a block of seven dates and 5 the month's last seven days. Nothing is
  // checked here, so the table can pass 0 and 6 to show that they never run.
  Trig& Dow(WORD which, WORD dows, WORD months) {
    t.Type.MonthlyDOW.wWhichWeek = which;
    t.Type.MonthlyDOW.rgfDaysOfTheWeek = dows;
    t.Type.MonthlyDOW.rgfMonths = months;
    return *this;
  }
};

// The day-of-month bit, with day 1 in bit 0. Day(5) | Day(20) is 0x10 + 0x80000 = 0x80010. The
// argument must be at least 1, or the shift count is negative.
DWORD Day(int d) { return 1u << (d - 1); }

// One row of the table: the trigger, the time asked from, whether a run at exactly that time
// counts, and the expected run, with 0 for none.
struct Case {
  const char* label;
  TASK_TRIGGER trigger;
  uint64_t now;
  JobRunFrom from;
  uint64_t expected;
};

// kLoad accepts a run at exactly now, kRan wants a strictly later one. The rows for a trigger due
// at noon differ in just this value and give noon or a later run.
constexpr JobRunFrom kLoad = JobRunFrom::kIncludingNow;
constexpr JobRunFrom kRan = JobRunFrom::kAfterRun;

TEST(JobNextRun, TableOverEveryTriggerType) {
  // Mirrors a new job record, with only the size set. Its begin date 0-0-0 is no valid date, so it
  // never runs.
  TASK_TRIGGER fresh;
  memset(&fresh, 0, sizeof fresh);
  fresh.cbTriggerSize = 48;
  // Noon on a Thursday, the last day of the year, so that many rows must step into the next month
  // and year.
  const uint64_t noon = T(2026, 12, 31, 12, 0);

  // Two rows worked through. Every 2 days from 28 December 20:00, asked at 21:00 on the 31st: 3
  // days have passed, 3 / 2 gives one whole step to the 30th, which is past, so one more step
  // gives 1 January. Every second week from Monday 7 December, asked on Saturday the 12th: the 7th
  // and 11th are past, the week of the 13th is skipped, and Monday the 21st is next. The two
  // February rows in 2400 and 2100 hit the last and the first day of the seven-day window.
  const Case cases[] = {
      {"new record: zero trigger never runs", fresh, noon, kLoad, 0},

      // Once.
      {"once at exactly now runs now", Trig(0, 2026, 12, 31, 12, 0).t, noon, kLoad, noon},
      {"once that has just run does not run again", Trig(0, 2026, 12, 31, 12, 0).t, noon, kRan, 0},
      {"once a minute ago never runs", Trig(0, 2026, 12, 31, 11, 59).t, noon, kLoad, 0},
      {"once a minute ago never runs, end date ahead",
       Trig(0, 2026, 12, 31, 11, 59).End(2027, 1, 31).t, noon, kLoad, 0},
      {"once ahead", Trig(0, 2027, 1, 2, 8, 30).t, noon, kLoad, T(2027, 1, 2, 8, 30)},
      {"once ahead but after its end date",
       Trig(0, 2027, 1, 2, 8, 30).End(2027, 1, 1).t, noon, kLoad, 0},
      {"once with begin 30 February", Trig(0, 2027, 2, 30, 8, 0).t, noon, kLoad, 0},
      {"once with start hour 24", Trig(0, 2027, 1, 2, 24, 0).t, noon, kLoad, 0},

      // Daily.
      {"daily every 2 days, begun ten days ago",
       Trig(1, 2026, 12, 21, 20, 0).Days(2).t, noon, kLoad, T(2026, 12, 31, 20, 0)},
      {"daily every 2 days, begun three days ago, loaded at 21:00",
       Trig(1, 2026, 12, 28, 20, 0).Days(2).t, T(2026, 12, 31, 21, 0), kLoad,
       T(2027, 1, 1, 20, 0)},
      {"daily begun in the future runs first at begin",
       Trig(1, 2027, 3, 1, 6, 0).Days(1).t, noon, kLoad, T(2027, 3, 1, 6, 0)},
      {"daily at 23:59 still runs on its end day",
       Trig(1, 2026, 12, 1, 23, 59).Days(1).End(2026, 12, 31).t, noon, kLoad,
       T(2026, 12, 31, 23, 59)},
      {"daily at 23:59 on its end day, once that run has passed",
       Trig(1, 2026, 12, 1, 23, 59).Days(1).End(2026, 12, 31).t, T(2026, 12, 31, 23, 59, 30),
       kLoad, 0},
      {"daily at 23:00, end date today: runs today",
       Trig(1, 2026, 12, 1, 23, 0).Days(1).End(2026, 12, 31).t, noon, kLoad,
       T(2026, 12, 31, 23, 0)},
      {"daily at 23:00, end date today: not tomorrow",
       Trig(1, 2026, 12, 1, 23, 0).Days(1).End(2026, 12, 31).t, T(2026, 12, 31, 23, 0), kRan, 0},
      {"daily due now, after its run: the next day",
       Trig(1, 2026, 12, 1, 12, 0).Days(1).t, noon, kRan, T(2027, 1, 1, 12, 0)},
      {"daily interval 0", Trig(1, 2026, 12, 1, 12, 0).Days(0).t, noon, kLoad, 0},
      {"daily with begin 31 April", Trig(1, 2026, 4, 31, 12, 0).Days(1).t, noon, kLoad, 0},

      // Weekly.
      {"weekly Monday, begin a Wednesday two weeks ahead: first Monday after begin",
       Trig(2, 2027, 1, 13, 9, 0).Weeks(1, MON).t, noon, kLoad, T(2027, 1, 18, 9, 0)},
      {"weekly Monday+Friday every week, begun on a Monday, loaded on a Wednesday",
       Trig(2, 2026, 12, 7, 9, 0).Weeks(1, MON | FRI).t, T(2026, 12, 30, 12, 0), kLoad,
       T(2027, 1, 1, 9, 0)},
      {"weekly Monday+Friday every second week skips the week between",
       Trig(2, 2026, 12, 7, 9, 0).Weeks(2, MON | FRI).t, T(2026, 12, 12, 12, 0), kLoad,
       T(2026, 12, 21, 9, 0)},
      {"weekly every second week, from the Friday of a running week",
       Trig(2, 2026, 12, 7, 9, 0).Weeks(2, MON | FRI).t, T(2026, 12, 21, 12, 0), kLoad,
       T(2026, 12, 25, 9, 0)},
      {"weekly interval 0, begin week in the past",
       Trig(2, 2026, 12, 7, 9, 0).Weeks(0, MON | FRI).t, noon, kLoad, 0},
      {"weekly interval 0, a chosen day of begin's week ahead",
       Trig(2, 2026, 12, 28, 9, 0).Weeks(0, MON | FRI).t, noon, kLoad, T(2027, 1, 1, 9, 0)},
      {"weekly: a chosen day after the end date does not run",
       Trig(2, 2026, 12, 7, 10, 0).Weeks(1, MON | FRI).End(2026, 12, 28).t,
       T(2026, 12, 28, 12, 0), kLoad, 0},
      {"weekly begun on 1 January 1601 (its Sunday lies before the scale)",
       Trig(2, 1601, 1, 1, 0, 0).Weeks(1, SUN).t, 0, kLoad, T(1601, 1, 7, 0, 0)},
      {"weekly with no day chosen", Trig(2, 2026, 12, 7, 10, 0).Weeks(1, 0).t, noon, kLoad, 0},
      {"weekly with begin 30 February", Trig(2, 2026, 2, 30, 10, 0).Weeks(1, 0x7F).t, noon,
       kLoad, 0},

      // Monthly by date.
      {"monthly on 5 and 20: the 5th", Trig(3, 2026, 1, 1, 7, 0).Dates(Day(5) | Day(20), kAllMonths).t,
       T(2026, 12, 1, 12, 0), kLoad, T(2026, 12, 5, 7, 0)},
      {"monthly on 5 and 20: the 20th", Trig(3, 2026, 1, 1, 7, 0).Dates(Day(5) | Day(20), kAllMonths).t,
       T(2026, 12, 10, 12, 0), kLoad, T(2026, 12, 20, 7, 0)},
      {"monthly on 5 and 20: next year's 5th",
       Trig(3, 2026, 1, 1, 7, 0).Dates(Day(5) | Day(20), kAllMonths).t, T(2026, 12, 20, 7, 0),
       kRan, T(2027, 1, 5, 7, 0)},
      {"monthly on the 31st passes over April",
       Trig(3, 2026, 1, 1, 7, 0).Dates(Day(31), kAllMonths).t, T(2027, 4, 1, 0, 0), kLoad,
       T(2027, 5, 31, 7, 0)},
      {"monthly on the 31st passes over February",
       Trig(3, 2026, 1, 1, 7, 0).Dates(Day(31), kAllMonths).t, T(2027, 1, 31, 8, 0), kLoad,
       T(2027, 3, 31, 7, 0)},
      {"monthly on the 31st in June, September and November only: never",
       Trig(3, 2026, 1, 1, 7, 0).Dates(Day(31), (1 << 5) | (1 << 8) | (1 << 10)).t, noon, kLoad, 0},
      {"monthly, begin in the future: nothing before begin",
       Trig(3, 2027, 3, 10, 7, 0).Dates(Day(1), kAllMonths).t, noon, kLoad, T(2027, 4, 1, 7, 0)},
      {"monthly in March only, from December",
       Trig(3, 2026, 1, 1, 7, 0).Dates(Day(15), 1 << 2).t, noon, kLoad, T(2027, 3, 15, 7, 0)},
      {"monthly past its end date", Trig(3, 2026, 1, 1, 7, 0).Dates(Day(15), kAllMonths).End(2027, 1, 14).t,
       noon, kLoad, 0},
      {"monthly with no month", Trig(3, 2026, 1, 1, 7, 0).Dates(Day(15), 0).t, noon, kLoad, 0},
      {"monthly with no day", Trig(3, 2026, 1, 1, 7, 0).Dates(0, kAllMonths).t, noon, kLoad, 0},
      {"monthly with begin 29 February 2027",
       Trig(3, 2027, 2, 29, 7, 0).Dates(Day(1), kAllMonths).t, noon, kLoad, 0},

      // Monthly by day of the week.
      {"last Tuesday of February 2400 (29 days)",
       Trig(4, 2399, 1, 1, 7, 0).Dow(5, TUE, 1 << 1).t, T(2400, 1, 15), kLoad,
       T(2400, 2, 29, 7, 0)},
      {"last Monday of February 2100 (28 days)",
       Trig(4, 2099, 1, 1, 7, 0).Dow(5, MON, 1 << 1).t, T(2100, 1, 15), kLoad,
       T(2100, 2, 22, 7, 0)},
      {"second Tuesday of each month",
       Trig(4, 2026, 1, 1, 19, 30).Dow(2, TUE, kAllMonths).t, noon, kLoad, T(2027, 1, 12, 19, 30)},
      {"first Friday: 1 January 2027",
       Trig(4, 2026, 1, 1, 19, 30).Dow(1, FRI, kAllMonths).t, noon, kLoad, T(2027, 1, 1, 19, 30)},
      {"first Friday after it ran: February",
       Trig(4, 2026, 1, 1, 19, 30).Dow(1, FRI, kAllMonths).t, T(2027, 1, 1, 19, 30), kRan,
       T(2027, 2, 5, 19, 30)},
      {"second Tuesday past its end date",
       Trig(4, 2026, 1, 1, 19, 30).Dow(2, TUE, kAllMonths).End(2027, 1, 11).t, noon, kLoad, 0},
      {"wWhichWeek 6", Trig(4, 2026, 1, 1, 7, 0).Dow(6, TUE, kAllMonths).t, noon, kLoad, 0},
      {"wWhichWeek 0", Trig(4, 2026, 1, 1, 7, 0).Dow(0, TUE, kAllMonths).t, noon, kLoad, 0},
      {"no day of the week", Trig(4, 2026, 1, 1, 7, 0).Dow(1, 0, kAllMonths).t, noon, kLoad, 0},
      {"monthly by day of the week with begin 0-0-0",
       Trig(4, 0, 0, 0, 7, 0).Dow(1, FRI, kAllMonths).t, noon, kLoad, 0},

      // Event triggers and unknown types.
      {"on idle", Trig(5, 2026, 1, 1, 7, 0).Days(1).t, noon, kLoad, 0},
      {"at system start", Trig(6, 2026, 1, 1, 7, 0).Days(1).t, noon, kLoad, 0},
      {"at log-on", Trig(7, 2026, 1, 1, 7, 0).Days(1).t, noon, kLoad, 0},
      {"unknown type", Trig(99, 2026, 1, 1, 7, 0).Days(1).t, noon, kLoad, 0},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row by its
  // label.
  for (const Case& c : cases) {
    EXPECT_EQ(Show(JobNextRun(c.trigger, c.now, c.from)), Show(c.expected)) << c.label;
  }
}

// Every run the function gives is ahead of the time it was asked from, so
// asking again from each run walks the series without repeating a run.
TEST(JobNextRun, WalkingASeriesNeverRepeatsARun) {
  // One trigger for each repeating type, with gaps to cross: steps of three days, skipped weeks,
  // months without a 31st, and the last weekend days of a month.
  const TASK_TRIGGER triggers[] = {
      Trig(1, 2026, 12, 1, 20, 0).Days(3).t,
      Trig(2, 2026, 12, 1, 9, 0).Weeks(2, SUN | WED | SAT).t,
      Trig(3, 2026, 12, 1, 7, 0).Dates(Day(1) | Day(15) | Day(31), kAllMonths).t,
      Trig(4, 2026, 12, 1, 7, 0).Dow(5, SUN | SAT, kAllMonths).t,
  };
  for (const TASK_TRIGGER& tr : triggers) {
    // Midnight of the begin day lies before each trigger's start time, so a run on the begin day
    // itself can still be found.
    uint64_t t = T(2026, 12, 1);
    for (int i = 0; i < 40; ++i) {
      // Each run becomes the next question. With kIncludingNow the same run would come back for
      // ever.
      const uint64_t next = JobNextRun(tr, t, JobRunFrom::kAfterRun);
      // This also catches a series that stops early, since 0 is not greater than t. It must be an
      // ASSERT: going on from 0 would restart the walk at the begin date.
      ASSERT_GT(next, t) << "trigger " << &tr - triggers << " step " << i;
      EXPECT_EQ(JobFieldsFromTime(next).hour, tr.wStartHour);
      t = next;
    }
  }
}

// Covers the century rule: 2000 and 2400 divide by 400 and keep 29 February, while 2100 does not.
// Months 0 and 13 must give 0 days.
TEST(JobCalendar, DaysInMonth) {
  const struct { int year, month, days; } cases[] = {
      {2000, 2, 29}, {2400, 2, 29}, {2100, 2, 28}, {2027, 2, 28}, {2028, 2, 29},
      {2027, 1, 31}, {2027, 4, 30}, {2027, 12, 31}, {2027, 13, 0}, {2027, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JobDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Pins the scale to fixed points, because the next-run rules take both their times and their
// weekdays from it.
TEST(JobCalendar, ConversionMatchesTheSystemScale) {
  // 1 January 1970 is 116444736000000000 on the FILETIME scale.
  EXPECT_EQ(T(1970, 1, 1), 116444736000000000ULL);
  // Zero is the first instant of the scale, and that day was a Monday. The Sunday of its week is
  // therefore negative, which is why Weekly counts in signed numbers.
  EXPECT_EQ(T(1601, 1, 1), 0u);
  EXPECT_EQ(JobDayOfWeek(T(1601, 1, 1)), 1);   // Monday
  EXPECT_EQ(JobDayOfWeek(T(2026, 12, 31)), 4); // Thursday
  // Two days after this Sunday comes Tuesday 29 February 2400, the run expected in the table
  // above.
  EXPECT_EQ(JobDayOfWeek(T(2400, 2, 27)), 0);  // Sunday
  // The unit is 100 ns, so 10000 units make a millisecond and this adds 123 ms. The date needs the
  // 400-year leap rule, and one second too many would push it towards March.
  const uint64_t t = T(2400, 2, 29, 23, 59, 58) + 123 * 10000;
  JobDateTime f = JobFieldsFromTime(t);
  EXPECT_EQ(Show(t), "2400-02-29 23:59:58.123");
  EXPECT_EQ(f.day, 29);

  // Each entry breaks one limit by the smallest step: the years before and after the range, 29
  // February in a common year, month 0, day 0, hour 24, minute 60 and second 60.
  const JobDateTime bad[] = {
      {1600, 12, 31}, {30828, 1, 1}, {2027, 2, 29}, {2027, 0, 1}, {2027, 1, 0},
      {2027, 1, 1, 24}, {2027, 1, 1, 0, 60}, {2027, 1, 1, 0, 0, 60},
  };
  for (const JobDateTime& b : bad) {
    // The 7 is a marker: a refused conversion must leave the output as it was, which T above
    // relies on.
    uint64_t out = 7;
    EXPECT_FALSE(JobTimeFromFields(b, &out)) << b.year << "-" << b.month << "-" << b.day;
    EXPECT_EQ(out, 7u);
  }
}

}  // namespace
