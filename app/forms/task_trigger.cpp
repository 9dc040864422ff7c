/*
 * Translates between a TASK_TRIGGER and the plain values in TriggerControls, in both directions,
 * without touching a dialog or a task. Loading picks a mode from the trigger type, fills the
 * fields that mode uses, then derives the end time from start plus duration. Saving checks the
 * date, then writes the type and that mode's part of the trigger's union. Duration and idle wait
 * have no place in the trigger here, so loading takes them as separate arguments and
 * DurationMinutes computes the length back from the controls.
 */
#include "app/forms/task_trigger.h"

#include "engine/library/jobs/jobcalendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiv::app {
namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// An OLE date to date and time of day, to the millisecond.
void Decode(double date, int* y, int* mo, int* d, int* h, int* mi) {
  // Days are shifted to a 1601 base, and the factor 10000 below turns milliseconds into 100 ns
  // units. Rounding to a millisecond first keeps a fraction just short of a full minute from
  // showing the minute before. Anything earlier than 1601 becomes 1601-01-01 00:00.
  constexpr long long kOleEpochDays = 109205;  // 1601-01-01 to 1899-12-30
  long long ms = std::llround(date * 86400000.0) + kOleEpochDays * 86400000LL;
  JobDateTime f = JobFieldsFromTime(static_cast<uint64_t>(ms < 0 ? 0 : ms) * 10000ULL);
  *y = f.year;
  *mo = f.month;
  *d = f.day;
  *h = f.hour;
  *mi = f.minute;
}

// One-based position of the top set bit, 0 when none is set: 0x5 gives 3.
int HighestBit(unsigned long v) {
  int n = 0;
  for (int i = 0; i < 32; ++i)
    if (v & (1ul << i)) n = i + 1;
  return n;
}

// Row i maps to bit i, the order FromBits reads back; rows 0 and 2 give 0x5.
WORD Bits(const bool* rows, int count) {
  WORD v = 0;
  for (int i = 0; i < count; ++i)
    if (rows[i]) v |= static_cast<WORD>(1u << i);
  return v;
}

void FromBits(unsigned v, bool* rows, int count) {
  for (int i = 0; i < count; ++i) rows[i] = (v & (1u << i)) != 0;
}

}  // namespace

int DaysInMonth(int year, int month) { return JobDaysInMonth(year, month); }

bool IsValidDate(int year, int month, int day) { return day >= 1 && day <= DaysInMonth(year, month); }

void ClampControls(TriggerControls* c) {
  c->year = Clamp(c->year, 2003, 2100);
  c->month = Clamp(c->month, 1, 12);
  // Year and month must be clamped before this, since they set the limit: day 31 in February 2023
  // becomes 28.
  c->day = Clamp(c->day, 1, DaysInMonth(c->year, c->month));
  c->every_day = Clamp(c->every_day, 1, 9999);
  c->every_week = Clamp(c->every_week, 1, 99);
  c->monthly_day = Clamp(c->monthly_day, 1, 31);
  c->idle_minutes = Clamp(c->idle_minutes, 1, 9999);
  c->start_hour = Clamp(c->start_hour, 0, 23);
  c->end_hour = Clamp(c->end_hour, 0, 23);
  c->start_minute = Clamp(c->start_minute, 0, 59);
  c->end_minute = Clamp(c->end_minute, 0, 59);
  c->duration_hours = Clamp(c->duration_hours, 0, 999);
  c->duration_minutes = Clamp(c->duration_minutes, 0, 59);
}

// The end's date is dropped. An end time earlier than the start is taken by DurationMinutes as
// falling on the next day.
void SetDefaultTimes(double start, double end, TriggerControls* c) {
  int h, m;
  Decode(start, &c->year, &c->month, &c->day, &c->start_hour, &c->start_minute);
  int y, mo, d;
  Decode(end, &y, &mo, &d, &h, &m);
  c->end_hour = h;
  c->end_minute = m;
}

// A hundredth of a day is 14.4 minutes, so at 12:00 the controls show 12:14 to 12:28.
void SetNewTaskTimes(double now, TriggerControls* c) { SetDefaultTimes(now + 0.01, now + 0.02, c); }

