/*
 * Turns the system's local wall clock into a 100-ns count since 1601, through Win32 calls on
 * Windows and JobTimeFromFields elsewhere. The value moves in millisecond steps, and is 0 when the
 * conversion refuses the fields.
 */
#include "engine/library/jobs/jobclock.h"

#include "engine/library/jobs/jobcalendar.h"

#ifdef _WIN32
#include <windows.h>

uint64_t JobLocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

#else
#include <sys/time.h>
#include <time.h>

uint64_t JobLocalNow() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  time_t secs = tv.tv_sec;
  struct tm lt;
  localtime_r(&secs, &lt);
  JobDateTime f;
  f.year = lt.tm_year + 1900;
  f.month = lt.tm_mon + 1;
  f.day = lt.tm_mday;
  f.hour = lt.tm_hour;
  f.minute = lt.tm_min;
  // tm_sec can be 60 in a leap second, which JobTimeFromFields would refuse.
  f.second = lt.tm_sec > 59 ? 59 : lt.tm_sec;
  f.millisecond = static_cast<int>(tv.tv_usec / 1000);
  uint64_t t = 0;
  JobTimeFromFields(f, &t);
  return t;
}

#endif
