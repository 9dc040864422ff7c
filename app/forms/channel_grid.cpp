/*
 * Draws the channel cells and turns mouse input into selections and drops. Texts lie in one
 * vector, row by row, indexed through ChannelOfCell, and its size always matches the row count. A
 * left click goes through CellAt and SelectCell, where the owner may refuse it; a right drag only
 * reports its two cells through OnDrop and moves nothing itself.
 */
#include "app/forms/channel_grid.h"

#include <windowsx.h>

namespace kiv::app {

ChannelGrid::ChannelGrid(forms::Component* owner) : forms::Container(owner) {
  RegisterClassName("TKivChannelGrid");
  texts_.resize(size_t(rows_) * kChannelColumns);
}

void ChannelGrid::SetRowCount(int rows) {
  rows_ = rows < 1 ? 1 : rows;
  // The column count is fixed, so texts in the remaining rows keep their cells; those in removed
  // rows are lost.
  texts_.resize(size_t(rows_) * kChannelColumns);
  if (selected_.row >= rows_) selected_ = {0, 0};
  Invalidate();
}

void ChannelGrid::ClearCells() {
  for (std::string& t : texts_) t.clear();
  Invalidate();
}

void ChannelGrid::SetCellText(ChannelCell cell, const std::string& text) {
  const int i = ChannelOfCell(cell);
  // ChannelOfCell does not know the row count, so the upper bound is checked here.
  if (i < 0 || i >= static_cast<int>(texts_.size())) return;
  texts_[i] = text;
  Invalidate();
}

std::string ChannelGrid::CellText(ChannelCell cell) const {
  const int i = ChannelOfCell(cell);
  return i >= 0 && i < static_cast<int>(texts_.size()) ? texts_[i] : std::string();
}

void ChannelGrid::SelectCellQuietly(ChannelCell cell) {
  if (cell.column < 0 || cell.column >= kChannelColumns || cell.row < 0 || cell.row >= rows_) return;
  selected_ = cell;
  Invalidate();
}

bool ChannelGrid::SelectCell(ChannelCell cell) {
  if (cell.column < 0 || cell.column >= kChannelColumns || cell.row < 0 || cell.row >= rows_) return false;
  bool allow = true;
  // With no handler set, allow stays true and the cell is selected.
  if (OnSelectCell) OnSelectCell(this, cell, allow);
  if (allow) SelectCellQuietly(cell);
  return allow;
}

RECT ChannelGrid::CellRect(ChannelCell cell) const {
  // One pixel more than the cell, for the grid line: column 2, row 1 starts at 43, 22.
  const int step = kCellSize + 1;
  const int left = 1 + cell.column * step, top = 1 + cell.row * step;
  return {left, top, left + kCellSize, top + kCellSize};
}

ChannelCell ChannelGrid::CellAt(int x, int y) const {
  const int step = kCellSize + 1;
  // Needed because integer division rounds toward zero: x = 0 would otherwise give column 0. The
  // line right of or below a cell counts as part of that cell.
  if (x < 1 || y < 1) return {-1, -1};
  const ChannelCell cell = {(x - 1) / step, (y - 1) / step};
  if (cell.column >= kChannelColumns || cell.row >= rows_) return {-1, -1};
  return cell;
}

void ChannelGrid::PaintContents(HDC dc, const RECT& r) {
  forms::CurrentPainter().FillBackground(*this, dc, r);
  const int step = kCellSize + 1;
  const int width = kChannelColumns * step + 1, height = rows_ * step + 1;
  HBRUSH lines = CreateSolidBrush(RGB(128, 128, 128));
  RECT all = {0, 0, width, height};
  // Fills the whole grid in the line colour; the cells painted over it leave one-pixel gaps, which
  // are the lines.
  FillRect(dc, &all, lines);
  DeleteObject(lines);
  HBRUSH cell_brush = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH selected_brush = CreateSolidBrush(RGB(40, 80, 160));
  HGDIOBJ old_font = SelectObject(dc, forms::CurrentPainter().FontHandle(GetFont()));
  SetBkMode(dc, TRANSPARENT);
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < kChannelColumns; ++column) {
      const ChannelCell cell = {column, row};
      RECT c = CellRect(cell);
      const bool selected = cell == selected_;
      FillRect(dc, &c, selected ? selected_brush : cell_brush);
      const std::string& text = texts_[size_t(ChannelOfCell(cell))];
      if (text.empty()) continue;
      SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
      DrawTextA(dc, text.c_str(), -1, &c, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  SelectObject(dc, old_font);
  DeleteObject(cell_brush);
  DeleteObject(selected_brush);
}

LRESULT ChannelGrid::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      SetFocus(Handle());
      const ChannelCell cell = CellAt(x, y);
      if (cell.column >= 0) SelectCell(cell);
      return 0;
    }
    case WM_RBUTTONDOWN:
      // Brings the button's release here even when it happens outside the grid.
      SetCapture(Handle());
      drag_start_ = {x, y};
      right_down_ = true;
      dragging_ = false;
      return 0;
    case WM_MOUSEMOVE:
      // Movement under 5 pixels in both directions stays a plain right click.
      if (right_down_ && !dragging_ && (abs(x - drag_start_.x) >= kDragDistance || abs(y - drag_start_.y) >= kDragDistance))
        dragging_ = true;
      if (dragging_) SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
      break;
    case WM_RBUTTONUP: {
      // Saved first, because ReleaseCapture sends WM_CAPTURECHANGED, which clears the flags.
      const bool drop = dragging_;
      right_down_ = dragging_ = false;
      if (GetCapture() == Handle()) ReleaseCapture();
      if (drop) {
        const ChannelCell from = CellAt(drag_start_.x, drag_start_.y), to = CellAt(x, y);
        // Either end may lie outside the cells, where CellAt gives column -1; such a drag is
        // dropped silently.
        if (from.column >= 0 && to.column >= 0 && OnDrop) OnDrop(this, from, to);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window abandons the drag.
      right_down_ = dragging_ = false;
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
  }
  return forms::Container::WndProc(msg, wp, lp);
}

}  // namespace kiv::app
