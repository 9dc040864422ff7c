// Inverse DCT of one 8x8 block (coefficients in raster order, saturated to
// -2048..2047) in place, rounded to integers and clipped to -256..255. A
// double-precision separable transform: within the accuracy that the
// standards ask of a decoder's IDCT.
#ifndef KIV_VIDEODEC_IDCT_H
#define KIV_VIDEODEC_IDCT_H

#include <cstdint>

namespace kiv::videodec {

void InverseDct(int16_t block[64]);

}  // namespace kiv::videodec

#endif
