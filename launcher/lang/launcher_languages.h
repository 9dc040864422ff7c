// CLauncherLanguages: the language files "*.loc" of the locales folder and the
// current one, chosen by "Locale" of section "Settings" in common.ini
// (0 = the built-in English texts, n = the n-th readable file in the order of
// the folder listing). Never changes the language, never writes common.ini.
#ifndef KIV_LAUNCHER_LANGUAGES_H
#define KIV_LAUNCHER_LANGUAGES_H

#include <memory>
#include <string>
#include <vector>

#include "kivtypes.h"
#include "launcher/lang/launcher_language_file.h"

class CLauncherLanguages {
 public:
  // Trailing backslashes (and slashes) of the folder are removed.
  CLauncherLanguages(const std::string& locales_folder, const std::string& common_ini_path);

  // Lists the language files and reads the current index; always S_OK.
  HRESULT Load();

  // The current language's text for the id, or the default (index 0 or an
  // index beyond the list).
  std::string Lookup(int id, const std::string& def);

  int CurrentIndex() const { return current_; }
  size_t Count() const { return languages_.size(); }  // entry 0 included

 private:
  int current_ = 0;
  int loaded_ = 0;
  std::vector<std::unique_ptr<CLauncherLanguageFile>> languages_;  // [0] empty
  std::string locales_folder_;
  std::string common_ini_path_;
};

#endif
