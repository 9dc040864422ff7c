/*
 * Turns a cut list into sorted, merged stretches, answers which frames remain, and assigns audio
 * to frames with integer ratios. Build resets the position that Keeps moves forward, so a second
 * pass over the frames needs a new Build. KeptBelow does not use that position and can be called
 * at any time.
 */
#include "cut_plan.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kiv::cutter {

bool CutPlan::Build(const engine::CutRangeList& list) {
  ranges_.clear();
  at_ = 0;
  try {
    ranges_.reserve(size_t(list.Count()));
    engine::CutRangeList::Position pos = list.GetHeadPosition();
    while (pos) ranges_.push_back(list.GetNext(&pos));
  } catch (const std::bad_alloc&) {
    ranges_.clear();
    return false;
  }
  std::sort(ranges_.begin(), ranges_.end(),
            [](const engine::CutRange& a, const engine::CutRange& b) { return a.start < b.start; });
  // Merge overlapping and touching items.
  size_t out = 0;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    // Both ends are inclusive, so 10-19 and 20-29 touch and become 10-29.
    if (out > 0 && ranges_[i].start <= ranges_[out - 1].end + 1) {
      ranges_[out - 1].end = std::max(ranges_[out - 1].end, ranges_[i].end);
    } else {
      ranges_[out++] = ranges_[i];
    }
  }
  ranges_.resize(out);
  return true;
}

bool CutPlan::Keeps(int64_t n) {
  while (at_ < ranges_.size() && n > ranges_[at_].end) ++at_;
  return at_ >= ranges_.size() || n < ranges_[at_].start;
}

int64_t CutPlan::KeptBelow(int64_t frames) const {
  int64_t kept = frames > 0 ? frames : 0;
  for (const engine::CutRange& r : ranges_) {
    // Clipped to the frames asked about: of 100 frames, a cut of 90-120 removes 90-99 and leaves
    // 90.
    const int64_t lo = std::max<int64_t>(r.start, 0), hi = std::min<int64_t>(r.end, frames - 1);
    if (hi >= lo) kept -= hi - lo + 1;
  }
  return kept;
}

bool ExactFrameRate(double rate, int64_t* num, int64_t* den) {
  if (!(rate > 0) || !std::isfinite(rate) || rate > 1e6) return false;
  // 29.97 gives k = 30, and 30000/1001 is close enough. 25 also gives k = 25, but 24.975 is too
  // far off, so it becomes 25000/1000.
  const double k = std::round(rate * 1001.0 / 1000.0);
  if (k >= 1 && std::fabs(k * 1000.0 / 1001.0 - rate) < 0.002) {
    *num = int64_t(k) * 1000;
    *den = 1001;
    return true;
  }
  const int64_t m = int64_t(std::llround(rate * 1000.0));
  if (m <= 0) return false;
  *num = m;
  *den = 1000;
  return true;
}

bool AudioClock::Set(int32_t factor, int32_t rate, double frame_rate, bool halving) {
  int64_t fn = 0, fd = 1;
  if (!ExactFrameRate(frame_rate, &fn, &fd)) return false;
  // units a second = A * R / 8 (/ 2 halved); a frame = that * fd / fn.
  const int64_t a = int64_t(uint32_t(factor) * uint64_t(uint32_t(rate)) & 0xffffffffu);
  if (a <= 0) return false;
  num_ = a * fd;
  den_ = 8 * fn * (halving ? 2 : 1);
  return true;
}

int64_t AudioClock::Start(int64_t n) const {
  // n * num_ stays far inside 64 bits for any frame count a file can hold.
  return n * num_ / den_;
}

// Rounded up, because a frame can get one unit more than the whole part of the ratio.
int32_t AudioClock::MaxPerFrame() const { return int32_t((num_ + den_ - 1) / den_); }

}  // namespace kiv::cutter