void LoadTriggerControls(const TASK_TRIGGER& t, long duration_seconds, int idle_minutes, TriggerControls* c) {
  auto date_and_start = [&] {
    c->day = t.wBeginDay;
    c->month = t.wBeginMonth;
    c->year = t.wBeginYear;
    c->start_hour = t.wStartHour;
    c->start_minute = t.wStartMinute;
  };
  // A record read from a file may hold any number here.
  int32_t type;
  static_assert(sizeof type == sizeof t.TriggerType, "trigger type is 32 bits");
  memcpy(&type, &t.TriggerType, sizeof type);
  switch (type) {
    case TASK_TIME_TRIGGER_ONCE:
      c->mode = kModeOnce;
      date_and_start();
      break;
    case TASK_TIME_TRIGGER_DAILY:
      c->mode = kModeDaily;
      date_and_start();
      c->every_day = t.Type.Daily.DaysInterval;
      break;
    case TASK_TIME_TRIGGER_WEEKLY:
      c->mode = kModeWeekly;
      date_and_start();
      c->every_week = t.Type.Weekly.WeeksInterval;
      FromBits(t.Type.Weekly.rgfDaysOfTheWeek, c->days_of_week, 7);
      break;
    case TASK_TIME_TRIGGER_MONTHLYDATE: {
      c->mode = kModeMonthly;
      date_and_start();
      c->monthly_by_day = true;
      // The controls hold a single day, so a mask with several days shows the latest; an empty
      // mask shows day 1.
      int day = HighestBit(t.Type.MonthlyDate.rgfDays);
      c->monthly_day = day ? day : 1;
      FromBits(t.Type.MonthlyDate.rgfMonths, c->months, 12);
      break;
    }
    case TASK_TIME_TRIGGER_MONTHLYDOW:
      c->mode = kModeMonthly;
      date_and_start();
      c->monthly_by_day = false;
      // The trigger counts weeks from 1, the control from 0. The weekday below changes only if the
      // mask holds exactly one day.
      c->monthly_week = t.Type.MonthlyDOW.wWhichWeek - 1;
      for (int i = 0; i < 7; ++i)
        if (t.Type.MonthlyDOW.rgfDaysOfTheWeek == (1u << i)) c->monthly_weekday = i;
      FromBits(t.Type.MonthlyDOW.rgfMonths, c->months, 12);
      break;
    case TASK_EVENT_TRIGGER_ON_IDLE:
      c->mode = kModeWhenIdle;
      c->idle_minutes = idle_minutes;
      break;
    case TASK_EVENT_TRIGGER_AT_SYSTEMSTART: c->mode = kModeAtStartup; break;
    case TASK_EVENT_TRIGGER_AT_LOGON: c->mode = kModeAtLogon; break;
    // An unknown type shows as a one-time task, with date and start time left as the caller had
    // them.
    default: c->mode = kModeOnce; break;
  }
  long d = duration_seconds / 60;
  // Needs the start time set by the switch. Start 23:30 with 5400 seconds gives d = 90 and total =
  // 1500, so the end is 01:00 and the duration 1 h 30 min.
  long total = c->start_hour * 60L + c->start_minute + d;
  c->end_minute = static_cast<int>(total % 60);
  c->end_hour = static_cast<int>(total / 60 % 24);
  c->duration_hours = static_cast<int>(d / 60);
  c->duration_minutes = static_cast<int>(d % 60);
}

bool SaveTriggerControls(const TriggerControls& c, TASK_TRIGGER* t) {
  // Checked in every mode and before the first write, so a refused date leaves the trigger
  // unchanged.
  if (!IsValidDate(c.year, c.month, c.day)) return false;
  t->rgFlags = 0;
  t->wBeginYear = static_cast<WORD>(c.year);
  t->wBeginMonth = static_cast<WORD>(c.month);
  t->wBeginDay = static_cast<WORD>(c.day);
  auto start = [&] {
    t->wStartHour = static_cast<WORD>(c.start_hour);
    t->wStartMinute = static_cast<WORD>(c.start_minute);
  };
  switch (c.mode) {
    case kModeOnce:
      t->TriggerType = TASK_TIME_TRIGGER_ONCE;
      start();
      break;
    case kModeDaily:
      t->TriggerType = TASK_TIME_TRIGGER_DAILY;
      t->Type.Daily.DaysInterval = static_cast<WORD>(c.every_day);
      start();
      break;
    case kModeWeekly:
      t->TriggerType = TASK_TIME_TRIGGER_WEEKLY;
      t->Type.Weekly.WeeksInterval = static_cast<WORD>(c.every_week);
      t->Type.Weekly.rgfDaysOfTheWeek = Bits(c.days_of_week, 7);
      start();
      break;
    case kModeMonthly:
      start();
      if (c.monthly_by_day) {
        t->TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
        t->Type.MonthlyDate.rgfDays = 1ul << (Clamp(c.monthly_day, 1, 31) - 1);
        t->Type.MonthlyDate.rgfMonths = Bits(c.months, 12);
      } else {
        t->TriggerType = TASK_TIME_TRIGGER_MONTHLYDOW;
        t->Type.MonthlyDOW.wWhichWeek = static_cast<WORD>(Clamp(c.monthly_week, 0, 4) + 1);
        t->Type.MonthlyDOW.rgfDaysOfTheWeek = static_cast<WORD>(1u << Clamp(c.monthly_weekday, 0, 6));
        t->Type.MonthlyDOW.rgfMonths = Bits(c.months, 12);
      }
      break;
    case kModeAtStartup: t->TriggerType = TASK_EVENT_TRIGGER_AT_SYSTEMSTART; break;
    case kModeAtLogon: t->TriggerType = TASK_EVENT_TRIGGER_AT_LOGON; break;
    case kModeWhenIdle: t->TriggerType = TASK_EVENT_TRIGGER_ON_IDLE; break;
    default: break;
  }
  return true;
}

int DurationMinutes(const TriggerControls& c) {
  // Modes from kModeAtStartup upward have no clock start, so the duration fields count; this
  // relies on the order of the mode values. Otherwise 23:30 to 01:00 gives -1350, plus 1440 is 90,
  // and equal times give 0.
  if (c.mode >= kModeAtStartup) return c.duration_hours * 60 + c.duration_minutes;
  int d = (c.end_hour * 60 + c.end_minute) - (c.start_hour * 60 + c.start_minute);
  return d < 0 ? d + 24 * 60 : d;
}

}  // namespace kiv::app
