// The running launcher (Kivstart.exe) for the main window's tests: where it
// finds the main program, starting and ending it, and keys pressed on the
// test card's remote control (kivremote.exe), which the launcher reads and
// posts to the main window.
#ifndef KIV_APP_MAIN_TESTS_LAUNCHER_RUN_H
#define KIV_APP_MAIN_TESTS_LAUNCHER_RUN_H

#include <windows.h>

#include <cstring>
#include <string>

#include "app/main/tests/test_paths.h"
#include "kiv_names.h"

namespace kiv::app::test {

// The process of command_line (null when it cannot be started).
inline HANDLE StartProgram(const std::string& command_line) {
  std::string cmd = command_line;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// The tools folder (KIV_TOOLS_DIR), with a trailing backslash.
inline std::string ToolsFolder() { return WindowsPath(Env("KIV_TOOLS_DIR")) + "\\"; }

// Presses keys ("4 5": key bytes) on the test card's remote; kivremote's
// exit code (0 done), -1 when it cannot be started.
inline int PressRemoteKeys(const std::string& keys) {
  HANDLE tool = StartProgram("\"" + ToolsFolder() + "kivremote.exe\" " + keys);
  if (!tool) return -1;
  WaitForSingleObject(tool, 30000);
  DWORD code = 1;
  GetExitCodeProcess(tool, &code);
  CloseHandle(tool);
  return int(code);
}

// Starts the program folder's Kivstart.exe (null when it cannot be started).
inline HANDLE StartLauncher() { return StartProgram("\"" + BinFolder() + "Kivstart.exe\""); }

inline HWND LauncherWindow() { return FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE); }

// Closes the launcher as a user does; false when it had to be killed
// (it did not end within 10 s).
inline bool EndLauncher(HANDLE launcher) {
  if (!launcher) return true;
  if (HWND w = LauncherWindow()) PostMessageA(w, WM_CLOSE, 0, 0);
  const bool ended = WaitForSingleObject(launcher, 10000) != WAIT_TIMEOUT;
  if (!ended) TerminateProcess(launcher, 1);
  CloseHandle(launcher);
  return ended;
}

// The launcher's setting of where the main program is, set for the test and
// put back after.
class LauncherPath {
 public:
  explicit LauncherPath(const std::string& path) {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(key_, KIV_VALUE_APPLICATION_PATH, nullptr, nullptr, reinterpret_cast<BYTE*>(old_), &size) ==
           ERROR_SUCCESS;
    RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   DWORD(path.size() + 1));
  }
  ~LauncherPath() {
    if (had_)
      RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_),
                     DWORD(strlen(old_) + 1));
    else
      RegDeleteValueA(key_, KIV_VALUE_APPLICATION_PATH);
    RegCloseKey(key_);
  }
  LauncherPath(const LauncherPath&) = delete;
  LauncherPath& operator=(const LauncherPath&) = delete;

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
  char old_[MAX_PATH] = {};
};

}  // namespace kiv::app::test

#endif
