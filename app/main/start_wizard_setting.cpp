// A stand-in link to the configuration window's start-up check box, until
// the configuration window is linked here (then these two calls read and set
// its cbStartWizard, which it stores itself). Meanwhile they read and write
// the value that check box is stored as, in that window's placement key. A
// value never stored counts as off here, while the configuration window's
// own default is on: without the window a first start does not stop at the
// start-up actions.
#include "app/main/start_wizard_setting.h"

#include <windows.h>

#include "app/components/form_placement.h"
#include "app/components/frame_rules.h"

namespace kiv::app {
namespace {

constexpr const char* kCompany = "Brindlecast";
constexpr const char* kConfigurationForm = "fKivRearWall";
constexpr const char* kValue = "ShowStartWizard";

std::string ConfigurationKey() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return PlacementKeyPath(kCompany, path, kConfigurationForm);
}

}  // namespace

bool StartWizardWanted() {
  TRegistryEx reg;
  return reg.OpenKeyReadOnly(ConfigurationKey()) && ReadBoolDef(reg, kValue, false);
}

void SetStartWizardWanted(bool on) {
  TRegistryEx reg;
  if (reg.OpenKey(ConfigurationKey(), true)) reg.WriteInteger(kValue, on ? 1 : 0);
}

}  // namespace kiv::app
