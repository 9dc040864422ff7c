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

// Predicts the macroblock into the picture being decoded (grey where a
// reference is missing).
void PredictMacroblock(VideoDecoder::State& s, int address, const MbMotion& m);

// Where the six blocks of a macroblock lie in the picture being decoded,
// with the distance of their lines: luma blocks of a field DCT macroblock
// (field_dct) take every other line. Blocks are reconstructed there, intra
// ones as they are, the others added to the prediction.
struct BlockTargets {
  uint8_t* dst[6];
  int stride[6];
};
void TargetsOf(VideoDecoder::State& s, int address, bool field_dct, BlockTargets* out);

}  // namespace kiv::videodec

#endif
