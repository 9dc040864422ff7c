/*
 * Keeps the current application object in a global and runs it from start to exit.
 */
#include "platform/appframe/app_object.h"

#include "platform/appframe/frame_window.h"

namespace {
AppObject* g_app = nullptr;
}

AppObject::AppObject() { g_app = this; }

AppObject::~AppObject() {
  // Only the registered object clears the pointer; destroying an older one leaves a newer one
  // current.
  if (g_app == this) g_app = nullptr;
}

AppObject* AppObject::Current() { return g_app; }

int AppObject::Run(HINSTANCE instance, const char* command_line) {
  instance_ = instance;
  command_line_ = command_line ? command_line : "";
  if (!InitInstance()) return 0;
  if (main_window_ && main_window_->Handle()) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    exit_code_ = static_cast<int>(msg.wParam);
  }
  return ExitInstance();
}
