/*
 * Loads and stores the launcher's registry values, opening and closing the key within each call.
 */
#include "launcher/app/launcher_settings.h"

#include "kiv_names.h"

bool ReadLauncherSettings(LauncherSettings* out) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  char path[260] = {0};
  // One byte is held back so the zeroed buffer stays terminated. A path of more than 259 bytes
  // fails the query and counts as missing.
  DWORD type = 0, size = sizeof(path) - 1;
  if (RegQueryValueExA(key, KIV_VALUE_APPLICATION_PATH, nullptr, &type,
                       reinterpret_cast<BYTE*>(path), &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    path[sizeof(path) - 1] = 0;  // a value stored without terminator
    out->application_path = path;
  } else {
    out->application_path.clear();
  }
  DWORD enabled = 1;
  size = sizeof(enabled);
  if (RegQueryValueExA(key, KIV_VALUE_SCHEDULER_ENABLED, nullptr, &type,
                       reinterpret_cast<BYTE*>(&enabled), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    enabled = 1;
  out->scheduler_enabled = enabled;
  RegCloseKey(key);
  return true;
}

void WriteSchedulerEnabled(DWORD value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, 0,
                    KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, KIV_VALUE_SCHEDULER_ENABLED, 0, REG_DWORD,
                 reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(key);
}
