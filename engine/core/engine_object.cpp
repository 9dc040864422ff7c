#include "engine_object.h"

#include <stdio.h>

#include "engine_state.h"
#include "localized_text.h"
#include "messages.h"
#include "path_utils.h"

#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002)
#endif

namespace kiv {

MessageEvent MessageEventForKind(LONG kind) {
  if (kind == kMessageInfo) return MessageEvent::kInfo;
  if (kind == kMessageWarning) return MessageEvent::kWarning;
  return MessageEvent::kError;
}

ProgressEvent ProgressEventFor(LONG begin, LONG end, LONG pos) {
  if (pos <= begin) return ProgressEvent::kBegin;
  if (pos < end) return ProgressEvent::kProgress;
  return ProgressEvent::kEnd;
}

EngineObject::EngineObject() = default;

EngineObject::~EngineObject() = default;

std::string EngineObject::GetConfigPath() {
  return GetConfigRoot() + "\\" + config_folder_ + "\\" + ini_file_name_;
}

HRESULT EngineObject::OpenConfig(const std::string& path) {
  config_.reset(OpenConfigFile(path));
  return config_ ? S_OK : E_FAIL;
}

HRESULT EngineObject::LoadSettings(ConfigFile*) { return S_OK; }

HRESULT EngineObject::SaveSettings(ConfigFile*) { return S_OK; }

HRESULT EngineObject::CloseConfig() {
  HRESULT hr = S_OK;
  if (config_) hr = config_->Save();
  config_.reset();
  return hr;
}

HRESULT EngineObject::Error(HRESULT hr, const std::string& text) {
  return listener_ ? listener_->OnMessage(hr, text.c_str(), this) : E_NOINTERFACE;
}

HRESULT EngineObject::Warning(const std::string& text) {
  return listener_ ? listener_->OnMessage(kMessageWarning, text.c_str(), this) : E_NOINTERFACE;
}

HRESULT EngineObject::WarningHr(HRESULT hr, const std::string& text) {
  char code[16];
  snprintf(code, sizeof code, "%08x", static_cast<unsigned>(hr));
  return Warning(text + " (" + code + ")");
}

HRESULT EngineObject::Info(const std::string& text) {
  return listener_ ? listener_->OnMessage(kMessageInfo, text.c_str(), this) : E_NOINTERFACE;
}

HRESULT EngineObject::State(LONG state) {
  return listener_ ? listener_->OnState(state, this) : E_NOINTERFACE;
}

HRESULT EngineObject::DsEvent(LONG code, LONG param1, LONG param2) {
  return listener_ ? listener_->OnDsEvent(code, param1, param2, this) : E_NOINTERFACE;
}

HRESULT EngineObject::Progress(LONG begin, LONG end, LONG pos) {
  return listener_ ? listener_->OnProgress(begin, end, pos, this) : E_NOINTERFACE;
}

HRESULT EngineObject::SetConfigFolder(const std::string& folder) {
  config_folder_ = RemoveTrailingBackslashes(folder);
  return S_OK;
}

HRESULT EngineObject::ReadConfig(const std::string& path) {
  HRESULT hr = OpenConfig(path);
  if (FAILED(hr)) return hr;
  if (SUCCEEDED(config_->Load())) {
    HRESULT load = LoadSettings(config_.get());
    if (FAILED(load)) Error(load, LocalizedText(msg::kReadConfigFailed));
  }
  return CloseConfig();
}

HRESULT EngineObject::ReadConfig() { return ReadConfig(GetConfigPath()); }

HRESULT EngineObject::WriteConfig(const std::string& path) {
  HRESULT hr = OpenConfig(path);
  if (FAILED(hr)) return hr;
  HRESULT save = SaveSettings(config_.get());
  if (FAILED(save)) Error(save, LocalizedText(msg::kWriteConfigFailed));
  return CloseConfig();
}

HRESULT EngineObject::WriteConfig() { return WriteConfig(GetConfigPath()); }

void EngineObject::SetListener(EngineListener* listener) { listener_ = listener; }

std::string EngineObject::GetName() { return name_; }

}  // namespace kiv
