// The category-name dialog: asks for the name of a new film archive shelf.
// The owner shows it modally and reads eCategoryName's text only after OK.
#ifndef KIV_APP_FORMS_CATEGORY_NAME_H
#define KIV_APP_FORMS_CATEGORY_NAME_H

#include "platform/forms/edit.h"
#include "platform/forms/list_view.h"

namespace kiv::app {

class TfCategoryNameEdit : public forms::Form {
 public:
  explicit TfCategoryNameEdit(forms::Component* owner);
  void ApplyLanguage();
  void FormShow(forms::Form*);
  // OK is enabled exactly when the text is not empty (blanks count).
  void eCategoryNameChange(forms::Edit*);
  std::string CategoryName() const { return eCategoryName->Text(); }

  forms::Edit* eCategoryName;
  forms::Button *btnOk, *btnCancel;
};

}  // namespace kiv::app

#endif
