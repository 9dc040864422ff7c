#include "launcher/lang/launcher_language_file.h"

#include <stdio.h>

#include "launcher/fs/text_file.h"
#include "launcher/ini/ini_merge.h"

HRESULT CLauncherLanguageFile::Open() {
  ini_ = std::make_unique<CLauncherIniFile>(path_);
  HRESULT hr = ini_->Load();
  if (FAILED(hr)) return hr;
  localize_system_messages_ = ini_->GetInt("SETUP", "LocalizeSystemMessages", 0);
  return S_OK;
}

std::string CLauncherLanguageFile::Lookup(int id, const std::string& def) {
  if (!ini_) return def;
  if (localize_system_messages_ == 0 && id < 1000) return def;
  char key[16];
  snprintf(key, sizeof key, "%04d", id);
  const std::string text = ini_->GetString("DATA", key, std::string());
  if (!text.empty()) return text;
  bool recorded = false;
  for (const auto& e : not_found_) recorded = recorded || e.first == key;
  if (!recorded) not_found_.emplace_back(key, def);
  return def;
}

CLauncherLanguageFile::~CLauncherLanguageFile() {
  if (not_found_.empty()) return;
  std::string now;
  if (TextFileRead(path_, &now) != TextFileResult::kOk) return;  // gone or unreadable: keep it
  const std::string merged = IniMergeSection(now, "NotFound", not_found_);
  if (merged != now) TextFileReplace(path_, merged);
}
