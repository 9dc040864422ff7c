// The main window's start-up actions and its way into the disc-authoring
// wizard: the authoring button and action, the start-up actions window shown
// at start when the user wants it, and what each of its actions does.
#include "app/components/form_utils.h"
#include "app/forms/author.h"
#include "app/forms/config.h"
#include "app/forms/start_actions.h"
#include "app/main/main_window.h"

namespace kiv::app {

void TfKivMain::BindAuthoringControls() {
  aWindowsControlCallAuthorWizard =
      forms::MakeAction(this, "aWindowsControlCallAuthorWizard", "Author", "WindowsControl",
                        [this](forms::Action*) { ShowAuthorWizard(this); });
  C<forms::SpeedButton>("sbDvdAuthor")->OnClick = [this](forms::Control*) { sbDvdAuthorClick(); };
}

void TfKivMain::sbDvdAuthorClick() {
  EndFullScreen();
  aWindowsControlCallAuthorWizard->Execute();
}

void TfKivMain::PerformStartAction(int action) {
  if (PerformAuthoringStartAction(this, action)) return;
  auto click = [this](const char* name) {
    auto* b = C<forms::SpeedButton>(name);
    if (b->Enabled()) b->Click();
  };
  switch (action) {
    case 0: PressSpeedButton(C<forms::SpeedButton>("sbRecorderToggle"), true); break;
    case 1:
      PressSpeedButton(C<forms::SpeedButton>("sbPlayerToggle"), true);
      click("sbPlayListToggle");
      break;
    case 2: click("sbFilmArchive"); break;
    case 3: click("sbEPG"); break;
    default: break;
  }
}

bool TfKivMain::RunStartActions(bool& show_at_startup) {
  TfKivStartActions actions(this, show_at_startup);
  if (actions.ShowModal() != forms::mrOk) return false;
  show_at_startup = actions.ShowAtStartup();
  PerformStartAction(actions.SelectedAction());
  return true;
}

bool TfKivMain::OfferStartActions() {
  // The configuration window's box says whether they are wanted; it stores
  // the box itself.
  if (!fKivRearWall) return false;
  bool show = fKivRearWall->cbStartWizard->Checked();
  if (!show) return false;
  bool confirmed = RunStartActions(show);
  if (confirmed) fKivRearWall->cbStartWizard->SetChecked(show);
  return confirmed;
}

}  // namespace kiv::app
