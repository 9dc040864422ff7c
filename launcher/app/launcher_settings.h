// The launcher's values under HKEY_LOCAL_MACHINE (kiv_names.h): the main
// program's path, which the installer writes, and the scheduler's on/off state.
#ifndef KIV_LAUNCHER_SETTINGS_H
#define KIV_LAUNCHER_SETTINGS_H

#include <windows.h>

#include <string>

struct LauncherSettings {
  std::string application_path;  // empty when missing
  DWORD scheduler_enabled = 1;   // 1 when missing
};

// False when the key cannot be opened for reading.
bool ReadLauncherSettings(LauncherSettings* out);

// Writes "Scheduler Enabled"; a failure (no write access) is ignored.
void WriteSchedulerEnabled(DWORD value);

#endif
