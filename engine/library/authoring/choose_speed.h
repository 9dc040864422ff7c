// Matching a requested write speed to a writer's speed set. Speeds are single
// bits of a 32-bit set; the caller gives the largest and smallest bit that a
// search may move to.
#ifndef KIV_ENGINE_LIBRARY_AUTHORING_CHOOSE_SPEED_H
#define KIV_ENGINE_LIBRARY_AUTHORING_CHOOSE_SPEED_H

#include <stdint.h>

namespace kiv::authoring {

// The requested value when it shares a bit with `available`; otherwise the
// first available value found by halving it (while it stays >= lower), then
// by doubling it (while it stays in 1..upper); otherwise the requested value.
// 0 gives 0.
uint32_t ChooseSpeed(uint32_t requested, uint32_t available, uint32_t upper, uint32_t lower);

}  // namespace kiv::authoring

#endif
