// One language: a ".loc" file, an ini file with section "SETUP" ("LocaleName",
// "HelpFile", "LocalizeSystemMessages") and section "DATA" whose keys are
// message ids as "%04d". Ids asked for and not found are recorded with their
// default text in section "NotFound" and written back when the file is saved.
#ifndef KIV_ENGINE_CORE_LANGUAGE_FILE_H
#define KIV_ENGINE_CORE_LANGUAGE_FILE_H

#include <memory>
#include <string>

#include "config_file.h"
#include "kivtypes.h"

namespace kiv {

class LanguageFile {
 public:
  explicit LanguageFile(const std::string& path);
  // Saves the file when NotFound entries were added.
  virtual ~LanguageFile();

  // Opens and reads the file and its SETUP values. E_FAIL when the file cannot
  // be read or its locale name is empty (then it is no language).
  virtual HRESULT Open();

  // The text of message `id`: the default for ids below 1000 unless the file
  // localizes system messages; otherwise DATA's value, or the default (then
  // recorded under NotFound) when it is missing or empty.
  std::string GetText(int id, const std::string& def);

  // Writes gathered NotFound entries; S_OK when there was nothing to write.
  HRESULT Save();

  const std::string& GetLocaleName() const { return locale_name_; }
  const std::string& GetHelpFile() const { return help_file_; }
  const std::string& path() const { return path_; }
  LONG localize_system_messages() const { return localize_system_; }

 private:
  std::string path_;
  std::string locale_name_;
  std::string help_file_;
  std::unique_ptr<ConfigFile> config_;
  LONG localize_system_ = 0;
};

// The DATA key of a message id: "%04d".
std::string MessageKey(int id);

}  // namespace kiv

#endif
