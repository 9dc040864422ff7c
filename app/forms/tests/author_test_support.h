// What the wizard's tests share: the controls they need and a pump that
// waits for a condition.
#pragma once
#include <functional>

#include "app/components/tests/test_app.h"

namespace kiv::app::test {

inline void InitAuthorTests() {
  InitApp();
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
}

// Runs the messages until done() holds or ms have passed; done()'s last answer.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    forms::Application::Instance().ProcessMessages();
    if (done()) return true;
    Sleep(5);
  }
  return done();
}

}  // namespace kiv::app::test
