/*
 * Keeps the length limit and mask character in fields, so both can be set before the window
 * exists; HandleCreated sends them once it does.
 */
#include "platform/forms/edit.h"

namespace kiv::forms {

void Edit::HandleCreated() {
  SendMessageA(Handle(), EM_LIMITTEXT, max_length_, 0);
  SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<BYTE>(password_char_), 0);
}

std::string Edit::Text() const {
  if (!Handle()) return Caption();
  int n = GetWindowTextLengthA(Handle());
  // The extra byte takes the terminator GetWindowTextA writes; resize then drops it.
  std::string s(n + 1, '\0');
  n = GetWindowTextA(Handle(), s.data(), n + 1);
  s.resize(n);
  return s;
}

void Edit::SetMaxLength(int n) {
  max_length_ = n;
  if (Handle()) SendMessageA(Handle(), EM_LIMITTEXT, n, 0);
}

void Edit::SetPasswordChar(char c) {
  password_char_ = c;
  if (Handle()) {
    SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<BYTE>(c), 0);
    Invalidate();
  }
}

}  // namespace kiv::forms
