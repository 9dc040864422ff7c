// 8x8 transforms of MPEG video in fixed point, shared by the decoder and the
// encoder's reconstruction so that both form exactly the same pictures.
// Blocks are in raster order. The forward DCT is scaled as in MPEG
// (F[0][0] = 8 x the block mean) and saturates to -2048..2047; the inverse
// takes coefficients in -2048..2047 and rounds and clips its result to
// -256..255, meeting the IEEE 1180 accuracy limits. Rows and columns whose
// AC coefficients are all zero take a short path with the same result.
#ifndef KIV_DSP_DCT_H
#define KIV_DSP_DCT_H

#include <cstdint>

namespace kiv::dsp {

void ForwardDctPortable(const int16_t in[64], int16_t out[64]);
void InverseDctPortable(int16_t block[64]);
// The inverse fused with the reconstruction of its block (the coefficients
// stay as they are): Put writes clip(idct) to 0..255 (an intra block), Add
// clip(pred + idct); pred may be dst.
void InverseDctPutPortable(const int16_t coef[64], uint8_t* dst, int dst_stride);
void InverseDctAddPortable(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride);

// Through the routine table (pixel_ops.h): the fastest path for this CPU,
// bit-identical to the portable one.
void ForwardDct(const int16_t in[64], int16_t out[64]);
void InverseDct(int16_t block[64]);

}  // namespace kiv::dsp

#endif
