// The CPU-specific fillers of the routine table (one file per path).
#ifndef KIV_DSP_PIXEL_OPS_PATHS_H
#define KIV_DSP_PIXEL_OPS_PATHS_H

#include "pixel_ops.h"

namespace kiv::dsp {

void FillSse2(PixelOps& ops);
void FillAvx2(PixelOps& ops);
// The vertical and diagonal half-pel phases with each line loaded once, and
// the prediction averaged into its block in one pass (pred_sse2.cpp).
void FillPredictionSse2(PixelOps& ops);
void FillForwardDctAvx2(PixelOps& ops);

}  // namespace kiv::dsp

#endif
