// The channel window's grid: 7 columns of 20 x 20 numbered cells with grid
// lines, one selected cell, and dragging with the right mouse button from one
// cell onto another.
#ifndef KIV_APP_FORMS_CHANNEL_GRID_H
#define KIV_APP_FORMS_CHANNEL_GRID_H

#include <string>
#include <vector>

#include "app/forms/channel_cells.h"
#include "platform/forms/control.h"

namespace kiv::app {

class ChannelGrid : public forms::Container {
 public:
  static constexpr int kCellSize = 20;
  static constexpr int kDragDistance = 5;

  explicit ChannelGrid(forms::Component* owner);
  const char* WindowClass() const override { return "TKivChannelGrid"; }
  DWORD Style() const override { return WS_TABSTOP; }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  int RowCount() const { return rows_; }
  void SetRowCount(int rows);
  // Empties every cell.
  void ClearCells();
  void SetCellText(ChannelCell cell, const std::string& text);
  std::string CellText(ChannelCell cell) const;
  ChannelCell Selected() const { return selected_; }
  // Selects the cell without asking OnSelectCell.
  void SelectCellQuietly(ChannelCell cell);
  // Selects the cell as a click does: OnSelectCell may refuse it.
  bool SelectCell(ChannelCell cell);
  // The cell under a client point; column -1 when there is none.
  ChannelCell CellAt(int x, int y) const;
  // The cell's rectangle in client coordinates.
  RECT CellRect(ChannelCell cell) const;

  std::function<void(ChannelGrid*, ChannelCell cell, bool& allow)> OnSelectCell;
  // A right-button drag ended over another cell of this grid.
  std::function<void(ChannelGrid*, ChannelCell from, ChannelCell to)> OnDrop;

 protected:
  void PaintContents(HDC dc, const RECT& r) override;

 private:
  int rows_ = kChannelMinRows;
  std::vector<std::string> texts_;  // row by row
  ChannelCell selected_ = {0, 0};
  POINT drag_start_ = {0, 0};
  bool right_down_ = false, dragging_ = false;
};

}  // namespace kiv::app

#endif
