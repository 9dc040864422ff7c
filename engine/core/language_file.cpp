#include "language_file.h"

#include <stdio.h>

#include "path_utils.h"

namespace kiv {

namespace {
const char kSetup[] = "SETUP";
const char kData[] = "DATA";
const char kNotFound[] = "NotFound";
}  // namespace

std::string MessageKey(int id) {
  char key[16];
  snprintf(key, sizeof key, "%04d", id);
  return key;
}

LanguageFile::LanguageFile(const std::string& path) : path_(path) {}

LanguageFile::~LanguageFile() = default;

HRESULT LanguageFile::Open() {
  config_.reset(OpenConfigFile(path_));
  if (!config_ || FAILED(config_->Load())) return E_FAIL;
  help_file_ = config_->GetString(kSetup, "HelpFile", "");
  locale_name_ = config_->GetString(kSetup, "LocaleName", PathTitle(path_));
  localize_system_ = config_->GetInt(kSetup, "LocalizeSystemMessages", 0);
  return locale_name_.empty() ? E_FAIL : S_OK;
}

std::string LanguageFile::GetText(int id, const std::string& def) {
  if (!config_) return def;
  if (localize_system_ == 0 && id < 1000) return def;
  std::string key = MessageKey(id);
  std::string text = config_->GetString(kData, key, "");
  if (!text.empty()) return text;
  config_->PutString(kNotFound, key, def, true);
  return def;
}

HRESULT LanguageFile::Save() { return config_ ? config_->Save() : S_OK; }

}  // namespace kiv
