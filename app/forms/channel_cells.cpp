/*
 * Plain integer arithmetic that maps channel numbers to grid cells and back, and stored values to
 * shown ones.
 */
#include "app/forms/channel_cells.h"

namespace kiv::app {

int ChannelGridRows(int count) {
  // Rounds up: 29 channels give 35 / 7 = 5 rows.
  const int rows = count > 0 ? (count + kChannelColumns - 1) / kChannelColumns : 0;
  return rows < kChannelMinRows ? kChannelMinRows : rows;
}

ChannelCell CellOfChannel(int index) { return {index % kChannelColumns, index / kChannelColumns}; }

int ChannelOfCell(ChannelCell cell) {
  if (cell.column < 0 || cell.column >= kChannelColumns || cell.row < 0) return -1;
  return cell.row * kChannelColumns + cell.column;
}

// Exactly 1000 is shown unchanged.
int ShownChannelValue(int stored) { return stored > 1000 ? stored / 1000 : stored; }

int StoredChannelValue(int type, int typed) { return type == 2 ? typed * 1000 : typed; }

}  // namespace kiv::app
