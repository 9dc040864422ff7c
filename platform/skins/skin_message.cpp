#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::skins {
namespace {

struct BoxButton {
  const char* name;
  const char* caption;
  int result;
};

// The skinned box: the text above a centred row of buttons; returns the
// modal result of the one pressed.
int RunBox(forms::Form* owner, const char* name, const std::string& text, const std::string& caption, int width,
           const std::vector<BoxButton>& buttons, LPCSTR icon = nullptr) {
  forms::Form dlg(owner, "TKivSkinMessage");
  dlg.SetName(name);
  new SkinForm(&dlg, "Dialog");
  dlg.SetBorderStyle(forms::BorderStyle::kDialog);
  dlg.SetMinimizeBox(false);
  dlg.SetCaption(caption);
  const int text_left = icon ? 56 : 12;
  std::vector<forms::ControlDef> layout = {
      {forms::Make<forms::Label>, "lText", nullptr, text_left, 12, width - text_left - 12, 56, "", 0, forms::kWordWrap}};
  if (icon) layout.push_back({forms::Make<forms::Panel>, "pIcon", nullptr, 12, 12, 32, 32, "", 0, 0, "Dialog"});
  const int row = static_cast<int>(buttons.size()) * 84 - 8;
  for (size_t i = 0; i < buttons.size(); ++i)
    layout.push_back({forms::Make<forms::Button>, buttons[i].name, nullptr, (width - row) / 2 + static_cast<int>(i) * 84,
                      76, 76, 24, buttons[i].caption});
  forms::BuildLayout(dlg, layout.data(), layout.size());
  dlg.Find<forms::Label>("lText")->SetCaption(text);
  if (icon) {
    HICON h = LoadIconA(nullptr, icon);
    dlg.Find<forms::Panel>("pIcon")->OnPaint = [h](forms::Control*, HDC dc, const RECT&) {
      if (h) DrawIconEx(dc, 0, 0, h, 32, 32, 0, nullptr, DI_NORMAL);
    };
  }
  for (const BoxButton& b : buttons) dlg.Find<forms::Button>(b.name)->SetModalResult(b.result);
  dlg.SetClientSize(width, 110);
  dlg.CenterOnScreen();
  return dlg.ShowModal();
}

}  // namespace

int SkinMessage(forms::Form* owner, const std::string& text, const std::string& caption,
                bool with_cancel, LPCSTR icon) {
  std::vector<BoxButton> buttons = {{"btnOk", "OK", forms::mrOk}};
  if (with_cancel) buttons.push_back({"btnCancel", "Cancel", forms::mrCancel});
  return RunBox(owner, "SkinMessageDialog", text, caption, icon ? 360 : 320, buttons, icon);
}

bool SkinQuestion(forms::Form* owner, const std::string& text, const std::string& caption) {
  return RunBox(owner, "SkinQuestionDialog", text, caption, 380,
                {{"btnYes", "Yes", IDYES}, {"btnNo", "No", IDNO}}, IDI_QUESTION) == IDYES;
}

}  // namespace kiv::skins
