// CLauncherIniFile: one CLauncherIniData with its path, a modified flag and
// lookups with defaults. Saves the whole file on destruction when anything was
// set through it.
#ifndef KIV_LAUNCHER_INI_FILE_H
#define KIV_LAUNCHER_INI_FILE_H

#include <memory>
#include <string>

#include "kivtypes.h"
#include "launcher/ini/launcher_ini_data.h"

class CLauncherIniFile {
 public:
  // One pair of surrounding double quotes is removed from the path; the path's
  // folder is prepared for writing (missing folders created).
  explicit CLauncherIniFile(const std::string& path);
  ~CLauncherIniFile();
  CLauncherIniFile(const CLauncherIniFile&) = delete;
  CLauncherIniFile& operator=(const CLauncherIniFile&) = delete;

  // S_OK when the file was read, else E_FAIL (the contents stay empty).
  HRESULT Load();

  // The stored text or number; the default when section or name is missing.
  std::string GetString(const std::string& section, const std::string& name,
                        const std::string& def);
  int GetInt(const std::string& section, const std::string& name, int def);

  // Mark the file modified, then set (see CLauncherIniData::SetValue).
  bool SetString(const std::string& section, const std::string& name, const std::string& value,
                 bool create);
  bool SetInt(const std::string& section, const std::string& name, int value, bool create);

  const std::string& Path() const { return path_; }
  bool Modified() const { return modified_; }

  // Removes one pair of surrounding double quotes: a leading quote, and then a
  // final one when the path had at least two characters.
  static std::string Unquote(const std::string& path);

 private:
  std::string path_;
  bool modified_ = false;
  std::unique_ptr<CLauncherIniData> data_;
};

#endif
