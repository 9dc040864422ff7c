// CLauncherLanguageFile: texts of one language file "*.loc" (section "DATA",
// keys "%04d" of the text id). Ids asked for and not found are recorded in
// the file's section "NotFound" with their English default when the object
// is destroyed: only those entries are merged into the file as it is on disk
// at that moment, so its comments, its sections without keys and whatever
// another program changed since it was read are kept.
#ifndef KIV_LAUNCHER_LANGUAGE_FILE_H
#define KIV_LAUNCHER_LANGUAGE_FILE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kivtypes.h"
#include "launcher/ini/launcher_ini_file.h"

class CLauncherLanguageFile {
 public:
  explicit CLauncherLanguageFile(std::string path) : path_(std::move(path)) {}
  ~CLauncherLanguageFile();
  CLauncherLanguageFile(const CLauncherLanguageFile&) = delete;
  CLauncherLanguageFile& operator=(const CLauncherLanguageFile&) = delete;

  // Reads the file: S_OK, or E_FAIL when it cannot be read.
  HRESULT Open();

  // The text of the id; the default when "LocalizeSystemMessages" is 0 and the
  // id is below 1000, or when the file has no (or an empty) text for it; a
  // missing text is recorded for "NotFound".
  std::string Lookup(int id, const std::string& def);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int localize_system_messages_ = 0;
  std::unique_ptr<CLauncherIniFile> ini_;
  std::vector<std::pair<std::string, std::string>> not_found_;
};

#endif
