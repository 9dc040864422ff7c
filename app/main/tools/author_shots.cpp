// Drives Kiv.exe into the disc-authoring wizard as a person does, under Xvfb
// with Wine's X11 driver (scripts/main_author_screenshots.sh):
//   author_shots <out folder> <program folder>
// With the configuration's "Show actions window at startup" on, Kiv.exe
// starts with the start-up actions window; choosing "Prepare and burn CD or
// DVD" and OK opens the wizard. Closed again, the wizard opens once more from
// the main window's authoring button, reached by scrolling the toolbox. Every
// check prints "ok" or "FAIL"; the exit code counts the failures.
#include <windows.h>

#include <string>

#include "app/main/tools/kiv_driver.h"

namespace {

using namespace kiv::shots;

constexpr const char* kConfigurationKey = "Software\\Brindlecast\\Kiv\\fKivRearWall";

void SetShowStartWizard(DWORD on) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kConfigurationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(key, "ShowStartWizard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);
}

DWORD ShowStartWizard() {
  DWORD v = 99, size = sizeof v;
  RegGetValueA(HKEY_CURRENT_USER, kConfigurationKey, "ShowStartWizard", RRF_RT_REG_DWORD, nullptr, &v, &size);
  return v;
}

// A left click at the centre of a list box's item, on the screen.
void ClickItem(HWND list, int index) {
  RECT r = {};
  SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  SetCursorPos(p.x, p.y);
  Sleep(100);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof in[0]);
  Sleep(400);
}

bool Gone(HWND h) { return !IsWindow(h) || !IsWindowVisible(h); }

// The wizard is up, on its first page, with its buttons and a picture.
void CheckWizard(HWND wizard, const char* how) {
  Check(wizard != nullptr, std::string("the wizard opens ") + how);
  if (!wizard) return;
  Sleep(800);
  Check(Text(Control(wizard, "btnNext")) == "Next >", "its Next button");
  Check(!IsWindowEnabled(Control(wizard, "btnBack")), "Back is off on the first page");
  Check(LitSamples(wizard) > 8, "the wizard shows its page");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: author_shots <out> <program folder>\n");
    return 2;
  }
  g_out = argv[1];
  const std::string bin = argv[2];
  SetShowStartWizard(1);

  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  std::string cmd = "\"" + bin + "\\Kiv.exe\"";
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, bin.c_str(), &si, &pi)) {
    std::printf("FAIL Kiv.exe cannot be started\n");
    return 1;
  }
  g_pid = pi.dwProcessId;

  // The start-up actions, then the wizard through "Prepare and burn CD or DVD".
  HWND actions = WaitTop("TfKivStartActions", nullptr, 90000);
  Check(actions != nullptr, "Kiv.exe starts with the start-up actions");
  if (actions) {
    Sleep(1000);
    HWND list = Control(actions, "lbActions");
    Check(SendMessageA(list, LB_GETCOUNT, 0, 0) == 5, "five actions");
    ClickItem(list, 4);
    Check(SendMessageA(list, LB_GETCURSEL, 0, 0) == 4, "the disc action chosen");
    Save(actions, "start-actions");
    Click(Control(actions, "btnOk"));
  }
  HWND wizard = WaitTop("TfKivAuthor", nullptr, 20000);
  CheckWizard(wizard, "from the start-up actions");
  Save(wizard, "wizard-from-start-actions");
  Check(ShowStartWizard() == 1, "OK with the box ticked keeps the actions for the next start");
  HWND main = WaitTop("TfKivMain", "KIV", 20000);
  Check(main != nullptr, "the main window shows");
  if (wizard) {
    Click(Control(wizard, "btnClose"));
    Check(WaitFor([&] { return Gone(wizard); }, 5000), "Close ends the wizard");
  }

  // The authoring button, hidden until the toolbox is scrolled to it.
  if (main) {
    HWND button = Control(main, "sbDvdAuthor");
    Check(button && !IsWindowVisible(button), "the authoring button starts hidden");
    Click(Control(main, "sbScrollPanelRight"));
    Check(WaitFor([&] { return IsWindowVisible(button); }, 3000), "one scroll shows it");
    Save(main, "main-toolbox-scrolled");
    Click(button);
    wizard = WaitTop("TfKivAuthor", nullptr, 20000);
    CheckWizard(wizard, "from the authoring button");
    Save(wizard, "wizard-from-button");
    Click(button);
    Sleep(800);
    Check(WaitTop("TfKivAuthor", nullptr, 500) == wizard, "a second click shows the same one wizard");
    PostMessageA(main, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
    Check(false, "Kiv.exe ends");
    TerminateProcess(pi.hProcess, 1);
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  SetShowStartWizard(0);
  return g_failures;
}
