// The process-wide list of languages and the current one. Entry 0 is the
// built-in English (the default texts callers pass); entries 1..n are the
// ".loc" files of the languages folder that could be opened, sorted by file
// name without regard to case, so every process that reads the folder gets
// the same indexes. The current index is stored as "Locale" in section
// "Settings" of common.ini. Not locked: the client changes the language or
// reloads the list at start-up or while no unit runs.
#ifndef KIV_ENGINE_CORE_LANGUAGE_MANAGER_H
#define KIV_ENGINE_CORE_LANGUAGE_MANAGER_H

#include <memory>
#include <string>
#include <vector>

#include "kivtypes.h"
#include "language_file.h"

namespace kiv {

class LanguageManager {
 public:
  LanguageManager();
  // Writes NotFound entries into the language files and a changed current
  // index into common.ini.
  virtual ~LanguageManager();

  // Keeps the folder (without trailing backslashes) and the common.ini path,
  // then Enumerate. S_OK.
  virtual HRESULT Load(const std::string& folder, const std::string& common_ini);
  // Rebuilds the list (saving the old files first) and reads the current index
  // from common.ini: an index of the list, else English. S_OK.
  virtual HRESULT Enumerate();
  // Load, then select the language whose locale name equals common.ini's
  // "Locale" text (from index 0, "English", up); that match wins over the
  // numeric reading.
  HRESULT LoadHostLanguages(const std::string& folder, const std::string& common_ini);

  // 1 + the number of language files (0 before the first Load).
  int Count() const;
  // "English" for 0, the file's locale name for 1..n, "" otherwise.
  std::string GetLocaleName(int index) const;
  // The current language's help file; "" while English is current.
  std::string GetHelpFile() const;
  // The default while English is current, else the current file's text.
  std::string GetText(int id, const std::string& def);
  // 0 selects English, 1..n that language; any other index changes nothing.
  // S_OK.
  HRESULT SetCurrent(int index);
  int current() const { return current_; }
  int remembered() const { return remembered_; }

  // Saves NotFound entries and a changed index now (what the destructor does).
  void Flush();

 private:
  void Clear();

  int current_ = 0;
  int remembered_ = 0;
  bool loaded_ = false;
  std::vector<std::unique_ptr<LanguageFile>> files_;  // entry 0 of the list is English
  std::string folder_;
  std::string common_ini_;
};

// The one manager of the process, destroyed when the library unloads.
LanguageManager& GetLanguageManager();

// The text of message `id` in the current language, or `def`.
std::string LocalizedText(int id, const std::string& def);

}  // namespace kiv

#endif
