// The CPU-specific fillers of the routine table (one file per path).
#ifndef KIV_DSP_PIXEL_OPS_PATHS_H
#define KIV_DSP_PIXEL_OPS_PATHS_H

#include "pixel_ops.h"

namespace kiv::dsp {

void FillSse2(PixelOps& ops);
void FillAvx2(PixelOps& ops);
void FillForwardDctAvx2(PixelOps& ops);

}  // namespace kiv::dsp

#endif
