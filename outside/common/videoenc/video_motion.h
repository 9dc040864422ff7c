// Motion compensation (half-pel prediction exactly as a decoder forms it)
// and the motion search over the luma plane.
#ifndef KIV_VIDEOENC_MOTION_H
#define KIV_VIDEOENC_MOTION_H

#include <cstdint>

#include "video_picture.h"

namespace kiv::video {

struct MotionVector {
  int x = 0, y = 0;  // half-pel units
  bool operator==(const MotionVector& o) const { return x == o.x && y == o.y; }
};

// The 16x16 luma and two 8x8 chroma predictions of the macroblock at luma
// position (px, py) from ref displaced by mv. The vector must keep the luma
// block inside ref (see ClampVector); chroma reads are kept inside as well.
struct MbPrediction {
  uint8_t y[256], u[64], v[64];
};
void Predict(const Picture& ref, int px, int py, MotionVector mv, MbPrediction& out);
// (a + b + 1) / 2 of two predictions, as for interpolated B macroblocks.
void Average(const MbPrediction& a, const MbPrediction& b, MbPrediction& out);

// Limits of a vector for the macroblock at (px, py): inside the picture and
// within +-range_h/range_v full pels and the f_code's range.
struct VectorLimits {
  int min_x, max_x, min_y, max_y;  // half-pel units
};
VectorLimits LimitsFor(const Picture& ref, int px, int py, int range_h, int range_v, int f_code);

struct SearchParams {
  int range_h, range_v;  // full pels
  int f_code;
  bool half_pel;
  int effort;            // 0-15: more candidates and refinement steps
  // Mean luma SAD per macroblock of the last picture of this type (0: not
  // known). The reduced pictures are searched for long motion where the best
  // predictor does clearly worse (1.5 times), the full-pel descent is made
  // where it does worse than half of it.
  int mean_sad = 0;
};

// Best vector for the macroblock of cur at (px, py) in ref, starting from the
// candidate vectors; returns the luma SAD of the prediction in *sad.
MotionVector Search(const Picture& cur, const Picture& ref, int px, int py, const SearchParams& p,
                    const MotionVector* candidates, int candidate_count, int* sad);

// Luma SAD of cur's macroblock against a prediction.
int SadAgainst(const Picture& cur, int px, int py, const uint8_t pred[256]);
// Sum of absolute deviations from the mean of cur's luma macroblock (a
// measure of the cost of intra coding).
int IntraActivity(const Picture& cur, int px, int py);

}  // namespace kiv::video

#endif
