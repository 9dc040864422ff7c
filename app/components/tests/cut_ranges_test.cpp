/*
 * Pins down how cut marks are stored and drawn. Ranges are inclusive frame pairs, held sorted and
 * disjoint, which the boundary search, the free-frame check and the length sum rely on. The tests
 * fill a list through Add, which merges and reports what it swallowed, then compare the queries or
 * the whole list with tables. The geometry test needs no list and checks how frames map to pixels.
 */
#include <gtest/gtest.h>

#include "app/components/cut_ranges.h"

namespace kiv::app {
namespace {

CutRanges Of(std::initializer_list<CutRange> rs) {
  CutRanges list;
  for (const CutRange& r : rs) list.Add(r);
  return list;
}

TEST(CutRanges, BoundariesAndFreeFrames) {
  CutRanges list = Of({{300, 400}, {100, 200}});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0), (CutRange{100, 200})) << "kept sorted by start";
  struct Row { int frame, previous, next; bool free; };
  const Row rows[] = {
      {350, 300, 400, false}, {300, 200, 400, false}, {100, 100, 200, false}, {150, 100, 200, false},
      {200, 100, 300, false}, {450, 400, 450, true},  {50, 50, 100, true},    {201, 200, 300, true},
      {299, 200, 300, true},  {400, 300, 400, false},
  };
  // Both searches are strict, so a frame on a boundary moves on to its neighbours: 300 gives 200
  // and 400. With no boundary left in that direction the frame itself comes back, as 450 does for
  // next.
  for (const Row& r : rows) {
    EXPECT_EQ(list.PreviousBoundary(r.frame), r.previous) << "previous from " << r.frame;
    EXPECT_EQ(list.NextBoundary(r.frame), r.next) << "next from " << r.frame;
    EXPECT_EQ(list.IsFree(r.frame), r.free) << "free " << r.frame;
  }
  // Both ends count, so each of the two ranges holds 101 frames.
  EXPECT_EQ(list.TotalLength(), 202);
  EXPECT_EQ(CutRanges().PreviousBoundary(7), 7);
  EXPECT_EQ(CutRanges().NextBoundary(7), 7);
}

TEST(CutRanges, OverlappingAndTouchingRangesMerge) {
  struct Row {
    const char* what;
    std::vector<CutRange> before;
    CutRange added;
    std::vector<CutRange> after;
    int index;
    std::vector<int> absorbed;
  };
  const Row rows[] = {
      {"apart", {{100, 200}}, {300, 400}, {{100, 200}, {300, 400}}, 1, {}},
      {"one-frame gap stays apart", {{100, 200}}, {202, 300}, {{100, 200}, {202, 300}}, 1, {}},
      {"touching after", {{100, 200}}, {201, 300}, {{100, 300}}, 0, {0}},
      {"touching before", {{100, 200}}, {50, 99}, {{50, 200}}, 0, {0}},
      {"overlapping", {{100, 200}}, {150, 250}, {{100, 250}}, 0, {0}},
      {"inside", {{100, 200}}, {120, 130}, {{100, 200}}, 0, {0}},
      {"covering two", {{100, 200}, {300, 400}, {600, 700}}, {150, 350}, {{100, 400}, {600, 700}}, 0, {0, 1}},
      {"bridging by touch", {{100, 200}, {300, 400}}, {201, 299}, {{100, 400}}, 0, {0, 1}},
      {"reversed", {{10, 20}}, {40, 30}, {{10, 20}, {30, 40}}, 1, {}},
      {"single frame", {}, {10, 10}, {{10, 10}}, 0, {}},
  };
  for (const Row& r : rows) {
    CutRanges list;
    for (const CutRange& c : r.before) list.Add(c);
    CutAddResult result = list.Add(r.added);
    EXPECT_EQ(list.Items(), r.after) << r.what;
    EXPECT_EQ(result.index, r.index) << r.what;
    // Absorbed holds indices from before the merge, while index is the place after it: "covering
    // two" absorbs 0 and 1 and ends up at 0.
    EXPECT_EQ(result.absorbed, r.absorbed) << r.what;
  }
  // The save check sums disjoint ranges: two overlapping marks of 600 frames
  // on a clip of 1,000 cover 800 frames, not 1,200.
  CutRanges overlap = Of({{0, 599}, {200, 799}});
  EXPECT_EQ(overlap.TotalLength(), 800);
}

TEST(CutRanges, Geometry) {
  EXPECT_EQ(FramePosToX(250, 500, 1000), 125);
  EXPECT_EQ(FramePosToX(1000, 500, 1000), 500);
  EXPECT_EQ(FramePosToX(5, 500, 0), 0) << "no frames: the left edge";
  BarPlace bar = RangeBar({100, 199}, 500, 1000, true);
  EXPECT_EQ(bar.left, 50);
  // The end frame itself is mapped, not the one after it: 199 lands on 99 after truncation, and 99
  // - 50 is 49.
  EXPECT_EQ(bar.width, 49);
  EXPECT_EQ(RangeBar({10, 10}, 500, 100000, true).width, 2) << "a new bar is at least visible";
  EXPECT_EQ(RangeBar({10, 10}, 500, 100000, false).width, 0) << "a re-layout has no minimum";
  // The product 2,000,000,000 * 1920 is 3.84e12, so it needs more than 32 bits before the
  // division.
  EXPECT_EQ(FramePosToX(2000000000, 1920, 2100000000), 1828) << "no overflow on long clips";
}

}  // namespace
}  // namespace kiv::app
