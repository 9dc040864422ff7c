/*
 * Picks the station whose carrier is nearest to the tuned frequency and grades the reception by
 * the distance in three bands, each limit belonging to the better band.
 */
#include "reception.h"

#include <stdlib.h>

namespace card {

Reception Receive(uint32_t tuned_hz) {
  Reception r;
  const Station* best = nullptr;
  int64_t best_d = 0;
  for (int i = 0; i < StationCount(); ++i) {
    // Signed 64-bit, because a carrier below the tuned frequency would wrap around in uint32_t.
    int64_t d = static_cast<int64_t>(Stations()[i].carrier_hz) - tuned_hz;
    if (!best || llabs(d) < llabs(best_d)) {
      best = &Stations()[i];
      best_d = d;
    }
  }
  if (!best || llabs(best_d) > kCaptureHz) return r;
  int32_t d = static_cast<int32_t>(best_d);
  int32_t a = d < 0 ? -d : d;
  r.station = best;
  r.offset_hz = d;
  r.horizontal_lock = true;
  if (a <= kLockedHz) {
    r.pll_offset = 0;
    r.pll_locked = true;
    r.noise = 0;
    r.colour = true;
    r.signal_strength = 100;
  } else if (a <= kNearHz) {
    r.pll_offset = d > 0 ? 1 : -1;
    // Rises from 12 to 36 across the band: 500 kHz off gives 12 + 24 * 437500 / 937500 = 23.
    r.noise = 12 + 24 * (a - kLockedHz) / (kNearHz - kLockedHz);
    r.colour = true;
    r.signal_strength = 70;
  } else {
    r.pll_offset = d > 0 ? 2 : -2;
    r.noise = 60 + 60 * (a - kNearHz) / (kCaptureHz - kNearHz);
    r.colour = false;
    r.signal_strength = 30;
  }
  return r;
}

}  // namespace card
