// Text entry controls: a single-line Edit and an EditComboBox (a combo box
// whose text can be typed, its list kept sorted by the system).
// OnExit is raised when the control loses the focus, OnEnter when Enter is
// pressed in it.
#ifndef KIV_PLATFORM_FORMS_EDIT_H
#define KIV_PLATFORM_FORMS_EDIT_H

#include "platform/forms/control.h"

namespace kiv::forms {

class Edit : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "EDIT"; }
  DWORD Style() const override { return ES_AUTOHSCROLL | WS_TABSTOP | (read_only_ ? ES_READONLY : 0); }
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  void HandleCreated() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  std::string Text() const;
  void SetText(const std::string& text);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool r);
  std::function<void(Edit*)> OnExit, OnEnter;

 private:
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
