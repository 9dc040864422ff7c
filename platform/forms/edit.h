// Text entry controls: a single-line Edit and an EditComboBox (a combo box
// whose text can be typed, its list kept sorted by the system).
#ifndef KIV_PLATFORM_FORMS_EDIT_H
#define KIV_PLATFORM_FORMS_EDIT_H

#include "platform/forms/control.h"

namespace kiv::forms {

// One-line edit. OnKeyPress sees typed characters (Enter is '\r', Esc 27)
// and may set the key to 0 to swallow it; OnEnter is raised when Enter is
// pressed, OnChange on every change of the text, OnExit when the edit loses
// the focus. With a password character every character shows as that one.
class Edit : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "EDIT"; }
  DWORD Style() const override { return ES_AUTOHSCROLL | WS_TABSTOP | (read_only_ ? ES_READONLY : 0); }
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  void HandleCreated() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  // What the edit holds now, typed or set.
  std::string Text() const;
  void SetText(const std::string& text);
  // At most this many characters (0: the class's own limit).
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int n);
  char PasswordChar() const { return password_char_; }
  // A character other than 0 masks the text.
  void SetPasswordChar(char c);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool r);
  void SelectAll();
  void SetFocus();
  std::function<void(Edit*)> OnChange, OnExit, OnEnter;
  std::function<void(Edit*, char& key)> OnKeyPress;

 private:
  int max_length_ = 0;
  char password_char_ = 0;
  bool read_only_ = false;
};

class EditComboBox : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "COMBOBOX"; }
  DWORD Style() const override {
    return CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
  }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  int Count() const;
  std::string Item(int i) const;
  // Adds text unless an entry of exactly that text exists; its index either way.
  int AddUnique(const std::string& text);
  // Index of the entry of exactly that text, or -1.
  int IndexOf(const std::string& text) const;
  void Clear();
  int ItemIndex() const;
  // Selects entry i (-1: none and an empty text); raises no event.
  void SetItemIndex(int i);
  std::string Text() const;
  void SetText(const std::string& text);
  // A selection from the list; OnExit on leaving the control.
  std::function<void(EditComboBox*)> OnChange, OnExit;
};

}  // namespace kiv::forms

#endif
