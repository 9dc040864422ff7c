// A container with a vertical scroll bar over content taller than itself:
// the owner says how high the content is (SetContentHeight) and places its
// children at Top = -Position(); scrolling moves every child.
#ifndef KIV_PLATFORM_FORMS_SCROLL_BOX_H
#define KIV_PLATFORM_FORMS_SCROLL_BOX_H

#include <functional>

#include "platform/forms/control.h"

namespace kiv::forms {

class ScrollBox : public Container {
 public:
  explicit ScrollBox(Component* owner);
  const char* WindowClass() const override { return "TKivScrollBox"; }
  DWORD Style() const override { return WS_CLIPCHILDREN | WS_VSCROLL; }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void HandleCreated() override { UpdateBar(); }

  void SetContentHeight(int height);
  int ContentHeight() const { return content_; }
  // How far the content is scrolled up (0 .. content height - client height).
  int Position() const { return position_; }
  void ScrollTo(int position);
  // After the box's size changed (its children already realigned).
  std::function<void(ScrollBox*)> OnResize;

 private:
  void UpdateBar();
  int content_ = 0, position_ = 0;
};

}  // namespace kiv::forms

#endif
