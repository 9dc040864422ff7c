// Small components of the main program: pages that fill the whole control,
// display-only indicators, a transparent area that drags its window, and a
// label that can draw its text without a background.
#ifndef KIV_APP_COMPONENTS_SMALL_COMPONENTS_H
#define KIV_APP_COMPONENTS_SMALL_COMPONENTS_H

#include "platform/forms/controls.h"

namespace kiv::app {

// Pages (and, tabs hidden, the display area) cover the whole control.
class TKivPageControl : public forms::PageControl {
 public:
  using forms::PageControl::PageControl;
  RECT AdjustClientRect(RECT r) const override { return ClientRect(); }
};

// Display-only check box with a 15 x 48 box.
class TTeIndicator : public forms::CheckBox {
 public:
  using forms::CheckBox::CheckBox;
  SIZE GetBoxSize() const override { return {15, 48}; }
};

// Display-only radio button with a 48 x 48 box.
class TTeRadioIndicator : public forms::CheckBox {
 public:
  explicit TTeRadioIndicator(forms::Component* owner) : forms::CheckBox(owner) { SetRadio(true); }
  SIZE GetBoxSize() const override { return {48, 48}; }
};

// A transparent area over a picture: a left-button drag moves its form;
// mouse moves go to the parent while not dragging, double clicks always.
class TqoMoveForm : public forms::Control {
 public:
  explicit TqoMoveForm(forms::Component* owner);
  const char* WindowClass() const override { return "TqoMoveForm"; }
  DWORD ExStyle() const override { return WS_EX_TRANSPARENT; }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  bool Dragging() const { return dragging_; }
  POINT Remembered() const { return {x_, y_}; }

 private:
  bool dragging_ = false;
  int x_ = 0, y_ = 0;
};

// A skinned label whose background can be left out (DrawBackground false):
// then only the caption is drawn over what lies beneath.
class TTeSpecialLabel : public forms::Label {
 public:
  explicit TTeSpecialLabel(forms::Component* owner) : forms::Label(owner) { SetTransparent(true); }
  bool DrawBackground() const { return draw_background_; }
  void SetDrawBackground(bool on);
  void PaintLabel(HDC dc, const RECT& r) override;

 private:
  bool draw_background_ = false;
};

}  // namespace kiv::app

#endif
