/*
 * Scrolls a tall content area by moving the child controls themselves. Every scroll request ends
 * in ScrollTo, which limits the position, shifts the children and refreshes the bar. A child's Top
 * therefore already includes the scroll offset.
 */
#include "platform/forms/scroll_box.h"

#include <windowsx.h>

#include <algorithm>

namespace kiv::forms {

ScrollBox::ScrollBox(Component* owner) : Container(owner) { RegisterClassName("TKivScrollBox"); }

void ScrollBox::SetContentHeight(int height) {
  content_ = std::max(height, 0);
  UpdateBar();
  ScrollTo(position_);
}

void ScrollBox::UpdateBar() {
  if (!Handle()) return;
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL};
  si.nMin = 0;
  // The range is inclusive and the bar holds back one page, so content 500 in a client height of
  // 200 gives nMax 499 and a last position of 300, the same limit ScrollTo uses.
  si.nMax = std::max(content_ - 1, 0);
  si.nPage = static_cast<UINT>(std::max<LONG>(ClientRect().bottom, 0));
  si.nPos = position_;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void ScrollBox::ScrollTo(int position) {
  const int limit = std::max(content_ - static_cast<int>(ClientRect().bottom), 0);
  position = std::clamp(position, 0, limit);
  // Scrolling from 0 to 50 gives -50, which moves the children up.
  const int delta = position_ - position;
  position_ = position;
  if (delta)
    for (Control* c : Children()) c->SetTop(c->Top() + delta);
  UpdateBar();
}

LRESULT ScrollBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  const int page = std::max<int>(ClientRect().bottom, 1);
  // A zero lp means the window's own bar, not a scroll bar control.
  if (msg == WM_VSCROLL && lp == 0) {
    SCROLLINFO si = {sizeof si, SIF_TRACKPOS};
    GetScrollInfo(Handle(), SB_VERT, &si);
    switch (LOWORD(wp)) {
      case SB_LINEUP: ScrollTo(position_ - 20); break;
      case SB_LINEDOWN: ScrollTo(position_ + 20); break;
      case SB_PAGEUP: ScrollTo(position_ - page); break;
      case SB_PAGEDOWN: ScrollTo(position_ + page); break;
      // nTrackPos carries the full position, where the message itself has only 16 bits.
      case SB_THUMBTRACK: case SB_THUMBPOSITION: ScrollTo(si.nTrackPos); break;
      case SB_TOP: ScrollTo(0); break;
      case SB_BOTTOM: ScrollTo(content_); break;
      default: break;
    }
    return 0;
  }
  if (msg == WM_MOUSEWHEEL) {
    // One wheel notch moves 40 pixels; turning away from the user scrolls up.
    ScrollTo(position_ - GET_WHEEL_DELTA_WPARAM(wp) * 40 / WHEEL_DELTA);
    return 0;
  }
  const LRESULT r = Container::WndProc(msg, wp, lp);
  if (msg == WM_SIZE) {
    UpdateBar();
    if (OnResize) OnResize(this);
  }
  return r;
}

}  // namespace kiv::forms
