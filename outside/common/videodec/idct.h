// Inverse DCT of one 8x8 block (coefficients in raster order, saturated to
// -2048..2047) in place, rounded to integers and clipped to -256..255: the
// codec core's fixed-point transform (dct.h), which the encoder's
// reconstruction uses too.
#ifndef KIV_VIDEODEC_IDCT_H
#define KIV_VIDEODEC_IDCT_H

#include <cstdint>

#include "dct.h"
#include "pixel_ops.h"

namespace kiv::videodec {

// Straight through the routine table (one call per block).
inline void InverseDct(int16_t block[64]) { dsp::Ops().idct(block); }

}  // namespace kiv::videodec

#endif
