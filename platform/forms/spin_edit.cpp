#include "platform/forms/spin_edit.h"

#include <windows.h>
#include <commctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/forms/component.h"

namespace kiv::forms {

namespace {
constexpr int kButtonsWidth = 16;
}

SpinEdit::SpinEdit(Component* owner) : Container(owner) {
  RegisterClassName("TKivSpinEdit");
  SetHeight(21);
}

void SpinEdit::HandleCreated() {
  HINSTANCE instance = Application::Instance().Instance_();
  edit_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", std::to_string(value_).c_str(),
                          WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, Handle(), nullptr, instance, nullptr);
  buttons_ = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 0, 0, 10, 10, Handle(),
                             nullptr, instance, nullptr);
  SendMessageA(buttons_, UDM_SETRANGE32, 0, 100);
  SendMessageA(buttons_, UDM_SETPOS32, 0, 50);
  SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentPainter().FontHandle(GetFont())), 0);
  EnableWindow(edit_, Enabled());
  EnableWindow(buttons_, Enabled());
  PlaceChildren();
}

void SpinEdit::PlaceChildren() {
  if (!edit_) return;
  RECT r = ClientRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(edit_, 0, 0, w > kButtonsWidth ? w - kButtonsWidth : w, h, TRUE);
  MoveWindow(buttons_, w > kButtonsWidth ? w - kButtonsWidth : 0, 0, kButtonsWidth, h, TRUE);
}

void SpinEdit::SetEnabled(bool e) {
  Container::SetEnabled(e);
  if (edit_) EnableWindow(edit_, e);
  if (buttons_) EnableWindow(buttons_, e);
}

void SpinEdit::SetRange(int min, int max) {
  min_ = min, max_ = max < min ? min : max;
  if (value_ < min_ || value_ > max_) value_ = value_ < min_ ? min_ : max_;
}

bool SpinEdit::ParseInt(const std::string& text, int* value) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  if (*s == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  while (*end == ' ') ++end;
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

std::string SpinEdit::Text() const {
  if (!edit_) return std::to_string(value_);
  const int n = GetWindowTextLengthA(edit_);
  std::string text(n + 1, '\0');
  GetWindowTextA(edit_, text.data(), n + 1);
  text.resize(n);
  return text;
}

void SpinEdit::SetText(const std::string& text) {
  if (edit_)
    SetWindowTextA(edit_, text.c_str());  // EN_CHANGE follows
  else {
    int v = 0;
    if (ParseInt(text, &v)) value_ = v;
  }
}

void SpinEdit::SetValue(int v) {
  v = v < min_ ? min_ : v > max_ ? max_ : v;
  if (edit_ && Text() == std::to_string(v)) {
    value_ = v;
    return;
  }
  SetText(std::to_string(v));
}

void SpinEdit::TextChanged() {
  if (restoring_) return;
  const std::string text = Text();
  bool allow = true;
  if (OnChanging) OnChanging(this, text, allow);
  int v = 0;
  if (allow) {
    if (ParseInt(text, &v)) value_ = v;
    return;
  }
  if (text.empty()) return;
  restoring_ = true;
  SetWindowTextA(edit_, std::to_string(value_).c_str());
  restoring_ = false;
}

void SpinEdit::Step(int delta) {
  const long long v = static_cast<long long>(value_) + static_cast<long long>(delta) * increment_;
  SetValue(v < min_ ? min_ : v > max_ ? max_ : static_cast<int>(v));
}

LRESULT SpinEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (edit_ && reinterpret_cast<HWND>(lp) == edit_) {
        if (HIWORD(wp) == EN_CHANGE) TextChanged();
        if (HIWORD(wp) == EN_KILLFOCUS && OnExit) OnExit(this);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(lp);
      if (buttons_ && n->hwndFrom == buttons_ && n->code == UDN_DELTAPOS) {
        // The range 0..100 makes up a positive step; the control's own position is left alone.
        Step(reinterpret_cast<const NMUPDOWN*>(lp)->iDelta);
        return 1;
      }
      break;
    }
    case WM_VSCROLL:
      if (buttons_ && reinterpret_cast<HWND>(lp) == buttons_) return 0;
      break;
    case WM_SIZE:
      PlaceChildren();
      break;
    case WM_SETFOCUS:
      if (edit_) SetFocus(edit_);
      return 0;
  }
  return Container::WndProc(msg, wp, lp);
}

}  // namespace kiv::forms
