/*
 * Builds the dialog from a layout table, then looks the controls up by name and attaches the
 * handlers. The modal result carries the outcome, set by a button or by a key in the edit field,
 * and the caller reads the text afterwards.
 */
#include "app/forms/category_name.h"

#include "app/components/globals.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Edit>, "eCategoryName", nullptr, 12, 14, 276, 22},
    {forms::Make<forms::Button>, "btnOk", nullptr, 126, 48, 78, 24, "OK"},
    {forms::Make<forms::Button>, "btnCancel", nullptr, 210, 48, 78, 24, "Cancel"},
};

}  // namespace

TfCategoryNameEdit::TfCategoryNameEdit(forms::Component* owner) : forms::Form(owner, "TfCategoryNameEdit") {
  SetName("fCategoryNameEdit");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  // Has to run before the Find calls, which look for the controls it creates; the names must match
  // the table.
  forms::BuildLayout(*this, kLayout);
  eCategoryName = Find<forms::Edit>("eCategoryName");
  btnOk = Find<forms::Button>("btnOk");
  btnCancel = Find<forms::Button>("btnCancel");
  btnOk->SetModalResult(forms::mrOk);
  btnCancel->SetModalResult(forms::mrCancel);
  eCategoryName->OnChange = [this](forms::Edit* e) { eCategoryNameChange(e); };
  // Enter takes the name, Esc drops it, as the dialog's default and cancel buttons.
  eCategoryName->OnKeyPress = [this](forms::Edit*, char& key) {
    // Tests the button so that Enter cannot accept an empty name.
    if (key == '\r' && btnOk->Enabled()) SetModalResult(forms::mrOk);
    if (key == 27) SetModalResult(forms::mrCancel);
    // Zeroing the key keeps the edit control from handling it as well.
    if (key == '\r' || key == 27) key = 0;
  };
  OnShow = [this](forms::Form* f) { FormShow(f); };
  SetClientSize(300, 84);
  Create();
  CenterOnScreen();
  ApplyLanguage();
}

void TfCategoryNameEdit::ApplyLanguage() {
  SetCaption(Localize(2400, "INPUT CATEGORY NAME"));
  // Replaces whatever has been typed, so a later call resets the name.
  eCategoryName->SetText(Localize(2401, "New Category"));
}

void TfCategoryNameEdit::FormShow(forms::Form*) {
  eCategoryName->SetFocus();
  eCategoryName->SelectAll();
}

void TfCategoryNameEdit::eCategoryNameChange(forms::Edit*) { btnOk->SetEnabled(!eCategoryName->Text().empty()); }

}  // namespace kiv::app
