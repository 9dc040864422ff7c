// A number edit with up and down arrows: an EDIT and an up-down control in a
// container of our own ("TKivSpinEdit"). The value is an integer kept within
// Min..Max; the arrows step it by Increment.
//
// Every change of the text, by the user or by code, raises OnChanging with
// the new text. Refusing it keeps the last accepted value: a non-empty text
// is put back at once, an empty one stays until the edit is left (so the user
// can type a new number). An accepted text that reads as an integer becomes
// the value. OnExit is raised when the edit loses the focus.
#ifndef KIV_PLATFORM_FORMS_SPIN_EDIT_H
#define KIV_PLATFORM_FORMS_SPIN_EDIT_H

#include "platform/forms/control.h"

namespace kiv::forms {

class SpinEdit : public Container {
 public:
  explicit SpinEdit(Component* owner);
  const char* WindowClass() const override { return "TKivSpinEdit"; }
  DWORD Style() const override { return WS_CLIPCHILDREN | WS_TABSTOP; }
  void HandleCreated() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void SetEnabled(bool e) override;

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Increment() const { return increment_; }
  void SetRange(int min, int max);
  void SetIncrement(int step) { increment_ = step > 0 ? step : 1; }
  // The last accepted value.
  int Value() const { return value_; }
  // Shows v (kept within Min..Max) as the text; OnChanging decides as for the user's typing.
  void SetValue(int v);
  std::string Text() const;
  // As if typed: replaces the edit's text.
  void SetText(const std::string& text);
  HWND EditHandle() const { return edit_; }
  HWND ButtonsHandle() const { return buttons_; }
  // Text to integer: false when it is not one (empty, letters, out of range).
  static bool ParseInt(const std::string& text, int* value);

  std::function<void(SpinEdit*, const std::string& text, bool& allow)> OnChanging;
  std::function<void(SpinEdit*)> OnExit;

 private:
  void TextChanged();
  void Step(int delta);
  void PlaceChildren();
  HWND edit_ = nullptr, buttons_ = nullptr;
  int min_ = 0, max_ = 100, increment_ = 1, value_ = 0;
  bool restoring_ = false;
};

}  // namespace kiv::forms

#endif
