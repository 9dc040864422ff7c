// What the component tests share: the application object, and a pump.
#pragma once
#include "platform/forms/component.h"

#include <commctrl.h>

namespace kiv::app::test {

inline void InitApp() {
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
}

inline void Pump(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    forms::Application::Instance().ProcessMessages();
    Sleep(5);
  }
}

}  // namespace kiv::app::test
