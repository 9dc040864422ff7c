// The "Settings" section of a task settings file "<task>.task", and the rule
// for task names. Portable: the Windows task object (task_settings.h) adds
// the devices, the channel section and the preset section around it.
#ifndef KIV_ENGINE_LIBRARY_TASKS_TASK_FILE_H
#define KIV_ENGINE_LIBRARY_TASKS_TASK_FILE_H

#include <stdint.h>

#include <string>

#include "config_file.h"

namespace kiv {

// Section and the preset section whose "Performance" marks a custom preset.
extern const char kTaskSection[];
extern const char kTaskCustomPresetSection[];

// The plain values of one task. The defaults are those of a new task; a file
// that lacks a key gives the reading default instead (see ReadTaskSection).
struct TaskValues {
  std::string video_path, video_name;
  std::string audio_path, audio_name;
  int32_t duration = 1800;  // seconds
  std::string file_name;
  std::string folder;
  int32_t shutdown_mode = 1;  // stored unchanged; the main program's codes
  int32_t general_mute = 0;
  int32_t need_preview = 0;
};

// What the file says about the preset to make.
struct TaskPresetChoice {
  uint32_t type = 4;    // "MpegType", default DVD
  bool custom = false;  // "Performance" of "Preset_Custom" >= 0
};

// Reads "Settings"; a missing key gives: texts empty, Duration 600, FileName
// default_file_name, the flags and ShutdownMode 0.
void ReadTaskSection(ConfigFile* config, const std::string& default_file_name, TaskValues* values,
                     TaskPresetChoice* preset);
// Writes every key of "Settings" but "MpegType" (which only a task with a
// preset writes).
void WriteTaskSection(ConfigFile* config, const TaskValues& values);

// A task name is one file name in the task store: not empty, no character
// that Windows refuses in a file name (control characters and \ / : * ? " < > |),
// not made of dots only, no trailing space or dot, at most 200 characters.
bool IsValidTaskName(const std::string& name);

}  // namespace kiv

#endif
