// A single-line text edit (the EDIT class). Masked, it shows every character
// as an asterisk.
#ifndef KIV_PLATFORM_FORMS_EDIT_H
#define KIV_PLATFORM_FORMS_EDIT_H

#include "platform/forms/control.h"

namespace kiv::forms {

class Edit : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "EDIT"; }
  DWORD Style() const override { return ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER; }
  void HandleCreated() override;
  // What the edit holds now, typed or set.
  std::string Text() const;
  void SetText(const std::string& text) { SetCaption(text); }
  // At most this many characters (0: the class's own limit).
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int n);
  char PasswordChar() const { return password_char_; }
  // A character other than 0 masks the text.
  void SetPasswordChar(char c);

 private:
  int max_length_ = 0;
  char password_char_ = 0;
};

}  // namespace kiv::forms

#endif
