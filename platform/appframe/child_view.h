// ChildView: a plain child window that fills its parent's client area and
// paints nothing. Its owner offers it commands first (OfferCommand).
#ifndef KIV_APPFRAME_CHILD_VIEW_H
#define KIV_APPFRAME_CHILD_VIEW_H

#include "platform/appframe/frame_window.h"

class ChildView : public FrameWindow {
 public:
  ChildView() : FrameWindow(false) {}

  // Visible child with the given id, class style CS_DBLCLKS | CS_HREDRAW |
  // CS_VREDRAW, arrow cursor, window-colour background, WS_EX_CLIENTEDGE.
  bool CreateIn(HWND parent, UINT_PTR id, const char* class_name);

  // Whether the view handles the command itself; it handles none.
  virtual bool OfferCommand(WPARAM wp, LPARAM lp) { return false; }

  // Sizes the view to the parent's client area.
  void Fit();

 protected:
  const MessageMap* GetMessageMap() const override;
  LRESULT OnPaint(WPARAM, LPARAM);
};

#endif
