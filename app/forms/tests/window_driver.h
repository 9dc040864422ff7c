// What the window tests share: answering a modal window the code under test
// opens (a message box, a dialog) as a person would, finding controls by
// their component name, and pumping until something has happened.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/components/tests/test_app.h"

namespace kiv::app::test {

// The Windows path (drive Z:) of the folder a CTest variable names, with a
// trailing backslash: "KIV_BIN_DIR" the program folder, "KIV_TEST_OUT" a test's own.
inline std::string FolderFromEnvironment(const char* variable) {
  char linux_path[MAX_PATH] = {};
  GetEnvironmentVariableA(variable, linux_path, MAX_PATH);
  std::string p = std::string("Z:") + linux_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p + "\\";
}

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
// that title) appears on this thread, act(window) runs on it, within the
// modal loop that shows it. Answers wait in order; each acts once.
inline std::vector<std::function<bool()>>& PendingAnswers() {
  static std::vector<std::function<bool()>> answers;
  return answers;
}

inline void CALLBACK AnswerTick(HWND, UINT, UINT_PTR id, DWORD) {
  // An answer may pump messages itself: this tick does not run inside another.
  static bool running = false;
  if (running) return;
  running = true;
  auto& answers = PendingAnswers();
  for (size_t i = 0; i < answers.size(); ++i) {
    auto answer = answers[i];
    answers.erase(answers.begin() + i);
    if (answer()) break;
    answers.insert(answers.begin() + i, answer);
  }
  if (answers.empty()) KillTimer(nullptr, id);
  running = false;
}

struct ThreadWindowSearch {
  std::string cls;
  std::function<bool(HWND)> act;
  bool done = false;
};

inline BOOL CALLBACK MatchThreadWindow(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<ThreadWindowSearch*>(lp);
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (f->cls == cls && IsWindowVisible(h) && f->act(h)) {
    f->done = true;
    return FALSE;
  }
  return TRUE;
}

// act answers false when the window found is not the one it waits for.
inline void AnswerWindowWhen(const std::string& window_class, std::function<bool(HWND)> act) {
  PendingAnswers().push_back([window_class, act] {
    ThreadWindowSearch f{window_class, act};
    EnumThreadWindows(GetCurrentThreadId(), MatchThreadWindow, reinterpret_cast<LPARAM>(&f));
    return f.done;
  });
  if (PendingAnswers().size() == 1) SetTimer(nullptr, 0, 50, AnswerTick);
}

inline void AnswerWindow(const std::string& window_class, std::function<void(HWND)> act) {
  AnswerWindowWhen(window_class, [act](HWND w) {
    act(w);
    return true;
  });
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
