// The start-up actions window: five things to begin with, each with an icon
// and a description. The main window performs the chosen one when the window
// closes with OK.
#ifndef KIV_APP_FORMS_START_ACTIONS_H
#define KIV_APP_FORMS_START_ACTIONS_H

#include "app/forms/windows.h"
#include "platform/forms/controls.h"

namespace kiv::app {

class TfKivStartActions : public forms::Form {
 public:
  // show_at_startup: the configuration's "Show actions window at startup".
  TfKivStartActions(forms::Component* owner, bool show_at_startup);
  ~TfKivStartActions() override;

  void ApplyLanguage();
  // The chosen action's index (-1 for none) and the box's state, read after OK.
  int SelectedAction() const { return lbActions->ItemIndex(); }
  bool ShowAtStartup() const { return cbStartWizard->Checked(); }
  const std::string& Description(int i) const { return descriptions_.at(i); }

  forms::Label *lGreetingMessage, *lDescription;
  forms::ListBox* lbActions;
  forms::CheckBox* cbStartWizard;
  forms::Button *btnOk, *btnCancel;
  HIMAGELIST ImageList = nullptr;

 private:
  void ShowDescription();
  void DrawItem(forms::ListBox*, int index, HDC dc, const RECT& r, bool selected);
  std::vector<std::string> descriptions_;
};

}  // namespace kiv::app

#endif
