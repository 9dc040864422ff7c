/*
 * Fills a drop-down list with the names of a folder's themes and applies the one the user picks.
 * Refresh builds files_ and the list entries in the same order, so an entry's index is also its
 * file's index, and Chosen relies on that. The filling_ flag keeps changes made during a refill
 * from being taken for a choice.
 */
#include "app/forms/config_theme.h"

#include <fstream>
#include <iterator>

#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

// The theme's own name, or the file's name without folder and extension
// when the file cannot be read.
std::string ThemeNameOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  skins::Theme theme;
  if (in.good() || in.eof())
    if (skins::ParseTheme(text.data(), text.size(), &theme).error == skins::ThemeError::kNone && !theme.name.empty())
      return theme.name;
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace

TThemeSwitcher::TThemeSwitcher(forms::Component* owner) : forms::ComboBox(owner) {
  OnChange = [this](forms::ComboBox*) { Chosen(); };
}

void TThemeSwitcher::SetInitialFolder(const std::string& folder) {
  folder_ = folder;
  Refresh();
}

void TThemeSwitcher::Refresh() {
  filling_ = true;
  Clear();
  files_ = skins::ThemeFilesIn(folder_);
  const std::string current = skins::ThemeList::Instance().Current().name;
  int selected = -1;
  for (const std::string& f : files_) {
    const std::string name = ThemeNameOf(f);
    // Taken before Add, so Count is the index this entry is about to get.
    if (name == current) selected = Count();
    Add(name);
  }
  SetItemIndex(selected);
  filling_ = false;
}

void TThemeSwitcher::Chosen() {
  if (filling_ || ItemIndex() < 0) return;
  // OnThemeChange is raised only when the theme file was accepted.
  if (skins::ThemeList::Instance().SetCurrentFile(files_[size_t(ItemIndex())]) && OnThemeChange) OnThemeChange(this);
}

}  // namespace kiv::app
