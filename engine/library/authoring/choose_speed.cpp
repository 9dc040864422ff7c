#include "choose_speed.h"

namespace kiv::authoring {

uint32_t ChooseSpeed(uint32_t requested, uint32_t available, uint32_t upper, uint32_t lower) {
  if (requested & available) return requested;
  for (uint32_t v = requested >> 1; v != 0 && v >= lower; v >>= 1)
    if (v & available) return v;
  // Doubling ends at the upper bound or when the bits leave the word.
  for (uint32_t v = requested << 1; v != 0 && v <= upper; v <<= 1)
    if (v & available) return v;
  return requested;
}

}  // namespace kiv::authoring
