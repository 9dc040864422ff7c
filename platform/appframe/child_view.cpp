/*
 * Creates a child window that covers its parent and leaves its surface to the class background.
 */
#include "platform/appframe/child_view.h"

bool ChildView::CreateIn(HWND parent, UINT_PTR id, const char* class_name) {
  if (!Create(class_name, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
              reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), "", WS_CHILD | WS_VISIBLE,
              WS_EX_CLIENTEDGE, parent, id))
    return false;
  Fit();
  return true;
}

void ChildView::Fit() {
  RECT rc;
  HWND parent = GetParent(Handle());
  if (parent && GetClientRect(parent, &rc))
    MoveWindow(Handle(), 0, 0, rc.right - rc.left, rc.bottom - rc.top, FALSE);
}

LRESULT ChildView::OnPaint(WPARAM, LPARAM) {
  // The BeginPaint and EndPaint pair is needed even with nothing to draw: it validates the update
  // region, without which WM_PAINT would keep coming.
  PAINTSTRUCT ps;
  BeginPaint(Handle(), &ps);
  EndPaint(Handle(), &ps);
  return 0;
}

const FrameWindow::MessageMap* ChildView::GetMessageMap() const {
  static const MessageRow rows[] = {
      KIV_ON_MESSAGE(ChildView, WM_PAINT, OnPaint),
  };
  KIV_MESSAGE_MAP(rows);
}
