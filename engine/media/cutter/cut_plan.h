// What a cut keeps: the frames outside every item of a cut list, and the
// stretch of decoded audio that belongs to each frame. Portable.
#pragma once
#include <stdint.h>

#include <vector>

#include "engine/library/cutlist/cut_range_list.h"

namespace kiv::cutter {

// The frames a cut list leaves out, as ascending, disjoint, non-adjacent
// stretches; items may come in any order and overlap.
class CutPlan {
 public:
  // False when memory ran out.
  bool Build(const engine::CutRangeList& list);
  // True when frame n lies outside every item. Calls must come in ascending
  // order of n (the plan walks along).
  bool Keeps(int64_t n);
  // Frames below `frames` that the plan keeps.
  int64_t KeptBelow(int64_t frames) const;

 private:
  std::vector<engine::CutRange> ranges_;
  size_t at_ = 0;
};

// The audio of frame n in sample frames: [Start(n), Start(n + 1)). The
// frame rate is taken as the exact ratio it stands for (29.97 as
// 30000/1001), so the sums do not drift from the picture over a long file.
class AudioClock {
 public:
  // factor A and rate R as the parser reports them (A * R / 8 units a
  // second), halving: the units are half as long. False for a frame rate
  // that is not above 0 or a rate that gives no audio.
  bool Set(int32_t factor, int32_t rate, double frame_rate, bool halving);
  int64_t Start(int64_t n) const;
  // The most sample frames one video frame gets.
  int32_t MaxPerFrame() const;
  int64_t numerator() const { return num_; }
  int64_t denominator() const { return den_; }

 private:
  int64_t num_ = 0;  // units a frame = num_ / den_
  int64_t den_ = 1;
};

// A frame rate as an exact ratio: rates within 0.002 of k * 1000 / 1001
// (29.97 as written, or 30000/1001 as computed) are those NTSC ratios,
// others are taken to the nearest 1/1000. False for a
// rate not above 0.
bool ExactFrameRate(double rate, int64_t* num, int64_t* den);

}  // namespace kiv::cutter
