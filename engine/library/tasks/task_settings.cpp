#include "task_settings.h"

#include "engine/comsupport/handle_table.h"
#include "file_system.h"
#include "path_utils.h"

namespace kiv {

using engine::AudioCaptureDevice;
using engine::CaptureDevice;
using engine::HandleKind;
using engine::SupportedVideoDevice;

TaskSettings::TaskSettings() : channel_(new ChannelEntry) {
  channel_->index = 0;
  engine::RegisterHandle(this, HandleKind::PersistTask);
  // The task's Channel objects reach the entry through the handle table.
  engine::RegisterHandle(channel_.get(), HandleKind::Channel);
}

TaskSettings::TaskSettings(const std::string& path) : TaskSettings() {
  const std::string bare = StripQuotes(path);
  std::unique_ptr<ConfigFile> config(OpenConfigFile(bare));
  if (!config) return;
  loaded_ = SUCCEEDED(config->Load());
  LoadSettings(config.get());
  task_file_path_ = bare;
}

TaskSettings::~TaskSettings() {
  engine::UnregisterHandle(channel_.get());
  engine::UnregisterHandle(this);
}

template <class Fn>
void TaskSettings::WithPresetSection(Fn fn) {
  if (!preset_) return;
  const bool custom = preset_->HasEncoderSettings() && preset_->GetCompressionType() != kPresetTypeAvi;
  if (!custom) {
    fn(preset_.get());
    return;
  }
  const std::string display = preset_->EngineObject::GetName();
  preset_->SetName("Custom");
  fn(preset_.get());
  preset_->SetName(display);
}

HRESULT TaskSettings::LoadSettings(ConfigFile* config) {
  task_file_path_.clear();
  video_.reset();
  audio_.reset();
  TaskPresetChoice choice;
  ReadTaskSection(config, GetName(), &values_, &choice);
  if (!values_.video_path.empty() || !values_.video_name.empty())
    video_.reset(new SupportedVideoDevice(values_.video_name, values_.video_path));
  if (!values_.audio_path.empty() || !values_.audio_name.empty())
    audio_.reset(new AudioCaptureDevice(values_.audio_name, values_.audio_path));
  channel_->index = 0;
  channel_->LoadSettings(config);
  preset_.reset(CreatePreset(choice.type, choice.custom ? 1 : 0));
  WithPresetSection([config](Preset* p) { p->LoadSettings(config); });
  task_file_path_ = GetConfigPath();
  return S_OK;
}

HRESULT TaskSettings::SaveSettings(ConfigFile* config) {
  task_file_path_.clear();
  values_.video_path = video_ ? video_->GetDevicePath() : std::string();
  values_.video_name = video_ ? video_->GetFriendlyName() : std::string();
  values_.audio_path = audio_ ? audio_->GetDevicePath() : std::string();
  values_.audio_name = audio_ ? audio_->GetFriendlyName() : std::string();
  WriteTaskSection(config, values_);
  channel_->index = 0;
  channel_->SaveSettings(config);
  if (preset_) {
    config->PutInt(kTaskSection, "MpegType", static_cast<int>(preset_->GetCompressionType()), true);
    WithPresetSection([config](Preset* p) { p->SaveSettings(config); });
  }
  task_file_path_ = GetConfigPath();
  return S_OK;
}

HRESULT TaskSettings::LoadByName(const std::string& name) {
  if (!channel_) return E_FAIL;
  SetName(name);
  return ReadConfig();
}

HRESULT TaskSettings::SetChannel(ChannelEntry* channel) {
  if (!channel) return E_POINTER;
  if (channel != channel_.get()) channel_->Assign(*channel);
  channel_->index = 0;
  channel_->SetParent(nullptr);
  return S_OK;
}

HRESULT TaskSettings::SetPreset(Preset* preset) {
  if (!preset) return E_POINTER;
  std::unique_ptr<Preset> copy(CreatePreset(preset->GetCompressionType(), preset->HasEncoderSettings()));
  if (!copy) {
    preset_.reset();
    return E_FAIL;
  }
  copy->Assign(*preset);
  preset_ = std::move(copy);
  return S_OK;
}

HRESULT TaskSettings::SetVideoDevice(const CaptureDevice* device) {
  video_.reset(device ? new SupportedVideoDevice(device->GetFriendlyName(), device->GetDevicePath()) : nullptr);
  return S_OK;
}

HRESULT TaskSettings::SetAudioDevice(const CaptureDevice* device) {
  audio_.reset(device ? new AudioCaptureDevice(device->GetFriendlyName(), device->GetDevicePath()) : nullptr);
  return S_OK;
}

}  // namespace kiv
