// The cut ranges of the film cutter's time line, on numbers only (portable):
// inclusive frame ranges kept sorted by their first frame and disjoint, the
// questions the cutter asks of them, and where a frame or a range lies on a
// strip of a given width.
#ifndef KIV_APP_COMPONENTS_CUT_RANGES_H
#define KIV_APP_COMPONENTS_CUT_RANGES_H

#include <cstdint>
#include <vector>

namespace kiv::app {

// Frames start to end, both removed by a cut (start <= end).
struct CutRange {
  int start = 0;
  int end = 0;
  bool operator==(const CutRange&) const = default;
};

// What an Add did: where the (possibly merged) range now sits, and which of
// the earlier ranges it swallowed (their indices before the add, ascending).
struct CutAddResult {
  int index = -1;
  std::vector<int> absorbed;
};

class CutRanges {
 public:
  // Adds r (start and end swapped when given the wrong way round). A range
  // that overlaps an existing one or touches it (ends one frame before it
  // starts, or starts one frame after it ends) is merged with it, so the
  // list stays disjoint and sorted by start.
  CutAddResult Add(CutRange r);
  void RemoveAt(int index);
  void Clear() { ranges_.clear(); }
  int Count() const { return static_cast<int>(ranges_.size()); }
  const CutRange& At(int index) const { return ranges_.at(index); }
  const std::vector<CutRange>& Items() const { return ranges_; }

  // Frames covered by all ranges: the sum of end - start + 1.
  int64_t TotalLength() const;
  // False when some range holds the frame.
  bool IsFree(int frame) const;
  // The nearest range boundary before the frame: scanning from the last
  // range, the first whose end is below the frame gives its end, one whose
  // start is below it gives its start; the frame itself when none does.
  int PreviousBoundary(int frame) const;
  // The nearest boundary after the frame, scanning from the first range: a
  // start above it, else an end above it; the frame itself when none.
  int NextBoundary(int frame) const;

 private:
  std::vector<CutRange> ranges_;
};

// x of frame f on a strip width pixels wide standing for frames frames:
// f * width div frames; 0 while frames is 0.
int FramePosToX(int frame, int width, int frames);

struct BarPlace {
  int left = 0;
  int width = 0;
};
// A range's bar: left at its start, width (end - start) * width div frames.
// When adding, a bar of no width (or less) gets 2 pixels; a re-layout keeps the
// computed width.
BarPlace RangeBar(const CutRange& r, int width, int frames, bool adding);

}  // namespace kiv::app

#endif
