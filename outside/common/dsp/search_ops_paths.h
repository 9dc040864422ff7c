// The motion-search entries of the routine table: the portable definitions
// and the CPU-specific fillers (one file per path).
#ifndef KIV_DSP_SEARCH_OPS_PATHS_H
#define KIV_DSP_SEARCH_OPS_PATHS_H

#include <cstdint>

#include "pixel_ops.h"

namespace kiv::dsp {

void Sad16RingPortable(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]);
void Sad16HalfRingPortable(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]);

void FillSearchSse2(PixelOps& ops);
void FillSearchAvx2(PixelOps& ops);

}  // namespace kiv::dsp

#endif
