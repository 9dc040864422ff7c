/*
 * Decides at start-up whether this process stays. The refresh event doubles as the sign of a
 * running launcher, because the scheduler creates it under that name.
 */
#include "launcher/app/launcher_app.h"

#include <objbase.h>
#include <string.h>

#include "kiv_names.h"
#include "launcher/app/main_window.h"

bool CloseRunningLauncher() {
  HWND w = FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE);
  if (!w) return false;
  SendMessageA(w, WM_CLOSE, 0, 0);
  return true;
}

bool CLauncherApp::InitInstance() {
  if (strstr(CommandLine().c_str(), KIV_SWITCH_CLOSEALL)) {
    CloseRunningLauncher();
    return false;
  }
  if (HANDLE running = OpenEventA(EVENT_MODIFY_STATE, FALSE, KIV_REFRESH_TASKS_EVENT)) {
    // Closed at once so this process does not keep the event alive.
    CloseHandle(running);
    return false;
  }
  // Never uninitialised: the process ends with the apartment.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CMainWindow* frame = new CMainWindow();
  if (!frame->CreateFrame()) return true;  // no main window: Run ends at once
  SetMainWindow(frame);
  return true;
}
