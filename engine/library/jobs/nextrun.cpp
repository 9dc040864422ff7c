#include "engine/library/jobs/nextrun.h"

#include <stdint.h>
#include <string.h>

#include "engine/library/jobs/jobcalendar.h"

namespace {

constexpr uint64_t kNoEnd = ~0ULL;
constexpr int kMonthsSearched = 12;

struct Window {
  uint64_t begin;  // earliest allowed run
  uint64_t end;    // latest allowed run (kNoEnd without end date)
  uint64_t now;
  bool inclusive;  // a run at exactly `now` counts

  bool Ahead(uint64_t t) const { return inclusive ? t >= now : t > now; }
};

uint64_t Once(const Window& w) {
  return (w.Ahead(w.begin) && w.begin <= w.end) ? w.begin : 0;
}

uint64_t Daily(const TASK_TRIGGER& tr, const Window& w) {
  const uint64_t step = tr.Type.Daily.DaysInterval * kJobDay;
  if (step == 0) return 0;
  uint64_t t = w.begin;
  if (!w.Ahead(t)) {
    // The first begin + k * step that is ahead of now.
    uint64_t k = (w.now - w.begin) / step;
    t = w.begin + k * step;
    if (!w.Ahead(t)) t += step;
  }
  return t <= w.end ? t : 0;
}

uint64_t Weekly(const TASK_TRIGGER& tr, const Window& w) {
  const unsigned mask = tr.Type.Weekly.rgfDaysOfTheWeek & 0x7F;
  if (mask == 0) return 0;
  // Signed: the Sunday of a begin in the first days of 1601 lies before the
  // start of the scale.
  const int64_t step = static_cast<int64_t>(tr.Type.Weekly.WeeksInterval) * kJobWeek;
  const int64_t begin = static_cast<int64_t>(w.begin);
  const int64_t now = static_cast<int64_t>(w.now);
  const int64_t first = begin - JobDayOfWeek(w.begin) * static_cast<int64_t>(kJobDay);
  int64_t sunday = first;
  if (step != 0 && now > first + static_cast<int64_t>(kJobWeek)) {
    // Skip whole periods that lie before now; at most two weeks remain to try.
    sunday = first + ((now - first) / step) * step;
  }
  constexpr int64_t kLast = INT64_MAX - static_cast<int64_t>(kJobWeek);  // beyond any date
  for (int weeks = 0; weeks < 3; ++weeks) {
    if (sunday > kLast) return 0;
    for (int d = 0; d < 7; ++d) {
      if (!(mask & (1u << d))) continue;
      const int64_t t = sunday + d * static_cast<int64_t>(kJobDay);
      if (t < begin) continue;
      if (static_cast<uint64_t>(t) > w.end) return 0;
      if (w.Ahead(static_cast<uint64_t>(t))) return static_cast<uint64_t>(t);
    }
    if (step == 0 || sunday > kLast - step) return 0;
    sunday += step;
  }
  return 0;
}

// Calls try_day(year, month) for twelve months from the later of now and begin;
// try_day returns a run, 0 to go on, or kNoEnd to stop with no run.
template <typename F>
uint64_t EachMonth(const Window& w, unsigned months, F try_day) {
  const JobDateTime from = JobFieldsFromTime(w.now > w.begin ? w.now : w.begin);
  int year = from.year, month = from.month;
  for (int i = 0; i < kMonthsSearched; ++i) {
    if (months & (1u << (month - 1))) {
      const uint64_t t = try_day(year, month);
      if (t == kNoEnd) return 0;
      if (t != 0) return t;
    }
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return 0;
}

// The run on one day of a month: the time, 0 when that day does not count
// (no such date, before begin, not ahead of now), kNoEnd when past the end.
uint64_t TryDate(const TASK_TRIGGER& tr, const Window& w, int year, int month, int day) {
  JobDateTime f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = tr.wStartHour;
  f.minute = tr.wStartMinute;
  uint64_t t;
  if (!JobTimeFromFields(f, &t) || t < w.begin) return 0;
  if (t > w.end) return kNoEnd;
  return w.Ahead(t) ? t : 0;
}

uint64_t MonthlyDate(const TASK_TRIGGER& tr, const Window& w) {
  const unsigned months = tr.Type.MonthlyDate.rgfMonths & 0xFFF;
  const uint32_t days = tr.Type.MonthlyDate.rgfDays & 0x7FFFFFFF;
  if (months == 0 || days == 0) return 0;
  return EachMonth(w, months, [&](int year, int month) -> uint64_t {
    for (int day = 1; day <= 31; ++day) {
      if (!(days & (1u << (day - 1)))) continue;
      const uint64_t t = TryDate(tr, w, year, month, day);
      if (t != 0) return t;
    }
    return 0;
  });
}

uint64_t MonthlyDow(const TASK_TRIGGER& tr, const Window& w) {
  const unsigned months = tr.Type.MonthlyDOW.rgfMonths & 0xFFF;
  const unsigned dows = tr.Type.MonthlyDOW.rgfDaysOfTheWeek & 0x7F;
  const int which = tr.Type.MonthlyDOW.wWhichWeek;
  if (months == 0 || dows == 0 || which < 1 || which > 5) return 0;
  return EachMonth(w, months, [&](int year, int month) -> uint64_t {
    const int last = JobDaysInMonth(year, month);
    const int first = which == 5 ? last - 6 : (which - 1) * 7 + 1;
    for (int day = first; day < first + 7; ++day) {
      JobDateTime f;
      f.year = year;
      f.month = month;
      f.day = day;
      uint64_t midnight;
      if (!JobTimeFromFields(f, &midnight)) continue;
      if (!(dows & (1u << JobDayOfWeek(midnight)))) continue;
      const uint64_t t = TryDate(tr, w, year, month, day);
      if (t != 0) return t;
    }
    return 0;
  });
}

}  // namespace

uint64_t JobNextRun(const TASK_TRIGGER& tr, uint64_t now, JobRunFrom from) {
  JobDateTime b;
  b.year = tr.wBeginYear;
  b.month = tr.wBeginMonth;
  b.day = tr.wBeginDay;
  b.hour = tr.wStartHour;
  b.minute = tr.wStartMinute;
  Window w;
  if (!JobTimeFromFields(b, &w.begin)) return 0;
  w.end = kNoEnd;
  if (tr.rgFlags & TASK_TRIGGER_FLAG_HAS_END_DATE) {
    JobDateTime e;
    e.year = tr.wEndYear;
    e.month = tr.wEndMonth;
    e.day = tr.wEndDay;
    e.hour = 23;
    e.minute = 59;
    uint64_t end;
    // An end date that is no valid date sets no end.
    if (JobTimeFromFields(e, &end)) w.end = end;
  }
  w.now = now;
  w.inclusive = from == JobRunFrom::kIncludingNow;
  // Read as a plain 32-bit value: the file may hold any number there.
  uint32_t type;
  memcpy(&type, &tr.TriggerType, sizeof type);
  switch (type) {
    case TASK_TIME_TRIGGER_ONCE: return Once(w);
    case TASK_TIME_TRIGGER_DAILY: return Daily(tr, w);
    case TASK_TIME_TRIGGER_WEEKLY: return Weekly(tr, w);
    case TASK_TIME_TRIGGER_MONTHLYDATE: return MonthlyDate(tr, w);
    case TASK_TIME_TRIGGER_MONTHLYDOW: return MonthlyDow(tr, w);
    default: return 0;
  }
}
