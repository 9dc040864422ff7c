#include "platform/forms/edit.h"

namespace kiv::forms {

namespace {
std::string WindowText(HWND h) {
  const int n = GetWindowTextLengthA(h);
  std::string text(n + 1, '\0');
  GetWindowTextA(h, text.data(), n + 1);
  text.resize(n);
  return text;
}
}  // namespace

// ---- Edit

void Edit::HandleCreated() {
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(CurrentPainter().FontHandle(GetFont())), 0);
  SetWindowTextA(Handle(), Caption().c_str());
}

LRESULT Edit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && wp == VK_RETURN && OnEnter) {
    OnEnter(this);
    return 0;
  }
  if (msg == WM_CHAR && wp == '\r') return 0;  // no beep
  return Control::WndProc(msg, wp, lp);
}

bool Edit::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
  if (msg != WM_COMMAND) return false;
  if (HIWORD(wp) == EN_KILLFOCUS && OnExit) OnExit(this);
  *result = 0;
  return true;
}

std::string Edit::Text() const { return Handle() ? WindowText(Handle()) : Caption(); }

void Edit::SetText(const std::string& text) {
  SetCaption(text);
  if (Handle()) SetWindowTextA(Handle(), text.c_str());
}

void Edit::SetReadOnly(bool r) {
  read_only_ = r;
  if (Handle()) SendMessageA(Handle(), EM_SETREADONLY, r, 0);
}

// ---- EditComboBox

void EditComboBox::HandleCreated() {
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(CurrentPainter().FontHandle(GetFont())), 0);
}

bool EditComboBox::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
  if (msg != WM_COMMAND) return false;
  if (HIWORD(wp) == CBN_SELCHANGE && OnChange) {
    // The edit part takes the chosen entry's text only after the notification.
    const int i = ItemIndex();
    if (i >= 0) SetWindowTextA(Handle(), Item(i).c_str());
    OnChange(this);
  }
  if (HIWORD(wp) == CBN_KILLFOCUS && OnExit) OnExit(this);
  *result = 0;
  return true;
}

int EditComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string EditComboBox::Item(int i) const {
  const LRESULT n = SendMessageA(Handle(), CB_GETLBTEXTLEN, i, 0);
  if (n == CB_ERR) return {};
  std::string text(size_t(n) + 1, '\0');
  SendMessageA(Handle(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

int EditComboBox::IndexOf(const std::string& text) const {
  // CB_FINDSTRINGEXACT ignores case; entries differing only in case are distinct here.
  for (int i = 0, n = Count(); i < n; ++i)
    if (Item(i) == text) return i;
  return -1;
}

int EditComboBox::AddUnique(const std::string& text) {
  const int i = IndexOf(text);
  if (i >= 0) return i;
  return static_cast<int>(SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void EditComboBox::Clear() { SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }

int EditComboBox::ItemIndex() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void EditComboBox::SetItemIndex(int i) {
  SendMessageA(Handle(), CB_SETCURSEL, i, 0);
  if (i < 0) SetWindowTextA(Handle(), "");
}

std::string EditComboBox::Text() const { return WindowText(Handle()); }

void EditComboBox::SetText(const std::string& text) { SetWindowTextA(Handle(), text.c_str()); }

}  // namespace kiv::forms
