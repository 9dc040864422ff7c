// What the screenshot tools that drive Kiv.exe share: its windows found by
// class, title and component name, their texts, clicks, what the screen shows
// of them, and the ok/FAIL lines the tools print. Set g_pid to Kiv.exe's
// process and g_out to the folder of the pictures first.
#ifndef KIV_APP_MAIN_TOOLS_KIV_DRIVER_H
#define KIV_APP_MAIN_TOOLS_KIV_DRIVER_H

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/main/tests/start_actions_off.h"
#include "window_shots.h"

namespace kiv::shots {

inline std::string g_out;
inline DWORD g_pid = 0;
using test::Check;
using test::g_failures;

struct Search {
  const char* cls;
  const char* title;
  HWND found;
};

inline BOOL CALLBACK TopOfKiv(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  char cls[64] = {}, title[256] = {};
  GetClassNameA(h, cls, sizeof cls);
  GetWindowTextA(h, title, sizeof title);
  if (pid == g_pid && IsWindowVisible(h) && (!s->cls || strcmp(cls, s->cls) == 0) &&
      (!s->title || strstr(title, s->title))) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of Kiv.exe of that class (null: any) whose
// title contains title (null: any).
inline HWND FindTop(const char* cls, const char* title) {
  Search s = {cls, title, nullptr};
  EnumWindows(TopOfKiv, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

inline HWND WaitTop(const char* cls, const char* title, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(100))
    if (HWND h = FindTop(cls, title)) return h;
  return nullptr;
}

struct Named {
  ATOM atom;
  HWND found;
};

inline BOOL CALLBACK ByName(HWND h, LPARAM lp) {
  auto* n = reinterpret_cast<Named*>(lp);
  if (reinterpret_cast<UINT_PTR>(GetPropA(h, "KivName")) == n->atom) {
    n->found = h;
    return FALSE;
  }
  return TRUE;
}

// The control of a window by its component name.
inline HWND Control(HWND top, const char* name) {
  Named n = {GlobalFindAtomA(name), nullptr};
  if (!n.atom || !top) return nullptr;
  EnumChildWindows(top, ByName, reinterpret_cast<LPARAM>(&n));
  return n.found;
}

inline std::string Text(HWND h) {
  char t[256] = {};
  if (h) SendMessageTimeoutA(h, WM_GETTEXT, sizeof t, reinterpret_cast<LPARAM>(t), SMTO_ABORTIFHUNG, 2000, nullptr);
  return t;
}

inline void Click(HWND h) { PostMessageA(h, BM_CLICK, 0, 0); }

inline bool Down(HWND h) { return SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }

inline long Seconds(const std::string& hhmmss) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(hhmmss.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
  return h * 3600 + m * 60 + s;
}

inline SIZE ClientOf(HWND h) {
  RECT r = {};
  if (h) GetClientRect(h, &r);
  return {r.right, r.bottom};
}

// The window's picture on the screen, 24-bit, bottom row first.
inline std::vector<unsigned char> Grab(HWND h, int* w, int* ht) {
  RECT r = {};
  if (!h || !GetWindowRect(h, &r) || r.right <= r.left || r.bottom <= r.top) {
    *w = *ht = 0;
    return {};
  }
  *w = r.right - r.left;
  *ht = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, *w, *ht);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, *w, *ht, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = *w;
  bi.bmiHeader.biHeight = *ht;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  std::vector<unsigned char> rows(((*w * 3 + 3) & ~3) * *ht);
  GetDIBits(mem, bmp, 0, *ht, rows.data(), &bi, DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return rows;
}

// How many of 64 sample points are not near black: a picture, not an empty panel.
inline int LitSamples(HWND h) {
  int w, ht;
  std::vector<unsigned char> px = Grab(h, &w, &ht);
  const int stride = (w * 3 + 3) & ~3;
  int lit = 0;
  if (px.empty()) return 0;
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) {
      const unsigned char* p = &px[(ht * j / 9) * stride + (w * i / 9) * 3];
      if (p[0] + p[1] + p[2] > 90) ++lit;
    }
  return lit;
}

// Share of bytes that differ between two grabs of the same size.
inline double Changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]) > 24;
  return double(n) / a.size();
}

inline void Save(HWND h, const char* name) {
  if (h && IsWindow(h)) kiv::test::SaveWindow(h, g_out + "\\" + name + ".bmp");
}

inline bool WaitFor(const std::function<bool()>& cond, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(100))
    if (cond()) return true;
  return cond();
}

// These pictures start without the start-up actions (stored off at the
// first call, put back when the tool ends).
inline void QuietStarts() { static app::test::StartActionsOff quiet; }

// Starts the Kiv.exe of folder bin (g_pid becomes its process) without the
// start-up actions; false, with a FAIL line, when it cannot be started.
inline bool LaunchKiv(const std::string& bin, PROCESS_INFORMATION* pi) {
  QuietStarts();
  STARTUPINFOA si = {sizeof si};
  std::string cmd = "\"" + bin + "\\Kiv.exe\"";
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, bin.c_str(), &si, pi)) {
    Check(false, "Kiv.exe cannot be started");
    return false;
  }
  g_pid = pi->dwProcessId;
  return true;
}

inline HWND WaitMainWindow() {
  HWND main = WaitTop("TfKivMain", "KIV", 90000);
  Check(main != nullptr, "Kiv.exe shows its main window");
  return main;
}

// Starts Kiv.exe as LaunchKiv does and waits for its main window; null, with
// a FAIL line, when it does not come.
inline HWND StartKiv(const std::string& bin, PROCESS_INFORMATION* pi) {
  return LaunchKiv(bin, pi) ? WaitMainWindow() : nullptr;
}

// Starts Kiv.exe as at its first start after installation (its main window's
// key there, without "FirstLaunch") and waits for the first-run wizard, which
// comes before the main window; null, with a FAIL line, when it does not.
inline HWND StartKivFirstTime(const std::string& bin, PROCESS_INFORMATION* pi) {
  QuietStarts();  // before the key is there: it would store "FirstLaunch" off
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brindlecast\\Kiv\\fKivMain", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "FirstLaunch");
    RegCloseKey(key);
  }
  if (!LaunchKiv(bin, pi)) return nullptr;
  HWND wizard = WaitTop("TfKivFirstRunWizard", nullptr, 90000);
  Check(wizard != nullptr, "the first start opens the first-run wizard");
  return wizard;
}

// Closes Kiv.exe as a user does (killed when it does not end within 20 s),
// prints the count of failures and returns it as the tool's exit code.
inline int EndKiv(HWND main, PROCESS_INFORMATION& pi) {
  PostMessageA(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  std::printf("%d failure(s)\n", g_failures);
  return g_failures;
}

}  // namespace kiv::shots

#endif
