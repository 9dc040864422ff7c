// What the window tests share: answering a modal window the code under test
// opens (a message box, a dialog) as a person would, finding controls by
// their component name, and pumping until something has happened.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "app/components/tests/test_app.h"

namespace kiv::app::test {

struct NamedSearch {
  std::string name;
  HWND found = nullptr;
};

inline BOOL CALLBACK MatchNamed(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<NamedSearch*>(lp);
  ATOM a = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(h, "KivName")));
  char text[128] = {};
  if (a && GlobalGetAtomNameA(a, text, sizeof text) && s->name == text) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

// The child window of top whose component name ("KivName") is name.
inline HWND FindNamed(HWND top, const std::string& name) {
  NamedSearch s{name};
  EnumChildWindows(top, MatchNamed, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Once a visible top-level window of class window_class (and, when given,
// that title) appears on this thread, act(window) runs on it: within the
// modal loop that shows it. One answer is pending at a time.
inline std::function<bool(HWND)>& PendingAnswer() {
  static std::function<bool(HWND)> answer;
  return answer;
}

inline void CALLBACK AnswerTick(HWND, UINT, UINT_PTR id, DWORD) {
  if (!PendingAnswer() || PendingAnswer()(nullptr)) {
    KillTimer(nullptr, id);
    PendingAnswer() = nullptr;
  }
}

inline void AnswerWindow(const std::string& window_class, std::function<void(HWND)> act,
                         const std::string& title = {}) {
  PendingAnswer() = [window_class, act, title](HWND) {
    HWND w = FindWindowA(window_class.c_str(), title.empty() ? nullptr : title.c_str());
    if (!w || !IsWindowVisible(w) || GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) return false;
    act(w);
    return true;
  };
  SetTimer(nullptr, 0, 50, AnswerTick);
}

// Clicks the button named button of the window once it shows.
inline void ClickWhenShown(const std::string& window_class, const std::string& button) {
  AnswerWindow(window_class, [button](HWND w) { PostMessageA(FindNamed(w, button), BM_CLICK, 0, 0); });
}

// Pumps until done() or ms have passed; the result of done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
  for (DWORD start = GetTickCount(); !done() && GetTickCount() - start < ms;) Pump(2);
  return done();
}

}  // namespace kiv::app::test
