// The multi-channel view's wall of tiles: placement, size and the holder's height.
#include <gtest/gtest.h>

#include "app/forms/multi_view_tiles.h"

namespace kiv::app {
namespace {

// The column is index modulo columns and the row is index divided by columns. Index 9 in four
// columns is column 1, row 2: left 2 + 102 = 104, top 2 * 77 = 154. There is a gap left of the
// first column but none above the first row.
TEST(MultiViewTiles, PlacementInColumnsTwoPixelsApart) {
  struct Case {
    int index, columns;
    TileRect expected;
  } cases[] = {
      {0, 4, {2, 0, 100, 75}},
      {3, 4, {2 + 3 * 102, 0, 100, 75}},
      {4, 4, {2, 77, 100, 75}},
      {9, 4, {2 + 102, 2 * 77, 100, 75}},
      {5, 0, {2, 5 * 77, 100, 75}},  // no columns: one
  };
  for (const Case& c : cases) {
    const TileRect r = TilePlacement(c.index, 100, 75, c.columns);
    EXPECT_EQ(r.left, c.expected.left) << c.index;
    EXPECT_EQ(r.top, c.expected.top) << c.index;
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 75);
  }
}

// The widths fit four columns with 8 pixels of gaps: (433 - 8) / 4 = 106, and a holder of 4 would
// go negative but is held at 1. Heights round down, as in 200 * 576 / 1024 = 112.
TEST(MultiViewTiles, SizeKeepsTheVideosProportionsAndIsFourByThreeWhileItIsUnknown) {
  struct Case {
    const char* label;
    int holder, video_w, video_h;
    TileSize expected;
  } cases[] = {
      {"PAL", 433, 720, 576, {106, 84}},
      {"16:9", 810, 1024, 576, {200, 112}},
      {"no size reported yet", 433, 0, 0, {106, 79}},
      {"a height but no width", 433, 0, 576, {106, 79}},
      {"a holder narrower than the gaps", 4, 720, 576, {1, 0}},
  };
  for (const Case& c : cases) {
    const TileSize s = TileSizeFor(c.holder, c.video_w, c.video_h);
    EXPECT_EQ(s.width, c.expected.width) << c.label;
    EXPECT_EQ(s.height, c.expected.height) << c.label;
  }
}

// Rows are count / columns + 1, so 8 and 9 tiles both give 3 rows.
TEST(MultiViewTiles, TheHolderKeepsASpareRowAndAtLeastTheClientHeight) {
  EXPECT_EQ(HolderHeight(100, 75, 9, 4), 77 * 3);
  EXPECT_EQ(HolderHeight(100, 75, 8, 4), 77 * 3) << "one spare row";
  EXPECT_EQ(HolderHeight(300, 75, 0, 4), 300) << "nothing shown: the client height";
  // The last argument is added to the rows' height: 231 + 4 = 235.
  EXPECT_EQ(HolderHeight(100, 75, 9, 4, 4), 77 * 3 + 4);
}

}  // namespace
}  // namespace kiv::app
