// What the tuner receives at a frequency: the nearest station, how far off
// its carrier the tuner sits, and what that does to picture and sound.
//
// The tuner's PLL reports the offset of the carrier from the tuned frequency
// in five steps, like the PLL status of a real tuner chip:
//   +2 / -2  the carrier is far above / below (more than kNearHz), the
//            picture is still caught (horizontal lock) but noisy and grey;
//   +1 / -1  near (more than kLockedHz): a slightly noisy picture;
//    0       locked: a clean picture.
// Beyond kCaptureHz from every carrier there is no station: noise, no
// horizontal lock, PLL offset 0 and no lock.
#ifndef KIV_DEVICES_RECEPTION_H
#define KIV_DEVICES_RECEPTION_H

#include <stdint.h>

#include "stations.h"

namespace card {

constexpr int32_t kLockedHz = 62500;
constexpr int32_t kNearHz = 1000000;
constexpr int32_t kCaptureHz = 2500000;

struct Reception {
  const Station* station = nullptr;  // null between stations
  int32_t offset_hz = 0;             // carrier minus tuned frequency
  int pll_offset = 0;                // -2 ... 2 as above
  bool pll_locked = false;           // offset within kLockedHz
  bool horizontal_lock = false;      // a picture is caught
  int noise = 255;                   // noise amplitude 0 (none) ... 255 (only noise)
  bool colour = false;               // colour survives
  uint32_t signal_strength = 0;      // 0 ... 100
};

Reception Receive(uint32_t tuned_hz);

}  // namespace card

#endif
