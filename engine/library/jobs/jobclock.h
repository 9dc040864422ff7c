// The current local wall-clock time on the scale of jobcalendar.h.
#ifndef KIV_JOBS_JOBCLOCK_H
#define KIV_JOBS_JOBCLOCK_H

#include <stdint.h>

uint64_t JobLocalNow();

#endif
