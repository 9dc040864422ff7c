// When a trigger runs next. One pure function shared by the engine (the task
// list's "next run" text) and the launcher (the due check), so both agree.
//
// Times are on the scale of jobcalendar.h (local time, 100-ns units since
// 1601). Each trigger gives at most one run per day, at wStartHour:wStartMinute.
// Only these trigger fields count: the begin and end dates, the start time,
// the end-date flag (TASK_TRIGGER_FLAG_HAS_END_DATE), TriggerType and its
// Type union. Every other field and flag is ignored.
//
// Rules that hold for every trigger type:
//  - a begin date-time that is no valid date-time means the trigger never runs;
//  - no run lies before the begin date-time;
//  - with the end-date flag and a valid end date, no run lies after the end
//    day's 23:59:00.000 (a run at exactly that time is allowed);
//  - a zero interval, mask or week selector yields no run, never a loop.
// Per type:
//  - once: the begin date-time;
//  - daily: begin + k * DaysInterval days;
//  - weekly: the chosen days (bit 0 Sunday) of begin's week and of every
//    WeeksInterval-th week after it; WeeksInterval 0 searches begin's week only;
//  - monthly by date: each chosen day (bit 0 = day 1) of each chosen month
//    (bit 0 = January) that has that day, searching twelve months from the
//    later of now and begin;
//  - monthly by day of the week: the chosen days of the week inside days
//    1-7, 8-14, 15-21, 22-28 (wWhichWeek 1-4) or the last seven days of the
//    month (5), same twelve months;
//  - event triggers (5-7) and unknown types: never.
#ifndef KIV_JOBS_NEXTRUN_H
#define KIV_JOBS_NEXTRUN_H

#include <stdint.h>

#include "jobrecord.h"

enum class JobRunFrom {
  kIncludingNow,  // a run at exactly `now` still counts (a freshly loaded list)
  kAfterRun,      // `now` is when the task just ran: only runs strictly later
};

// The first run of the trigger ahead of `now` (see JobRunFrom), 0 for none.
uint64_t JobNextRun(const TASK_TRIGGER& trigger, uint64_t now, JobRunFrom from);

#endif
