// A list of check boxes, one row each, any number checked: a plain panel
// holding one CheckBox per item (named after the list, "Item" and the row).
#ifndef KIV_PLATFORM_FORMS_CHECK_LIST_H
#define KIV_PLATFORM_FORMS_CHECK_LIST_H

#include "platform/forms/controls.h"

namespace kiv::forms {

class CheckList : public Panel {
 public:
  explicit CheckList(Component* owner) : Panel(owner) {}
  void SetItems(const std::vector<std::string>& items);
  int Count() const { return static_cast<int>(boxes_.size()); }
  CheckBox* Box(int i) const { return boxes_.at(i); }
  bool Checked(int i) const { return boxes_.at(i)->Checked(); }
  void SetChecked(int i, bool on) { boxes_.at(i)->SetChecked(on); }
  void SetBounds(int left, int top, int width, int height) override;
  // Rows side by side in this many columns (1: one row under the other).
  void SetColumns(int n) { columns_ = n > 0 ? n : 1; Place(); }

 private:
  void Place();
  std::vector<CheckBox*> boxes_, made_;
  int columns_ = 1;
};

}  // namespace kiv::forms

#endif
