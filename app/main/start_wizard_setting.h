// The configuration window's "Show actions window at startup" (its check box
// cbStartWizard, stored as "ShowStartWizard" in that window's placement key),
// as the main window reads it at start and writes it back after the start-up
// actions window closed with OK.
#ifndef KIV_APP_MAIN_START_WIZARD_SETTING_H
#define KIV_APP_MAIN_START_WIZARD_SETTING_H

namespace kiv::app {

bool StartWizardWanted();
void SetStartWizardWanted(bool on);

}  // namespace kiv::app

#endif
