#include "launcher/ini/launcher_ini_file.h"

#include "launcher/fs/text_file.h"

std::string CLauncherIniFile::Unquote(const std::string& path) {
  std::string p = path;
  if (p.size() >= 1 && p.front() == '"') {
    p.erase(0, 1);
    if (path.size() >= 2 && !p.empty() && p.back() == '"') p.pop_back();
  }
  return p;
}

CLauncherIniFile::CLauncherIniFile(const std::string& path) : path_(Unquote(path)) {
  TextFilePrepareFolder(path_);
  data_ = std::make_unique<CLauncherIniData>(path_);
}

CLauncherIniFile::~CLauncherIniFile() {
  if (modified_) data_->WriteFile();
}

HRESULT CLauncherIniFile::Load() { return data_->ReadFile() ? S_OK : E_FAIL; }

std::string CLauncherIniFile::GetString(const std::string& section, const std::string& name,
                                        const std::string& def) {
  data_->ClearError();
  std::string v = data_->GetValue(section, name);
  return data_->Error().empty() ? v : def;
}

int CLauncherIniFile::GetInt(const std::string& section, const std::string& name, int def) {
  data_->ClearError();
  const int v = data_->GetValueI(section, name);
  return data_->Error().empty() ? v : def;
}

bool CLauncherIniFile::SetString(const std::string& section, const std::string& name,
                                 const std::string& value, bool create) {
  modified_ = true;
  return data_->SetValue(section, name, value, create);
}

bool CLauncherIniFile::SetInt(const std::string& section, const std::string& name, int value,
                              bool create) {
  modified_ = true;
  return data_->SetValueI(section, name, value, create);
}
