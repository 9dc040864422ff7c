// The configuration window's theme switcher: a drop-down list of the theme
// files of one folder ("*.?skn") that makes the chosen one the current theme
// of every window. The main window stores and restores the theme itself.
#ifndef KIV_APP_FORMS_CONFIG_THEME_H
#define KIV_APP_FORMS_CONFIG_THEME_H

#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace kiv::app {

class TThemeSwitcher : public forms::ComboBox {
 public:
  explicit TThemeSwitcher(forms::Component* owner);
  // The folder whose theme files are listed (with or without the trailing
  // backslash); the list is read again at once.
  void SetInitialFolder(const std::string& folder);
  const std::string& InitialFolder() const { return folder_; }
  // Reads the folder again and selects the entry of the current theme.
  void Refresh();
  // The theme file of entry i.
  const std::string& FileOf(int i) const { return files_.at(i); }
  // Raised after the chosen theme was applied.
  std::function<void(TThemeSwitcher*)> OnThemeChange;

 private:
  void Chosen();
  std::string folder_;
  std::vector<std::string> files_;
  bool filling_ = false;
};

}  // namespace kiv::app

#endif
