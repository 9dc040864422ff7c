// The channel grid's cell mapping and the kHz display of frequencies.
#include <gtest/gtest.h>

#include "app/forms/channel_cells.h"

namespace kiv::app {
namespace {

// Channels fill seven columns row by row, so the row count is the channel count over 7 rounded up,
// and at least 4: 28 channels still fit in 4 rows, 29 need a fifth. A zero or negative count gives
// the minimum too.
TEST(ChannelCells, RowsCellsAndNumbers) {
  struct Case {
    int count, rows;
  } rows[] = {{0, 4}, {-3, 4}, {1, 4}, {15, 4}, {28, 4}, {29, 5}, {35, 5}, {36, 6}};
  for (const Case& c : rows) EXPECT_EQ(ChannelGridRows(c.count), c.rows) << c.count << " channels";

  // A cell is written column first, and index = row * 7 + column: 99 is row 14, column 1.
  struct Cell {
    int index;
    ChannelCell cell;
  } cells[] = {{0, {0, 0}}, {6, {6, 0}}, {7, {0, 1}}, {14, {0, 2}}, {20, {6, 2}}, {99, {1, 14}}};
  for (const Cell& c : cells) {
    EXPECT_EQ(CellOfChannel(c.index), c.cell) << "channel " << c.index + 1;
    EXPECT_EQ(ChannelOfCell(c.cell), c.index) << "channel " << c.index + 1;
  }
  // Plain arithmetic would turn this cell into index 7, which belongs to {0, 1}.
  EXPECT_EQ(ChannelOfCell({7, 0}), -1) << "beyond the 7 columns";
  EXPECT_EQ(ChannelOfCell({-1, 2}), -1);
  EXPECT_EQ(ChannelOfCell({0, -1}), -1);
}

TEST(ChannelCells, FrequenciesAreShownAndTypedInKilohertz) {
  struct Case {
    const char* label;
    int stored, shown;
  } shown[] = {{"channel number", 12, 12}, {"1000 stays", 1000, 1000}, {"Hz to kHz", 175250000, 175250},
               {"truncated", 203250999, 203250}};
  for (const Case& c : shown) EXPECT_EQ(ShownChannelValue(c.stored), c.shown) << c.label;
  // The first argument is the channel type; only type 2 is scaled by 1000.
  EXPECT_EQ(StoredChannelValue(2, 175250), 175250000);
  EXPECT_EQ(StoredChannelValue(0, 12), 12);
  EXPECT_EQ(StoredChannelValue(1, 40), 40);
}

}  // namespace
}  // namespace kiv::app
