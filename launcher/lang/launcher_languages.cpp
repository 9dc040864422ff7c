#include "launcher/lang/launcher_languages.h"

#include <algorithm>

#include "language_order.h"
#include "launcher/fs/dir_list.h"
#include "launcher/ini/launcher_ini_file.h"

CLauncherLanguages::CLauncherLanguages(const std::string& locales_folder,
                                       const std::string& common_ini_path)
    : locales_folder_(locales_folder), common_ini_path_(common_ini_path) {
  while (!locales_folder_.empty() &&
         (locales_folder_.back() == '\\' || locales_folder_.back() == '/'))
    locales_folder_.pop_back();
}

HRESULT CLauncherLanguages::Load() {
  languages_.clear();
  languages_.emplace_back();
  current_ = 0;
  std::vector<std::string> names = DirListFiles(locales_folder_, ".loc");
  std::sort(names.begin(), names.end(), kiv::LanguageFileBefore);
  for (const std::string& name : names) {
    auto file = std::make_unique<CLauncherLanguageFile>(DirJoin(locales_folder_, name));
    if (SUCCEEDED(file->Open())) languages_.push_back(std::move(file));
  }
  CLauncherIniFile common(common_ini_path_);
  common.Load();
  current_ = loaded_ = common.GetInt("Settings", "Locale", current_);
  return S_OK;
}

std::string CLauncherLanguages::Lookup(int id, const std::string& def) {
  if (current_ >= 1 && static_cast<size_t>(current_) < languages_.size())
    return languages_[current_]->Lookup(id, def);
  return def;
}
