// Motion-compensated prediction and macroblock reconstruction.
#ifndef KIV_VIDEODEC_MOTION_H
#define KIV_VIDEODEC_MOTION_H

#include <cstdint>

#include "macroblock.h"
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

// Predicts the macroblock at column mbx, row mby into the picture being
// decoded (grey where a reference is missing).
void PredictMacroblock(VideoDecoder::State& s, int mbx, int mby, const MbMotion& m);

// Where the blocks of a macroblock lie in the picture being decoded, with
// the distance of their lines: luma blocks of a field DCT macroblock
// (field_dct) take every other line. Blocks are reconstructed there, intra
// ones as they are, the others added to the prediction.
class BlockTargets {
 public:
  BlockTargets(const VideoDecoder::State& s, int mbx, int mby, bool field_dct) {
    const VideoDecoder::Picture& p = *s.cur;
    const int field = s.pic->picture_structure == kFramePicture ? -1 : s.pic->picture_structure == kBottomField;
    const int ys = p.stride[0] * (field < 0 ? 1 : 2), cs = p.stride[1] * (field < 0 ? 1 : 2);
    y_ = p.plane[0] + (field > 0 ? p.stride[0] : 0) + mby * 16 * ys + mbx * 16;
    c_[0] = p.plane[1] + (field > 0 ? p.stride[1] : 0) + mby * 8 * cs + mbx * 8;
    c_[1] = p.plane[2] + (field > 0 ? p.stride[2] : 0) + mby * 8 * cs + mbx * 8;
    c_stride_ = cs;
    y_stride_ = field_dct ? 2 * ys : ys;
    y_lower_ = field_dct ? ys : 8 * ys;  // blocks 2 and 3: the next field's lines, or 8 lines down
  }
  uint8_t* dst(int b) const { return b < 4 ? y_ + (b & 1) * 8 + (b >> 1) * y_lower_ : c_[b - 4]; }
  int stride(int b) const { return b < 4 ? y_stride_ : c_stride_; }

 private:
  uint8_t* y_;
  uint8_t* c_[2];
  int y_stride_, y_lower_, c_stride_;
};

}  // namespace kiv::videodec

#endif
