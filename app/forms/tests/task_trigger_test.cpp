/*
 * Checks the conversion between a Task Scheduler trigger record and the values an editor shows for
 * it, in both directions, with the date, duration and range rules around it. Most tests walk a
 * table: a row alters a known starting point, the code under test runs, and checks common to the
 * table come before or beside the row's own. The run time travels outside the record:
 * LoadTriggerControls takes it in seconds, with the idle wait in minutes, while DurationMinutes
 * gives minutes back. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/forms/task_trigger.h"

namespace kiv::app {
namespace {

// Returns a record for 14 March 2027, 21:45, with the given type and everything else but the size
// left zero. The load and save tests put other dates and times in the controls, so a copied field
// can be told from a kept one.
TASK_TRIGGER Trigger(int type) {
  TASK_TRIGGER t;
  memset(&t, 0, sizeof t);
  t.cbTriggerSize = sizeof t;
  int32_t raw = type;  // also numbers no enumerator has
  // Writes exactly four bytes, so this relies on the enum field being that wide.
  memcpy(&t.TriggerType, &raw, sizeof raw);
  t.wBeginYear = 2027;
  t.wBeginMonth = 3;
  t.wBeginDay = 14;
  t.wStartHour = 21;
  t.wStartMinute = 45;
  return t;
}

// One character per flag, index 0 first, so a failed comparison prints the whole pattern. The
// array must hold at least n flags.
std::string Rows(const bool* rows, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += rows[i] ? '1' : '0';
  return s;
}

// The trigger record as the editor shows it.
TEST(TaskTrigger, LoadTable) {
  // fill completes the zeroed record for its type, mode is the editor mode expected from it, and
  // check looks at the fields only that row cares about. The lambdas capture nothing, which is
  // what lets them convert to plain function pointers.
  struct Row {
    const char* what;
    int type;
    void (*fill)(TASK_TRIGGER&);
    int mode;
    void (*check)(const TriggerControls&);
  };
  const Row rows[] = {
      {"once", 0, [](TASK_TRIGGER&) {}, kModeOnce, [](const TriggerControls&) {}},
      {"daily", 1, [](TASK_TRIGGER& t) { t.Type.Daily.DaysInterval = 3; }, kModeDaily,
       [](const TriggerControls& c) { EXPECT_EQ(c.every_day, 3); }},
      {"weekly", 2,
       [](TASK_TRIGGER& t) {
         t.Type.Weekly.WeeksInterval = 2;
         // Bit 0 is Sunday and bit 6 Saturday: 0x41 is 0x40 + 0x01, hence flags 0 and 6.
         t.Type.Weekly.rgfDaysOfTheWeek = 0x41;
       },
       kModeWeekly,
       [](const TriggerControls& c) {
         EXPECT_EQ(c.every_week, 2);
         EXPECT_EQ(Rows(c.days_of_week, 7), "1000001") << "Sunday and Saturday";
       }},
      {"monthly date shows the highest day", 3,
       [](TASK_TRIGGER& t) {
         // Bits 0 and 2 stand for days 1 and 3. The editor has a single day field, so the higher
         // one is expected.
         t.Type.MonthlyDate.rgfDays = 0x5;
         // Bit 0 is January and bit 11 December, which gives the first and last of the twelve
         // flags.
         t.Type.MonthlyDate.rgfMonths = 0x801;
       },
       kModeMonthly,
       [](const TriggerControls& c) {
         EXPECT_TRUE(c.monthly_by_day);
         EXPECT_EQ(c.monthly_day, 3);
         EXPECT_EQ(Rows(c.months, 12), "100000000001");
       }},
      {"monthly date without a day", 3, [](TASK_TRIGGER& t) { t.Type.MonthlyDate.rgfDays = 0; }, kModeMonthly,
       [](const TriggerControls& c) { EXPECT_EQ(c.monthly_day, 1); }},
      {"monthly date day 31", 3, [](TASK_TRIGGER& t) { t.Type.MonthlyDate.rgfDays = 1ul << 30; }, kModeMonthly,
       [](const TriggerControls& c) { EXPECT_EQ(c.monthly_day, 31); }},
      {"monthly weekday", 4,
       [](TASK_TRIGGER& t) {
         // The record counts weeks from 1 and the controls from 0, so 5 is expected as index 4.
         t.Type.MonthlyDOW.wWhichWeek = 5;
         t.Type.MonthlyDOW.rgfDaysOfTheWeek = 0x40;
         t.Type.MonthlyDOW.rgfMonths = 0x2;
       },
       kModeMonthly,
       [](const TriggerControls& c) {
         EXPECT_FALSE(c.monthly_by_day);
         EXPECT_EQ(c.monthly_week, 4) << "last";
         EXPECT_EQ(c.monthly_weekday, 6) << "Saturday";
         EXPECT_EQ(Rows(c.months, 12), "010000000000");
       }},
      {"monthly weekday of two days keeps the weekday", 4,
       [](TASK_TRIGGER& t) {
         t.Type.MonthlyDOW.wWhichWeek = 1;
         // Two bits name no single weekday, so the control should keep the 2 that the loop sets
         // before loading.
         t.Type.MonthlyDOW.rgfDaysOfTheWeek = 0x3;
       },
       kModeMonthly, [](const TriggerControls& c) { EXPECT_EQ(c.monthly_weekday, 2) << "unchanged"; }},
      {"idle", 5, [](TASK_TRIGGER&) {}, kModeWhenIdle,
       [](const TriggerControls& c) { EXPECT_EQ(c.idle_minutes, 25); }},
      {"system start", 6, [](TASK_TRIGGER&) {}, kModeAtStartup, [](const TriggerControls&) {}},
      {"logon", 7, [](TASK_TRIGGER&) {}, kModeAtLogon, [](const TriggerControls&) {}},
      {"unknown type", 9, [](TASK_TRIGGER&) {}, kModeOnce, [](const TriggerControls&) {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TASK_TRIGGER t = Trigger(r.type);
    r.fill(t);
    TriggerControls c;
    // Values set before loading show what the load leaves alone: the weekday for a mask of two
    // days, and the date and start time for types that carry none.
    c.monthly_weekday = 2;
    c.day = 5, c.month = 6, c.year = 2030, c.start_hour = 8, c.start_minute = 15;
    // The run time is 90 minutes in seconds. From 21:45 it ends at 23:15, and from the preset 8:15
    // at 9:45. The 25 is the idle wait, which the idle row expects back.
    LoadTriggerControls(t, 90 * 60, 25, &c);
    EXPECT_EQ(c.mode, r.mode);
    // Types 0 to 4 take date and start time from the record; the event types and the unknown 9
    // must keep the presets. Type 9 therefore shows the once mode without a date of its own.
    bool dated = r.type >= 0 && r.type <= 4;
    EXPECT_EQ(c.day, dated ? 14 : 5);
    EXPECT_EQ(c.month, dated ? 3 : 6);
    EXPECT_EQ(c.year, dated ? 2027 : 2030);
    EXPECT_EQ(c.start_hour, dated ? 21 : 8);
    EXPECT_EQ(c.start_minute, dated ? 45 : 15);
    // 90 minutes after the start, across midnight for the dated rows.
    EXPECT_EQ(c.end_hour, dated ? 23 : 9);
    EXPECT_EQ(c.end_minute, dated ? 15 : 45);
    EXPECT_EQ(c.duration_hours, 1);
    EXPECT_EQ(c.duration_minutes, 30);
    r.check(c);
  }
}

TEST(TaskTrigger, EndTimeWrapsPastMidnight) {
  TASK_TRIGGER t = Trigger(0);
  t.wStartHour = 23;
  t.wStartMinute = 30;
  TriggerControls c;
  // 23:30 plus 150 minutes is 26:00, shown as 2:00. Going back, 120 - 1410 is -1290, and adding
  // the 1440 minutes of a day gives 150 again.
  LoadTriggerControls(t, 150 * 60, 1, &c);
  EXPECT_EQ(c.end_hour, 2);
  EXPECT_EQ(c.end_minute, 0);
  EXPECT_EQ(DurationMinutes(c), 150) << "and back";
}

// The controls written into the record; what they do not name is kept.
TEST(TaskTrigger, SaveTable) {
  struct Row {
    const char* what;
    void (*set)(TriggerControls&);
    void (*check)(const TASK_TRIGGER&);
  };
  const Row rows[] = {
      {"once", [](TriggerControls& c) { c.mode = kModeOnce; },
       [](const TASK_TRIGGER& t) { EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_ONCE); }},
      {"daily",
       [](TriggerControls& c) {
         c.mode = kModeDaily;
         c.every_day = 9999;
       },
       [](const TASK_TRIGGER& t) {
         EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_DAILY);
         EXPECT_EQ(t.Type.Daily.DaysInterval, 9999);
       }},
      {"weekly without a weekday",
       [](TriggerControls& c) {
         c.mode = kModeWeekly;
         c.every_week = 3;
       },
       [](const TASK_TRIGGER& t) {
         EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_WEEKLY);
         EXPECT_EQ(t.Type.Weekly.WeeksInterval, 3);
         // Saving accepts an empty weekday selection and writes a zero mask; no day is filled in.
         EXPECT_EQ(t.Type.Weekly.rgfDaysOfTheWeek, 0);
       }},
      {"weekly Monday and Friday",
       [](TriggerControls& c) {
         c.mode = kModeWeekly;
         // Flags 1 and 5 become bits 1 and 5: 0x02 + 0x20 = 0x22.
         c.days_of_week[1] = c.days_of_week[5] = true;
       },
       [](const TASK_TRIGGER& t) { EXPECT_EQ(t.Type.Weekly.rgfDaysOfTheWeek, 0x22); }},
      {"monthly day 31 without a month",
       [](TriggerControls& c) {
         c.mode = kModeMonthly;
         c.monthly_day = 31;
       },
       [](const TASK_TRIGGER& t) {
         EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_MONTHLYDATE);
         // Day n is bit n - 1, so day 31 is bit 30. The empty month selection next to it stays
         // zero.
         EXPECT_EQ(t.Type.MonthlyDate.rgfDays, 1ul << 30);
         EXPECT_EQ(t.Type.MonthlyDate.rgfMonths, 0);
       }},
      {"monthly the last Saturday of December",
       [](TriggerControls& c) {
         c.mode = kModeMonthly;
         c.monthly_by_day = false;
         c.monthly_week = 4;
         c.monthly_weekday = 6;
         c.months[11] = true;
       },
       [](const TASK_TRIGGER& t) {
         EXPECT_EQ(t.TriggerType, TASK_TIME_TRIGGER_MONTHLYDOW);
         // The reverse of loading: week index 4 is written as 5, weekday 6 as bit 6 and month
         // index 11 as bit 11.
         EXPECT_EQ(t.Type.MonthlyDOW.wWhichWeek, 5);
         EXPECT_EQ(t.Type.MonthlyDOW.rgfDaysOfTheWeek, 0x40);
         EXPECT_EQ(t.Type.MonthlyDOW.rgfMonths, 0x800);
       }},
      {"system start keeps the start time", [](TriggerControls& c) { c.mode = kModeAtStartup; },
       [](const TASK_TRIGGER& t) {
         EXPECT_EQ(t.TriggerType, TASK_EVENT_TRIGGER_AT_SYSTEMSTART);
         EXPECT_EQ(t.wStartHour, 21);
         EXPECT_EQ(t.wStartMinute, 45);
       }},
      {"logon", [](TriggerControls& c) { c.mode = kModeAtLogon; },
       [](const TASK_TRIGGER& t) { EXPECT_EQ(t.TriggerType, TASK_EVENT_TRIGGER_AT_LOGON); }},
      {"idle", [](TriggerControls& c) { c.mode = kModeWhenIdle; },
       [](const TASK_TRIGGER& t) { EXPECT_EQ(t.TriggerType, TASK_EVENT_TRIGGER_ON_IDLE); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Type 9 matches no mode, so a row's type check can pass only if saving really writes the
    // type.
    TASK_TRIGGER t = Trigger(9);
    // The end date flag must be cleared, whereas the end year and the 77 minutes are markers that
    // must survive the save.
    t.rgFlags = TASK_TRIGGER_FLAG_HAS_END_DATE;
    t.wEndYear = 2031;
    t.MinutesDuration = 77;
    TriggerControls c;
    c.day = 29, c.month = 2, c.year = 2028, c.start_hour = 6, c.start_minute = 5;
    r.set(c);
    // 29 February 2028 is a real date, so the save must succeed. A failure here leaves the whole
    // test, including the remaining rows.
    ASSERT_TRUE(SaveTriggerControls(c, &t));
    EXPECT_EQ(t.rgFlags, 0u);
    EXPECT_EQ(t.wBeginYear, 2028) << "the date for every mode";
    EXPECT_EQ(t.wBeginMonth, 2);
    EXPECT_EQ(t.wBeginDay, 29);
    // Relies on the order of the mode values: the four calendar modes come before the event modes.
    // An event mode keeps the record's 21:45.
    bool timed = c.mode <= kModeMonthly;
    EXPECT_EQ(t.wStartHour, timed ? 6 : 21);
    EXPECT_EQ(t.wStartMinute, timed ? 5 : 45);
    EXPECT_EQ(t.wEndYear, 2031) << "kept";
    EXPECT_EQ(t.MinutesDuration, 77u) << "kept";
    EXPECT_EQ(t.cbTriggerSize, sizeof t) << "kept";
    r.check(t);
  }
}

// Saved and loaded again, every mode comes back as it was.
TEST(TaskTrigger, EveryModeComesBackEqual) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    // by_day matters only to the monthly mode, where it chooses between the two record types; the
    // other modes simply run twice.
    for (bool by_day : {true, false}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (by_day ? " by day" : " by weekday"));
      TriggerControls c;
      c.mode = mode;
      c.day = 30, c.month = 4, c.year = 2031, c.start_hour = 22, c.start_minute = 10;
      c.every_day = 12, c.every_week = 4, c.days_of_week[3] = true;
      c.monthly_by_day = by_day, c.monthly_day = 17, c.monthly_week = 2, c.monthly_weekday = 3;
      c.months[0] = c.months[6] = true;
      c.idle_minutes = 40;
      // 22:10 to 1:05 is 175 minutes, the same as the 2 hours 55 minutes below. Both ways of
      // stating the run time thus agree, whichever one the mode uses.
      c.end_hour = 1, c.end_minute = 5;
      c.duration_hours = 2, c.duration_minutes = 55;
      TASK_TRIGGER t = Trigger(0);
      ASSERT_TRUE(SaveTriggerControls(c, &t));
      TriggerControls back;
      // The run time and idle wait are handed over separately, since neither is read back from the
      // saved record.
      LoadTriggerControls(t, DurationMinutes(c) * 60L, c.idle_minutes, &back);
      EXPECT_EQ(back.mode, mode);
      // Event modes do not restore the date or start time on loading, so only the duration is
      // compared for them.
      if (mode <= kModeMonthly) {
        EXPECT_EQ(back.day, 30);
        EXPECT_EQ(back.month, 4);
        EXPECT_EQ(back.year, 2031);
        EXPECT_EQ(back.start_hour, 22);
        EXPECT_EQ(back.start_minute, 10);
        EXPECT_EQ(back.end_hour, 1);
        EXPECT_EQ(back.end_minute, 5);
      } else {
        EXPECT_EQ(back.duration_hours, 2);
        EXPECT_EQ(back.duration_minutes, 55);
      }
      if (mode == kModeDaily) {
        EXPECT_EQ(back.every_day, 12);
      }
      if (mode == kModeWeekly) {
        EXPECT_EQ(back.every_week, 4);
        EXPECT_EQ(Rows(back.days_of_week, 7), "0001000");
      }
      if (mode == kModeMonthly) {
        EXPECT_EQ(back.monthly_by_day, by_day);
        if (by_day) {
          EXPECT_EQ(back.monthly_day, 17);
        } else {
          EXPECT_EQ(back.monthly_week, 2);
          EXPECT_EQ(back.monthly_weekday, 3);
        }
        EXPECT_EQ(Rows(back.months, 12), "100000100000");
      }
      if (mode == kModeWhenIdle) {
        EXPECT_EQ(back.idle_minutes, 40);
      }
    }
  }
}

TEST(TaskTrigger, DurationTable) {
  struct Row {
    int mode, sh, sm, eh, em, dh, dm, minutes;
  };
  // The calendar modes subtract start from end and add 1440 when the result is negative: 22:30 to
  // 1:15 is 75 - 1350 + 1440 = 165. Equal times give 0, not a full day. The event modes ignore the
  // times and use the duration fields, so 3:20 is 200.
  const Row rows[] = {
      {kModeOnce, 22, 30, 1, 15, 0, 0, 165},     // past midnight
      {kModeDaily, 10, 30, 10, 15, 0, 0, 1425},  // end before start: the next day
      {kModeWeekly, 9, 0, 9, 0, 5, 5, 0},        // equal times
      {kModeMonthly, 0, 0, 23, 59, 0, 0, 1439},
      {kModeAtStartup, 22, 30, 1, 15, 3, 20, 200},  // the duration page
      {kModeAtLogon, 0, 0, 0, 0, 999, 59, 999 * 60 + 59},
      {kModeWhenIdle, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    TriggerControls c;
    c.mode = r.mode;
    c.start_hour = r.sh, c.start_minute = r.sm, c.end_hour = r.eh, c.end_minute = r.em;
    c.duration_hours = r.dh, c.duration_minutes = r.dm;
    EXPECT_EQ(DurationMinutes(c), r.minutes) << "mode " << r.mode;
  }
}

TEST(TaskTrigger, NewTaskDefaults) {
  struct Row {
    const char* what;
    double now;
    int day, month, year, sh, sm, eh, em;
  };
  // now counts days, with the time as the fraction: 23:50 is 1430/1440. Start is 14 minutes after
  // now and end 14 after that, so 23:50 gives 0:04 and 0:18, and the date has to move with the
  // start.
  const Row rows[] = {
      {"23:50 gives the next day", 46460.993055555555, 15, 3, 2027, 0, 4, 0, 18},
      {"23:50 on New Year's Eve", 46387.993055555555, 1, 1, 2027, 0, 4, 0, 18},
      {"23:50 on 28 February of a leap year", 46811.993055555555, 29, 2, 2028, 0, 4, 0, 18},
      {"noon", 46460.5, 14, 3, 2027, 12, 14, 12, 28},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TriggerControls c;
    SetNewTaskTimes(r.now, &c);
    EXPECT_EQ(c.day, r.day);
    EXPECT_EQ(c.month, r.month);
    EXPECT_EQ(c.year, r.year);
    EXPECT_EQ(c.start_hour, r.sh);
    EXPECT_EQ(c.start_minute, r.sm);
    EXPECT_EQ(c.end_hour, r.eh);
    EXPECT_EQ(c.end_minute, r.em);
    EXPECT_EQ(DurationMinutes(c), 14);
  }
}

TEST(TaskTrigger, DatesThatNeverComeAreRefused) {
  struct Row {
    int year, month, day;
    bool valid;
    int clamped;
  };
  // A century year is a leap year only if divisible by 400, so 2100 has no 29 February. Day 0 is
  // pulled up to 1, the others down to the month's last day.
  const Row rows[] = {
      {2027, 2, 31, false, 28}, {2027, 2, 29, false, 28}, {2028, 2, 29, true, 29}, {2100, 2, 29, false, 28},
      {2027, 4, 31, false, 30}, {2027, 12, 31, true, 31}, {2027, 1, 0, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.day << "." << r.month << "." << r.year);
    EXPECT_EQ(IsValidDate(r.year, r.month, r.day), r.valid);
    TriggerControls c;
    c.year = r.year, c.month = r.month, c.day = r.day;
    TASK_TRIGGER t = Trigger(2);
    // Taken before the save, so that a refusal is shown to leave every byte alone, not just the
    // date.
    TASK_TRIGGER before = t;
    EXPECT_EQ(SaveTriggerControls(c, &t), r.valid);
    if (!r.valid) {
      EXPECT_EQ(memcmp(&t, &before, sizeof t), 0) << "the trigger is untouched";
    }
    ClampControls(&c);
    EXPECT_EQ(c.day, r.clamped) << "the day edit stays within the month";
  }
}

TEST(TaskTrigger, ClampKeepsEveryEditInItsRange) {
  TriggerControls c;
  // The day limit depends on month and year, so those have to be in range first: month 13 becomes
  // 12, and day 40 then becomes December's 31.
  c.year = 1999, c.month = 13, c.day = 40;
  c.every_day = 0, c.every_week = 100, c.monthly_day = 32, c.idle_minutes = 10000;
  // Hours and minutes are pushed out at both ends, so the lower and upper limits are both
  // exercised.
  c.start_hour = 24, c.end_hour = -1, c.start_minute = 60, c.end_minute = -5;
  c.duration_hours = 1000, c.duration_minutes = 60;
  ClampControls(&c);
  EXPECT_EQ(c.year, 2003);
  EXPECT_EQ(c.month, 12);
  EXPECT_EQ(c.day, 31);
  EXPECT_EQ(c.every_day, 1);
  EXPECT_EQ(c.every_week, 99);
  EXPECT_EQ(c.monthly_day, 31);
  EXPECT_EQ(c.idle_minutes, 9999);
  EXPECT_EQ(c.start_hour, 23);
  EXPECT_EQ(c.end_hour, 0);
  EXPECT_EQ(c.start_minute, 59);
  EXPECT_EQ(c.end_minute, 0);
  EXPECT_EQ(c.duration_hours, 999);
  EXPECT_EQ(c.duration_minutes, 59);
}

}  // namespace
}  // namespace kiv::app
