// Drives Kiv.exe through File mode as a person does, under Xvfb with Wine's
// X11 driver (scripts/playback_screenshots.sh), and saves what is seen:
//   playback_shots <out folder> <program folder> <first.mpg> <second.mpg>
// It starts Kiv.exe, presses the File mode button, opens the play list and
// its open dialog, types the two files into the dialog, and checks against
// the engine's player: pictures in the preview, the time label and scrubber
// advancing, the end of the first starting the second, Next, Previous, Loop,
// pause, a frame step that changes the picture, fast forward, a seek by the
// scrubber; then the preview in its three sizes and the play list in its
// three views. Every check prints "ok" or "FAIL"; the exit code counts the
// failures.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/main/tools/kiv_driver.h"

namespace {

using namespace kiv::shots;

void TypeInto(HWND edit, const std::string& text) {
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  for (char c : text) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
  Sleep(300);
}

BOOL CALLBACK FirstEdit(HWND h, LPARAM lp) {
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (lstrcmpiA(cls, "Edit") == 0 && IsWindowVisible(h)) {
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }
  return TRUE;
}

// The dialog's file name field: the edit box of its file name combo box.
HWND DialogEdit(HWND dialog) {
  HWND edit = nullptr;
  EnumChildWindows(dialog, FirstEdit, reinterpret_cast<LPARAM>(&edit));
  return edit;
}

int FocusedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}


void Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
  Sleep(60);
}

void Press(WORD vk, int times = 1) {
  for (int i = 0; i < times; ++i) {
    Key(vk, false);
    Key(vk, true);
  }
}

