#include "task_file.h"

#include <string.h>

namespace kiv {

const char kTaskSection[] = "Settings";
const char kTaskCustomPresetSection[] = "Preset_Custom";

void ReadTaskSection(ConfigFile* config, const std::string& default_file_name, TaskValues* v,
                     TaskPresetChoice* preset) {
  const char* s = kTaskSection;
  v->video_path = config->GetString(s, "VideoDevicePath", "");
  v->video_name = config->GetString(s, "VideoDeviceName", "");
  v->audio_path = config->GetString(s, "AudioDevicePath", "");
  v->audio_name = config->GetString(s, "AudioDeviceName", "");
  v->duration = config->GetInt(s, "Duration", 600);
  v->file_name = config->GetString(s, "FileName", default_file_name);
  v->folder = config->GetString(s, "Folder", "");
  v->general_mute = config->GetInt(s, "GeneralMute", 0);
  v->need_preview = config->GetInt(s, "NeedPreview", 0);
  v->shutdown_mode = config->GetInt(s, "ShutdownMode", 0);
  preset->type = static_cast<uint32_t>(config->GetInt(s, "MpegType", 4));
  preset->custom = config->GetInt(kTaskCustomPresetSection, "Performance", -5) >= 0;
}

void WriteTaskSection(ConfigFile* config, const TaskValues& v) {
  const char* s = kTaskSection;
  config->PutString(s, "VideoDevicePath", v.video_path, true);
  config->PutString(s, "VideoDeviceName", v.video_name, true);
  config->PutString(s, "AudioDevicePath", v.audio_path, true);
  config->PutString(s, "AudioDeviceName", v.audio_name, true);
  config->PutInt(s, "Duration", v.duration, true);
  config->PutString(s, "FileName", v.file_name, true);
  config->PutString(s, "Folder", v.folder, true);
  config->PutInt(s, "GeneralMute", v.general_mute, true);
  config->PutInt(s, "NeedPreview", v.need_preview, true);
  config->PutInt(s, "ShutdownMode", v.shutdown_mode, true);
}

bool IsValidTaskName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  bool only_dots = true;
  for (unsigned char c : name) {
    if (c < 32 || strchr("\\/:*?\"<>|", c)) return false;
    if (c != '.') only_dots = false;
  }
  if (only_dots) return false;
  const char last = name.back();
  return last != ' ' && last != '.';
}

}  // namespace kiv
