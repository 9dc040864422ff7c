// The job record: one file "<task>.kjb" per task of the engine's own scheduler,
// exactly 576 little-endian bytes, no header. The engine writes it; the
// launcher only reads it.
//
//   offset 0    512  task file path, ANSI, zero-terminated, rest zero
//   offset 512   16  reserved, zero
//   offset 528   48  trigger (the Task Scheduler 1.0 TASK_TRIGGER layout)
//
// On Windows the trigger is the system's TASK_TRIGGER; elsewhere a portable
// record of the same layout.
#ifndef KIV_JOBRECORD_H
#define KIV_JOBRECORD_H

#include <stddef.h>

#include "kivtypes.h"

#ifdef _WIN32
#include <mstask.h>
#else
typedef enum _TASK_TRIGGER_TYPE {
  TASK_TIME_TRIGGER_ONCE = 0,
  TASK_TIME_TRIGGER_DAILY = 1,
  TASK_TIME_TRIGGER_WEEKLY = 2,
  TASK_TIME_TRIGGER_MONTHLYDATE = 3,
  TASK_TIME_TRIGGER_MONTHLYDOW = 4,
  TASK_EVENT_TRIGGER_ON_IDLE = 5,
  TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
  TASK_EVENT_TRIGGER_AT_LOGON = 7
} TASK_TRIGGER_TYPE;

typedef struct _DAILY { WORD DaysInterval; } DAILY;
typedef struct _WEEKLY { WORD WeeksInterval; WORD rgfDaysOfTheWeek; } WEEKLY;
typedef struct _MONTHLYDATE { DWORD rgfDays; WORD rgfMonths; } MONTHLYDATE;
typedef struct _MONTHLYDOW { WORD wWhichWeek; WORD rgfDaysOfTheWeek; WORD rgfMonths; } MONTHLYDOW;

typedef union _TRIGGER_TYPE_UNION {
  DAILY Daily;
  WEEKLY Weekly;
  MONTHLYDATE MonthlyDate;
  MONTHLYDOW MonthlyDOW;
} TRIGGER_TYPE_UNION;

typedef struct _TASK_TRIGGER {
  WORD cbTriggerSize;
  WORD Reserved1;
  WORD wBeginYear;
  WORD wBeginMonth;
  WORD wBeginDay;
  WORD wEndYear;
  WORD wEndMonth;
  WORD wEndDay;
  WORD wStartHour;
  WORD wStartMinute;
  DWORD MinutesDuration;
  DWORD MinutesInterval;
  DWORD rgFlags;
  TASK_TRIGGER_TYPE TriggerType;
  TRIGGER_TYPE_UNION Type;
  WORD Reserved2;
  WORD wRandomMinutesInterval;
} TASK_TRIGGER, *PTASK_TRIGGER;

#define TASK_TRIGGER_FLAG_HAS_END_DATE 0x1
#endif

enum {
  kJobRecordSize = 576,
  kJobPathSize = 512,     // path field, terminator included
  kJobTriggerSize = 48,
};

// Days of the week: bit 0 Sunday ... bit 6 Saturday. Months: bit 0 January ...
// bit 11 December. Days of the month: bit 0 day 1 ... bit 30 day 31.
// wWhichWeek: 1-4 first to fourth week, 5 the last week.
struct JobRecordImage {
  char TaskFilePath[kJobPathSize];
  BYTE Reserved[16];
  TASK_TRIGGER Trigger;
};

static_assert(sizeof(TASK_TRIGGER) == 48, "trigger record is 48 bytes");
static_assert(offsetof(TASK_TRIGGER, wBeginYear) == 4, "trigger layout");
static_assert(offsetof(TASK_TRIGGER, wStartHour) == 16, "trigger layout");
static_assert(offsetof(TASK_TRIGGER, rgFlags) == 28, "trigger layout");
static_assert(offsetof(TASK_TRIGGER, TriggerType) == 32, "trigger layout");
static_assert(offsetof(TASK_TRIGGER, Type) == 36, "trigger layout");
static_assert(offsetof(TASK_TRIGGER, Reserved2) == 44, "trigger layout");
static_assert(offsetof(TASK_TRIGGER, wRandomMinutesInterval) == 46, "trigger layout");
static_assert(sizeof(JobRecordImage) == kJobRecordSize, "job record is 576 bytes");
static_assert(offsetof(JobRecordImage, Reserved) == 512, "job record layout");
static_assert(offsetof(JobRecordImage, Trigger) == 528, "job record layout");

#endif