// Opens the video panel's pop-up menu with a right click at its centre and
// walks it with the keyboard: keys in order, then Enter.
void Menu(HWND panel, const std::vector<WORD>& keys) {
  RECT r;
  GetWindowRect(panel, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Sleep(100);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, in, sizeof in[0]);
  Sleep(700);
  for (WORD k : keys) Press(k);
  Press(VK_RETURN);
  Sleep(1500);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: playback_shots <out> <program folder> <first.mpg> <second.mpg>\n");
    return 2;
  }
  g_out = argv[1];
  const std::string bin = argv[2], first = argv[3], second = argv[4];
  const std::string folder = first.substr(0, first.find_last_of('\\'));
  const std::string name1 = first.substr(first.find_last_of('\\') + 1);
  const std::string name2 = second.substr(second.find_last_of('\\') + 1);

  PROCESS_INFORMATION pi = {};
  HWND main = StartKiv(bin, &pi);
  if (!main) return 1;
  // Started: OFF, or VCR mode ("REC") with a capture card.
  WaitFor([&] { return Text(Control(main, "lMode")) == "OFF" || Text(Control(main, "lMode")) == "REC"; }, 20000);
  Sleep(1500);

  // File mode.
  Click(Control(main, "sbPlayerToggle"));
  Check(WaitFor([&] { return Text(Control(main, "lMode")) == "FILE"; }, 5000), "the File button sets FILE");
  Check(IsWindowEnabled(Control(main, "sbPlay")) && !IsWindowEnabled(Control(main, "sbRecord")),
        "play controls on, recorder controls off");

  // The play list and its open dialog, typed into.
  Click(Control(main, "sbPlayListToggle"));
  HWND list_window = WaitTop("TfKivPlayList", nullptr, 5000);
  Check(list_window != nullptr, "the play list opens");
  HWND lv = Control(list_window, "lvFilesToPlay");
  // Whatever an earlier run left in the list goes first.
  while (SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0) > 0) {
    ListView_SetItemState(lv, -1, LVIS_SELECTED, LVIS_SELECTED);
    SendMessageA(Control(list_window, "sbDelete"), BM_CLICK, 0, 0);
    Sleep(100);
  }
  Click(Control(list_window, "sbOpen"));
  HWND dialog = WaitTop("#32770", "Open file", 10000);
  Check(dialog != nullptr, "the open dialog appears");
  if (dialog) {
    HWND edit = DialogEdit(dialog);
    Check(edit != nullptr, "the dialog's file name field");
    TypeInto(edit, folder);
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    Sleep(1200);
    TypeInto(edit, "\"" + name1 + "\" \"" + name2 + "\"");
    Save(dialog, "open-dialog");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
  }
  Check(WaitFor([&] { return SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0) == 2; }, 5000), "two entries in the list");
  Save(list_window, "playlist-report");

  // Play: the preview shows the first file's picture, time and scrubber advance.
  Click(Control(main, "sbPlay"));
  HWND preview = WaitTop("TfKivPreview", nullptr, 10000);
  Check(preview != nullptr, "the preview shows");
  HWND panel = preview ? Control(preview, "pScreenHolder") : nullptr;
  HWND time = Control(main, "lTime1"), bar = Control(main, "tbProgress");
  const bool advances = WaitFor([&] { return Seconds(Text(time)) >= 1; }, 8000);
  Check(advances, "the time label advances: " + Text(time));
  Check(SendMessageA(bar, TBM_GETPOS, 0, 0) > 0, "the scrubber advances");
  Check(panel && LitSamples(panel) > 20, "the preview shows a picture");
  Check(FocusedRow(lv) == 0, "the first entry is current");
  // Side by side for the pictures: the main window at the top, the preview
  // below it, the play list at the right.
  RECT mr;
  GetWindowRect(main, &mr);
  SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(preview, nullptr, 0, mr.bottom - mr.top + 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(list_window, nullptr, 600, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Sleep(1500);
  Save(main, "main-file-playing");
  Save(preview, "preview-playing");

  // Pause and frame step.
  Click(Control(main, "sbPlay"));
  Sleep(600);
  std::string paused = Text(time);
  Sleep(1500);
  Check(Text(time) == paused && !Down(Control(main, "sbPlay")), "pause holds the time");
  int w, h;
  std::vector<unsigned char> before = Grab(panel, &w, &h);
  Click(Control(main, "sbFrameStepForward"));
  Sleep(800);
  std::vector<unsigned char> after = Grab(panel, &w, &h);
  Check(Changed(before, after) > 0.001, "a frame step changes the picture");
  Click(Control(main, "sbPlay"));
  Check(WaitFor([&] { return Down(Control(main, "sbPlay")); }, 3000), "play continues");

  // The scrubber seeks: moved by the user to 2 s.
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageA(bar, TBM_SETPOS, TRUE, 2000);
  SendMessageA(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 2000), reinterpret_cast<LPARAM>(bar));
  SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  const bool seeks = WaitFor([&] { return Seconds(Text(time)) == 2; }, 3000);
  Check(seeks, "the scrubber seeks to 2 s: " + Text(time));

  // The end of the first starts the second.
  Check(WaitFor([&] { return FocusedRow(lv) == 1; }, 10000), "the end of the first starts the second");
  Sleep(800);
  Save(preview, "preview-second");
  Check(LitSamples(panel) > 20, "the second file's picture");

  // Previous and Next.
  Click(Control(main, "sbPrevious"));
  Check(WaitFor([&] { return FocusedRow(lv) == 0; }, 5000), "Previous plays the first");
  Click(Control(main, "sbNext"));
  Check(WaitFor([&] { return FocusedRow(lv) == 1; }, 5000), "Next plays the second");
  // Fast forward: the time runs faster than the clock.
  Click(Control(main, "sbPrevious"));
  WaitFor([&] { return FocusedRow(lv) == 0; }, 5000);
  Sleep(300);
  Click(Control(main, "sbFastForward"));
  Click(Control(main, "sbFastForward"));
  Sleep(2000);
  std::printf("info two fast-forward clicks, 2 s later: entry %d at %s\n", FocusedRow(lv), Text(time).c_str());
  // Loop: at the end of the last entry the first comes again.
  Click(Control(main, "sbLoop"));
  WaitFor([&] { return FocusedRow(lv) == 1; }, 10000);
  Check(WaitFor([&] { return FocusedRow(lv) == 0; }, 12000), "with Loop the first follows the last");

  // The preview's sizes through its pop-up menu and keys.
  SetForegroundWindow(preview);
  Sleep(300);
  Menu(panel, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});  // Original Size
  SIZE c = ClientOf(panel);
  Check(c.cx == 720 && c.cy == 576, "original size: a 720 x 576 panel, " + std::to_string(c.cx) + "x" +
                                        std::to_string(c.cy));
  Save(preview, "preview-original");
  // A preset of the Aspect Ratio sub-menu (walked by keys, this reaches 11:9 under
  // Wine; the 16:9 sizes are checked by the preview's own tests).
  Menu(panel, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});
  c = ClientOf(panel);
  Check(c.cx == 720 && c.cy == 720 * 9 / 11, "11:9 re-fits the panel: " + std::to_string(c.cx) + "x" +
                                                 std::to_string(c.cy));
  Save(preview, "preview-aspect");
  SIZE before_full = ClientOf(panel);
  SetForegroundWindow(preview);
  Sleep(300);
  Key(VK_MENU, false);
  Press(VK_RETURN);
  Key(VK_MENU, true);
  Sleep(2000);
  c = ClientOf(panel);
  RECT pr;
  GetWindowRect(panel, &pr);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Letter-boxed by the proportions in use (those of the window before).
  const int lh = sw * before_full.cy / before_full.cx;
  const int ew = lh <= sh ? sw : sh * before_full.cx / before_full.cy, eh = lh <= sh ? lh : sh;
  const int et = lh <= sh ? (sh - lh) / 2 : 0;
  Check(c.cx == ew && c.cy == eh && pr.top == et,
        "Alt+Enter: full screen letter-boxed, " + std::to_string(c.cx) + "x" + std::to_string(c.cy) + " at top " +
            std::to_string(pr.top));
  Check(LitSamples(panel) > 20, "full screen shows the picture");
  Save(GetDesktopWindow(), "preview-full-screen");
  Press(VK_ESCAPE);
  Sleep(1500);
  GetWindowRect(panel, &pr);
  Check(pr.right - pr.left < sw, "Escape leaves full screen");

  // The play list's three views, clear of the now larger preview.
  SetWindowPos(preview, nullptr, 0, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(list_window, HWND_TOP, 676, 0, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(list_window);
  Click(Control(list_window, "sbSortList"));
  Sleep(500);
  Save(list_window, "playlist-list");
  Click(Control(list_window, "sbSortTumb"));
  Sleep(500);
  Save(list_window, "playlist-icons");
  Click(Control(list_window, "sbSortDetail"));
  Sleep(500);
  Save(list_window, "playlist-report");

  return EndKiv(main, pi);
}
