// What the task editor shows of a task's trigger and duration, and how it
// maps to the Task Scheduler's trigger record both ways. No window here: the
// editor copies these values into its spin edits, lists and combo boxes.
#ifndef KIV_APP_FORMS_TASK_TRIGGER_H
#define KIV_APP_FORMS_TASK_TRIGGER_H

#include "jobrecord.h"

namespace kiv::app {

// The editor's modes, in the order of its mode list.
enum TaskMode {
  kModeOnce, kModeDaily, kModeWeekly, kModeMonthly, kModeAtStartup, kModeAtLogon, kModeWhenIdle,
  kModeCount
};

struct TriggerControls {
  int mode = kModeOnce;
  int day = 1, month = 1, year = 2003;   // the date row
  int start_hour = 0, start_minute = 0;  // start and end page
  int end_hour = 0, end_minute = 0;
  int duration_hours = 0, duration_minutes = 0;  // duration page (modes 4-6)
  int every_day = 1;                      // daily page
  int every_week = 1;                     // weekly page
  bool days_of_week[7] = {};              // Sunday ... Saturday
  bool monthly_by_day = true;             // "Day" (else "The")
  int monthly_day = 1;
  int monthly_week = 0;                   // first ... fourth, last
  int monthly_weekday = 0;                // Sunday ... Saturday
  bool months[12] = {};                   // January ... December
  int idle_minutes = 1;                   // idle page
};

// Days of month in that year (Gregorian); 0 for a month outside 1-12.
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Puts every value into its spin edit's range; the day stays within the days
// of the chosen month and year.
void ClampControls(TriggerControls* c);

// Date and start time from start, end time from end (OLE dates: days since
// 30 December 1899, the fraction the time of day).
void SetDefaultTimes(double start, double end, TriggerControls* c);
// A new task's times: the start 0.01 day from now, the end 0.02 day.
void SetNewTaskTimes(double now, TriggerControls* c);

// Fills the controls from the trigger, the task's duration (seconds) and its
// idle wait (minutes). Controls the trigger does not speak of keep their
// values.
void LoadTriggerControls(const TASK_TRIGGER& trigger, long duration_seconds, int idle_minutes,
                         TriggerControls* c);
// Writes the controls into the trigger; fields not named keep their values.
// For the idle mode the caller sets the idle wait to idle_minutes. False,
// with the trigger untouched, for a date that never comes (31 February).
bool SaveTriggerControls(const TriggerControls& c, TASK_TRIGGER* trigger);
// The recording's length in minutes: from the duration page for modes 4-6,
// else from start to end, across midnight when the end lies before the start.
int DurationMinutes(const TriggerControls& c);

}  // namespace kiv::app

#endif
