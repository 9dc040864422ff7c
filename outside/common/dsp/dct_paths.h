// What the vector paths of the transforms share with the portable ones.
#ifndef KIV_DSP_DCT_PATHS_H
#define KIV_DSP_DCT_PATHS_H

#include <cstdint>

namespace kiv::dsp {

// forward[u][x] and inverse[x][u]: the fixed-point weights (the portable
// butterflies form these sums exactly). Shifts: forward rows 10, columns 19;
// inverse rows 11, columns 20; row results saturate to 16 bits.
struct DctMatrices {
  int16_t forward[8][8];
  int16_t inverse[8][8];
  DctMatrices();
};
const DctMatrices& TheDctMatrices();

void ForwardDctSse2(const int16_t in[64], int16_t out[64]);
void InverseDctSse2(int16_t block[64]);
void InverseDctPutSse2(const int16_t coef[64], uint8_t* dst, int dst_stride);
void InverseDctAddSse2(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride);
// The inverse with AVX2 (two rows per register), for CPUs that have it.
void InverseDctAvx2(int16_t block[64]);
void InverseDctPutAvx2(const int16_t coef[64], uint8_t* dst, int dst_stride);
void InverseDctAddAvx2(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride);

}  // namespace kiv::dsp

#endif
