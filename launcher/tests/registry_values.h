// The launcher's registry values (program path, scheduler state) saved at
// construction and put back at destruction, for tests that point a launcher
// at a program folder of their own.
#ifndef KIV_LAUNCHER_TESTS_REGISTRY_VALUES_H
#define KIV_LAUNCHER_TESTS_REGISTRY_VALUES_H

#include <windows.h>

#include <string>
#include <vector>

#include "kiv_names.h"

// Saves the launcher's registry values and puts them back afterwards.
class RegistryValues {
 public:
  RegistryValues() {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key_, nullptr);
    had_path_ = Get(KIV_VALUE_APPLICATION_PATH, &path_);
    had_enabled_ = Get(KIV_VALUE_SCHEDULER_ENABLED, &enabled_);
  }
  ~RegistryValues() {
    Restore(KIV_VALUE_APPLICATION_PATH, had_path_, path_);
    Restore(KIV_VALUE_SCHEDULER_ENABLED, had_enabled_, enabled_);
    RegCloseKey(key_);
  }
  void SetPath(const std::string& p) {
    RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(p.c_str()), static_cast<DWORD>(p.size() + 1));
  }
  void RemoveEnabled() { RegDeleteValueA(key_, KIV_VALUE_SCHEDULER_ENABLED); }
  bool Enabled(DWORD* v) {
    DWORD size = sizeof *v, type = 0;
    return RegQueryValueExA(key_, KIV_VALUE_SCHEDULER_ENABLED, nullptr, &type,
                            reinterpret_cast<BYTE*>(v), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
  }

 private:
  struct Value {
    DWORD type = 0;
    std::vector<BYTE> bytes;
  };
  bool Get(const char* name, Value* v) {
    DWORD size = 0;
    if (RegQueryValueExA(key_, name, nullptr, &v->type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    v->bytes.resize(size);
    return RegQueryValueExA(key_, name, nullptr, &v->type, v->bytes.data(), &size) ==
           ERROR_SUCCESS;
  }
  void Restore(const char* name, bool had, const Value& v) {
    if (had) {
      RegSetValueExA(key_, name, 0, v.type, v.bytes.data(), static_cast<DWORD>(v.bytes.size()));
    } else {
      RegDeleteValueA(key_, name);
    }
  }
  HKEY key_ = nullptr;
  bool had_path_ = false, had_enabled_ = false;
  Value path_, enabled_;
};

#endif
