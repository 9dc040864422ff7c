#include "language_manager.h"

#include <algorithm>

#include "config_file.h"
#include "language_order.h"
#include "file_system.h"
#include "path_utils.h"

namespace kiv {

namespace {

const char kEnglish[] = "English";
const char kSettings[] = "Settings";
const char kLocale[] = "Locale";


}  // namespace

LanguageManager::LanguageManager() = default;

LanguageManager::~LanguageManager() { Flush(); }

HRESULT LanguageManager::Load(const std::string& folder, const std::string& common_ini) {
  folder_ = RemoveTrailingBackslashes(folder);
  common_ini_ = common_ini;
  return Enumerate();
}

void LanguageManager::Clear() {
  for (auto& file : files_) file->Save();
  files_.clear();
}

HRESULT LanguageManager::Enumerate() {
  Clear();
  loaded_ = true;
  current_ = 0;
  std::vector<std::string> names = ListFilesWithExtension(folder_, ".loc");
  std::sort(names.begin(), names.end(), LanguageFileBefore);
  for (const std::string& name : names) {
    auto file = std::make_unique<LanguageFile>(folder_ + "\\" + name);
    if (SUCCEEDED(file->Open())) files_.push_back(std::move(file));
  }
  std::unique_ptr<ConfigFile> common(OpenConfigFile(common_ini_));
  int stored = current_;
  if (common) {
    common->Load();
    stored = common->GetInt(kSettings, kLocale, current_);
  }
  current_ = stored >= 0 && stored < Count() ? stored : 0;
  remembered_ = current_;
  return S_OK;
}

HRESULT LanguageManager::LoadHostLanguages(const std::string& folder,
                                           const std::string& common_ini) {
  Load(folder, common_ini);
  std::unique_ptr<ConfigFile> common(OpenConfigFile(common_ini_));
  if (!common) return S_OK;
  common->Load();
  std::string wanted = common->GetString(kSettings, kLocale, "");
  if (wanted.empty()) return S_OK;
  for (int i = 0; i < Count(); ++i) {
    if (GetLocaleName(i) == wanted) {
      SetCurrent(i);
      break;
    }
  }
  return S_OK;
}

int LanguageManager::Count() const { return loaded_ ? 1 + static_cast<int>(files_.size()) : 0; }

std::string LanguageManager::GetLocaleName(int index) const {
  if (index == 0) return kEnglish;
  if (index < 1 || index > static_cast<int>(files_.size())) return std::string();
  return files_[index - 1]->GetLocaleName();
}

std::string LanguageManager::GetHelpFile() const {
  if (current_ < 1 || current_ > static_cast<int>(files_.size())) return std::string();
  return files_[current_ - 1]->GetHelpFile();
}

std::string LanguageManager::GetText(int id, const std::string& def) {
  if (current_ < 1 || current_ > static_cast<int>(files_.size())) return def;
  return files_[current_ - 1]->GetText(id, def);
}

HRESULT LanguageManager::SetCurrent(int index) {
  if (index == 0 || (index >= 1 && index <= static_cast<int>(files_.size()))) current_ = index;
  return S_OK;
}

void LanguageManager::Flush() {
  for (auto& file : files_) file->Save();
  if (common_ini_.empty() || current_ == remembered_) return;
  std::unique_ptr<ConfigFile> common(OpenConfigFile(common_ini_));
  if (!common) return;
  common->Load();
  common->PutInt(kSettings, kLocale, current_, true);
  if (SUCCEEDED(common->Save())) remembered_ = current_;
}

LanguageManager& GetLanguageManager() {
  static LanguageManager manager;
  return manager;
}

std::string LocalizedText(int id, const std::string& def) {
  return GetLanguageManager().GetText(id, def);
}

}  // namespace kiv
