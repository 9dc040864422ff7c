// Motion-compensated prediction and macroblock reconstruction.
#ifndef KIV_VIDEODEC_MOTION_H
#define KIV_VIDEODEC_MOTION_H

#include <cstdint>

#include "picture.h"

namespace kiv::videodec {

// The motion of one macroblock: vectors in half-pel units, [r][s][t] with r
// the first or second vector, s forward (0) or backward (1), t horizontal
// (0) or vertical (1); field vectors are in field lines.
struct MbMotion {
  int flags = 0;
  int motion_type = 0;
  int mv[2][2][2] = {};
  int field_select[2][2] = {};
  int dmv[2] = {};
};

// The prediction of one macroblock: 16x16 luma and two 8x8 chroma blocks.
struct MbPrediction {
  uint8_t y[256];
  uint8_t cb[64];
  uint8_t cr[64];
};

void PredictMacroblock(VideoDecoder::State& s, int address, const MbMotion& m, MbPrediction* out);

// Writes the macroblock from the blocks' coefficients (inverse transformed
// here): intra blocks as they are, otherwise the prediction plus the coded
// blocks of cbp (bit 5 = block 0). field_dct: luma blocks are
// fields of the macroblock.
void Reconstruct(VideoDecoder::State& s, int address, bool intra, bool field_dct, int cbp,
                 const int16_t blocks[6][64], const MbPrediction* pred);

}  // namespace kiv::videodec

#endif
