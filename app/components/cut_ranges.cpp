#include "app/components/cut_ranges.h"

#include <algorithm>

namespace kiv::app {

CutAddResult CutRanges::Add(CutRange r) {
  if (r.start > r.end) std::swap(r.start, r.end);
  CutAddResult result;
  // Ranges meeting r: they overlap it or lie next to it without a gap.
  for (int i = 0; i < Count(); ++i) {
    const CutRange& c = ranges_[i];
    bool apart = static_cast<int64_t>(c.end) + 1 < r.start || static_cast<int64_t>(r.end) + 1 < c.start;
    if (apart) continue;
    r.start = std::min(r.start, c.start);
    r.end = std::max(r.end, c.end);
    result.absorbed.push_back(i);
  }
  for (auto it = result.absorbed.rbegin(); it != result.absorbed.rend(); ++it) ranges_.erase(ranges_.begin() + *it);
  auto at = std::upper_bound(ranges_.begin(), ranges_.end(), r.start,
                             [](int s, const CutRange& c) { return s < c.start; });
  auto placed = ranges_.insert(at, r);
  result.index = static_cast<int>(placed - ranges_.begin());
  return result;
}

void CutRanges::RemoveAt(int index) {
  if (index >= 0 && index < Count()) ranges_.erase(ranges_.begin() + index);
}

int64_t CutRanges::TotalLength() const {
  int64_t total = 0;
  for (const CutRange& r : ranges_) total += static_cast<int64_t>(r.end) - r.start + 1;
  return total;
}

bool CutRanges::IsFree(int frame) const {
  for (const CutRange& r : ranges_)
    if (r.start <= frame && frame <= r.end) return false;
  return true;
}

int CutRanges::PreviousBoundary(int frame) const {
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it) {
    if (it->end < frame) return it->end;
    if (it->start < frame) return it->start;
  }
  return frame;
}

int CutRanges::NextBoundary(int frame) const {
  for (const CutRange& r : ranges_) {
    if (r.start > frame) return r.start;
    if (r.end > frame) return r.end;
  }
  return frame;
}

int FramePosToX(int frame, int width, int frames) {
  if (frames <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(frame) * width / frames);
}

BarPlace RangeBar(const CutRange& r, int width, int frames, bool adding) {
  BarPlace p;
  if (frames <= 0) return p;
  p.left = FramePosToX(r.start, width, frames);
  p.width = static_cast<int>((static_cast<int64_t>(r.end) - r.start) * width / frames);
  if (adding && p.width <= 0) p.width = 2;
  return p;
}

}  // namespace kiv::app
