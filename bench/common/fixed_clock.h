// KIV_BENCH_TIME (seconds since 1970), when set, stands for the clock of a
// benchmark tool: the disc builds date their images and information files
// by time(), so two builds of the same inputs can then be compared byte for
// byte. Included by exactly one source file of a tool (it defines time()).
#ifndef KIV_BENCH_FIXED_CLOCK_H
#define KIV_BENCH_FIXED_CLOCK_H

#include <stdlib.h>
#include <time.h>

extern "C" time_t time(time_t* out) {
  const char* fixed = getenv("KIV_BENCH_TIME");
  time_t now;
  if (fixed && *fixed) {
    now = static_cast<time_t>(strtoll(fixed, nullptr, 10));
  } else {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    now = ts.tv_sec;
  }
  if (out) *out = now;
  return now;
}

#endif
