/*
 * Handles the mouse for an area that drags its form, and the background switch of a label. A left
 * press stores the grab point and captures the mouse, moves then shift the form, and the release
 * ends both. Without a drag, moves are passed to the parent.
 */
#include "app/components/small_components.h"

namespace kiv::app {

TqoMoveForm::TqoMoveForm(forms::Component* owner) : forms::Control(owner) {
  SetBounds(0, 0, 100, 100);
  forms::Container::RegisterClassName("TqoMoveForm");
}

LRESULT TqoMoveForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  // The casts keep the sign: under capture the pointer can be left of or above the area, giving
  // negative coordinates.
  int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
  HWND parent = Parent() ? Parent()->Handle() : nullptr;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (msg == WM_LBUTTONDOWN) {
        dragging_ = true;
        SetCapture(Handle());
      }
      x_ = x, y_ = y;
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        // The area travels with its form, so the grab point stays valid in client coordinates and
        // must not be updated per move.
        if (forms::Form* f = ParentForm())
          f->SetBounds(f->Left() + x - x_, f->Top() + y - y_, f->Width(), f->Height());
        return 0;
      }
      if (parent) {
        POINT p = {x, y};
        MapWindowPoints(Handle(), parent, &p, 1);
        return SendMessageA(parent, msg, wp, MAKELPARAM(p.x, p.y));
      }
      return 0;
    case WM_LBUTTONUP:
      dragging_ = false;
      if (GetCapture() == Handle()) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (parent) {
        POINT p = {x, y};
        MapWindowPoints(Handle(), parent, &p, 1);
        SendMessageA(parent, msg, wp, MAKELPARAM(p.x, p.y));
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the region; without it Windows would keep sending WM_PAINT.
      BeginPaint(Handle(), &ps);  // nothing drawn at run time
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, so the picture beneath is not wiped.
      return 1;
    default:
      return forms::Control::WndProc(msg, wp, lp);
  }
}

void TTeSpecialLabel::SetDrawBackground(bool on) {
  if (on == draw_background_) return;
  draw_background_ = on;
  SetTransparent(!on);
  Invalidate();
}

void TTeSpecialLabel::PaintLabel(HDC dc, const RECT& r) {
  forms::CurrentPainter().DrawLabel(*this, dc, r, draw_background_);
}

}  // namespace kiv::app
