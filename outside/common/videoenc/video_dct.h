// 8x8 forward and inverse DCT of the encoder: the codec core's fixed-point
// transforms (dct.h), so the reconstruction is exactly what our decoder
// forms. The forward DCT is scaled as in MPEG (F[0][0] = 8 x the block
// mean); the inverse rounds and keeps the result within [-256, 255].
#ifndef KIV_VIDEOENC_DCT_H
#define KIV_VIDEOENC_DCT_H

#include <cstdint>

namespace kiv::video {

void ForwardDct(const int16_t in[64], int16_t out[64]);
void InverseDct(const int16_t in[64], int16_t out[64]);

}  // namespace kiv::video

#endif
