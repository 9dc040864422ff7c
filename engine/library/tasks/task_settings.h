// TaskSettings: one recording task in memory (devices, channel, preset,
// duration, target file and folder, the main program's flags) and its
// settings file. The recorder reads a task through the getters; the scheduler
// back-ends derive their tasks from it.
//
// File layout: section "Settings" (task_file.h), the channel's section
// "channel000", and, with a preset, "MpegType" and the preset's own section.
// A save starts from an empty file, so the file holds exactly these keys.
// A custom preset always keeps its values under "Preset_Custom", whatever its
// (translated) display name, so the file reloads as custom in any language.
//
// Every TaskSettings is in the handle table (kind PersistTask) while it lives;
// its Handle is its address.
#ifndef KIV_ENGINE_LIBRARY_TASKS_TASK_SETTINGS_H
#define KIV_ENGINE_LIBRARY_TASKS_TASK_SETTINGS_H

#include <memory>
#include <string>

#include "engine/library/presets/preset.h"
#include "engine/media/channels/channel_entry.h"
#include "engine/library/tasks/task_file.h"
#include "engine/media/devices/capture_device.h"
#include "engine_object.h"

namespace kiv {

class TaskSettings : public EngineObject {
 public:
  // A new task: no devices, channel 0, no preset, 1800 s, ShutdownMode 1.
  TaskSettings();
  // The same, then the file at path read (quotes around it removed). A
  // missing or unreadable file leaves the reading defaults (600 s, ...);
  // loaded() tells whether a file was read.
  explicit TaskSettings(const std::string& path);
  ~TaskSettings() override;

  // Reads the settings file; S_OK. A device is made only when the file names
  // one (a path or a name).
  HRESULT LoadSettings(ConfigFile* config) override;
  // Writes the settings file; S_OK.
  HRESULT SaveSettings(ConfigFile* config) override;
  // E_FAIL without channel; else SetName(name) and ReadConfig of
  // GetConfigPath.
  virtual HRESULT LoadByName(const std::string& name);

  // E_POINTER for null; copies the channel as index 0 without parent.
  HRESULT SetChannel(ChannelEntry* channel);
  // E_POINTER for null; E_FAIL when no preset of its kind can be made; else
  // a copy replaces the task's preset.
  HRESULT SetPreset(Preset* preset);
  // Keep a copy of the record (null clears the device); S_OK.
  HRESULT SetVideoDevice(const engine::CaptureDevice* device);
  HRESULT SetAudioDevice(const engine::CaptureDevice* device);

  engine::CaptureDevice* GetVideoDevice() const { return video_.get(); }
  engine::CaptureDevice* GetAudioDevice() const { return audio_.get(); }
  ChannelEntry* GetChannel() const { return channel_.get(); }
  Preset* GetPreset() const { return preset_.get(); }

  int32_t GetDuration() const { return values_.duration; }
  void SetDuration(int32_t v) { values_.duration = v; }
  int32_t GetShutdownMode() const { return values_.shutdown_mode; }
  void SetShutdownMode(int32_t v) { values_.shutdown_mode = v; }
  int32_t GetGeneralMute() const { return values_.general_mute; }
  void SetGeneralMute(int32_t v) { values_.general_mute = v; }
  int32_t GetNeedPreview() const { return values_.need_preview; }
  void SetNeedPreview(int32_t v) { values_.need_preview = v; }
  std::string GetFileNameToRecord() const { return values_.file_name; }
  void SetFileNameToRecord(const std::string& v) { values_.file_name = v; }
  std::string GetFolder() const { return values_.folder; }
  void SetFolder(const std::string& v) { values_.folder = v; }

  // Writes the settings to path (a whole new file) and remembers it as the
  // task's file. S_OK, or the failure to create or write the file.
  HRESULT SaveTo(std::string path) {
    const std::string before = task_file_path_;
    HRESULT hr = WriteConfig(path);
    task_file_path_ = SUCCEEDED(hr) ? path : before;
    return hr;
  }

  // The settings file last read or written; empty before.
  const std::string& GetTaskFilePath() const { return task_file_path_; }
  // True after the loading constructor found and read its file.
  bool loaded() const { return loaded_; }

 protected:
  void set_task_file_path(const std::string& p) { task_file_path_ = p; }

 private:
  // Runs fn on the preset with its name set to "Custom" when it is a custom
  // MPEG preset, so that its section is "Preset_Custom".
  template <class Fn>
  void WithPresetSection(Fn fn);

  std::unique_ptr<engine::CaptureDevice> video_;
  std::unique_ptr<engine::CaptureDevice> audio_;
  std::unique_ptr<ChannelEntry> channel_;
  std::unique_ptr<Preset> preset_;
  TaskValues values_;
  std::string task_file_path_;
  bool loaded_ = false;
};

}  // namespace kiv

#endif
