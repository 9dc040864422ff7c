#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::skins {

int SkinMessage(forms::Form* owner, const std::string& text, const std::string& caption,
                bool with_cancel) {
  forms::Form dlg(owner, "TKivSkinMessage");
  dlg.SetName("SkinMessageDialog");
  new SkinForm(&dlg, "Dialog");
  dlg.SetBorderStyle(forms::BorderStyle::kDialog);
  dlg.SetMinimizeBox(false);
  dlg.SetCaption(caption);
  const forms::ControlDef layout[] = {
      {forms::Make<forms::Label>, "lText", nullptr, 12, 12, 296, 56, "", 0, forms::kWordWrap},
      {forms::Make<forms::Button>, "btnOk", nullptr, with_cancel ? 80 : 122, 76, 76, 24, "OK"},
      {forms::Make<forms::Button>, "btnCancel", nullptr, 164, 76, 76, 24, "Cancel", 0,
       with_cancel ? 0u : forms::kHidden},
  };
  forms::BuildLayout(dlg, layout);
  dlg.Find<forms::Label>("lText")->SetCaption(text);
  dlg.Find<forms::Button>("btnOk")->SetModalResult(forms::mrOk);
  dlg.Find<forms::Button>("btnCancel")->SetModalResult(forms::mrCancel);
  dlg.SetClientSize(320, 110);
  dlg.CenterOnScreen();
  return dlg.ShowModal();
}

bool SkinQuestion(forms::Form* owner, const std::string& text, const std::string& caption) {
  forms::Form dlg(owner, "TKivSkinMessage");
  dlg.SetName("SkinQuestionDialog");
  new SkinForm(&dlg, "Dialog");
  dlg.SetBorderStyle(forms::BorderStyle::kDialog);
  dlg.SetMinimizeBox(false);
  dlg.SetCaption(caption);
  const forms::ControlDef layout[] = {
      {forms::Make<forms::Label>, "lText", nullptr, 12, 12, 356, 56, "", 0, forms::kWordWrap},
      {forms::Make<forms::Button>, "btnYes", nullptr, 110, 76, 76, 24, "Yes"},
      {forms::Make<forms::Button>, "btnNo", nullptr, 194, 76, 76, 24, "No"},
  };
  forms::BuildLayout(dlg, layout);
  dlg.Find<forms::Label>("lText")->SetCaption(text);
  dlg.Find<forms::Button>("btnYes")->SetModalResult(IDYES);
  dlg.Find<forms::Button>("btnNo")->SetModalResult(IDNO);
  dlg.SetClientSize(380, 110);
  dlg.CenterOnScreen();
  return dlg.ShowModal() == IDYES;
}

}  // namespace kiv::skins
