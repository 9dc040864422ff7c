// Saves screenshots of the main program's frame as a person sees it (run
// under Xvfb with Wine's X11 driver by scripts/frame_screenshots.sh):
//   frame_shots <out> <program folder>                 splash, main window, log,
//                                                      controls in each theme
//   frame_shots <out> <program folder> --failure-box   starts Kiv.exe, saves its
//                                      start-up failure box, prints its text, presses OK
// Each picture is a BMP of the window as it stands on the screen.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/components/small_components.h"
#include "app/forms/messages_log.h"
#include "app/forms/splash.h"
#include "app/forms/start_actions.h"
#include "app/main/main_window.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace {

using namespace kiv;

// Stored without a trailing backslash; SaveWindow puts one between it and the picture's name.
std::string g_folder;

// The tool's windows belong to this thread, so they handle paint messages only while the queue is
// pumped; a plain Sleep would leave them unfinished when the screen is copied.
void Settle(int ms = 400) {
  DWORD end = GetTickCount() + ms;
  while (GetTickCount() < end) {
    forms::Application::Instance().ProcessMessages();
    Sleep(10);
  }
}

// Copies the window's rectangle from the screen, so it must be visible and uncovered: whatever
// lies over it lands in the picture. False means only that the file could not be opened.
bool SaveWindow(HWND h, const std::string& name) {
  RECT r;
  GetWindowRect(h, &r);
  int w = r.right - r.left, ht = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = ht;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  // A positive height gives a bottom-up bitmap, the row order of a BMP file, so the bits can be
  // written out without turning them over.
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
  // GDI may batch drawing calls; the copy has to be finished before the bits are read directly
  // from memory.
  GdiFlush();
  // Rows are padded to a multiple of four bytes: a width of 101 needs 303 bytes and gets 304.
  int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  // The pixels follow the two headers directly, since a 24-bit picture carries no colour table
  // here.
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + stride * ht;
  std::string path = g_folder + "\\" + name + ".bmp";
  FILE* f = fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    fwrite(bits, stride, ht, f);
    fclose(f);
  }
  // A bitmap must not be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

// Every control kind of the form layer, in every state a window shows.
const forms::ControlDef kGallery[] = {
    {forms::Make<forms::Panel>, "pHeader", nullptr, 8, 8, 344, 60, "", 0, 0, "HeaderPanel"},
    {forms::Make<forms::Label>, "lTitle", "pHeader", 8, 4, 200, 14, "Panel with label", 0, forms::kTransparent},
    {forms::Make<forms::SpeedButton>, "sbUp", "pHeader", 8, 24, 60, 26, "Up", 1},
    {forms::Make<forms::SpeedButton>, "sbDown", "pHeader", 72, 24, 60, 26, "Down", 1, forms::kDown},
    {forms::Make<forms::SpeedButton>, "sbOff", "pHeader", 136, 24, 60, 26, "Disabled", 0, forms::kDisabled},
    {forms::Make<app::TTeIndicator>, "bcbOn", "pHeader", 204, 28, 60, 18, "On"},
    {forms::Make<app::TTeRadioIndicator>, "sbRadio", "pHeader", 266, 26, 74, 22, "Radio"},
    {forms::Make<forms::Label>, "lText", nullptr, 8, 76, 160, 14, "Label on the face"},
    {forms::Make<forms::Label>, "lGrey", nullptr, 176, 76, 160, 14, "Disabled label", 0, forms::kDisabled},
    {forms::Make<forms::TrackBar>, "tbTrack", nullptr, 8, 96, 200, 24},
    {forms::Make<forms::ProgressBar>, "pbProgress", nullptr, 216, 100, 136, 14},
    {forms::Make<forms::ComboBox>, "cbCombo", nullptr, 8, 128, 160, 120},
    {forms::Make<forms::Button>, "btnOk", nullptr, 176, 126, 80, 24, "OK"},
    {forms::Make<forms::CheckBox>, "cbCheck", nullptr, 264, 128, 90, 20, "Check"},
    {forms::Make<forms::ListBox>, "lbList", nullptr, 8, 158, 160, 70},
    {forms::Make<app::TKivPageControl>, "pcPages", nullptr, 176, 158, 176, 70},
};

// Builds a form from kGallery, fills its controls after Create and saves it under theme_tag, while
// theme_name is the text shown. The names looked up here must match those in the table.
void ShotGallery(const std::string& theme_tag, const std::string& theme_name) {
  forms::Form form(nullptr, "TKivGallery");
  form.SetName("fGallery");
  form.SetCaption("Controls - " + theme_name);
  new skins::SkinForm(&form);
  forms::BuildLayout(form, kGallery);
  form.SetClientSize(360, 236);
  // Moves the form but keeps the outer size that SetClientSize has just worked out.
  form.SetBounds(40, 40, form.Width(), form.Height());
  form.Create();
  form.Find<forms::TrackBar>("tbTrack")->SetRange(0, 100);
  form.Find<forms::TrackBar>("tbTrack")->SetPosition(40);
  form.Find<forms::ProgressBar>("pbProgress")->SetPosition(65);
  form.Find<forms::CheckBox>("bcbOn")->SetChecked(true);
  form.Find<forms::CheckBox>("sbRadio")->SetChecked(true);
  form.Find<forms::CheckBox>("cbCheck")->SetChecked(true);
  auto* combo = form.Find<forms::ComboBox>("cbCombo");
  combo->Add(theme_name);
  combo->SetItemIndex(0);
  auto* list = form.Find<forms::ListBox>("lbList");
  list->AddItems({{"first", nullptr}, {"second", nullptr}, {"third", nullptr}});
  list->SetItemIndex(1);
  auto* pages = form.Find<app::TKivPageControl>("pcPages");
  forms::Panel* page = pages->AddPage("Page");
  page->SetShowCaption(true);
  page->SetCaption("Page filling its control");
  form.ShowForm();
  Settle();
  SaveWindow(form.Handle(), "controls-" + theme_tag);
}

// Takes the pictures one after another in this process. The result is 0 even when a picture could
// not be written, as SaveWindow's answer is not used.
int Frame() {
  skins::ThemeList& themes = skins::ThemeList::Instance();
  // The three named themes come from this tool's own executable, so it has to be linked with those
  // resources.
  HMODULE self = GetModuleHandleA(nullptr);
  for (const char* name : {"THEME0", "THEME1", "THEME2"}) themes.LoadFromResource(self, name);
  themes.LoadFolder(app::ProgramFolder + "skins");
  themes.SetCurrent(0);

  app::fKivMessagesLog = new app::TfKivMessagesLog(nullptr);
  app::fKivSplash = new app::TfKivSplash(nullptr);
  app::fKivSplash->ShowForm();
  app::fKivMessagesLog->LogInfo(app::Localize(1044, "Start Recorder initialization..."));
  Settle();
  SaveWindow(app::fKivSplash->Handle(), "splash");
  delete app::fKivSplash;

  // Only the first entry spells out std::pair: the list's element type is deduced from it, and the
  // braced entries after it convert to that type.
  for (auto [id, text] : {std::pair{1042, "OLE initialized"}, {1043, "Film Archive initialized"},
                          {1044, "Start Recorder initialization..."}, {1045, "Recorder initialized"},
                          {1046, "Initialization complete"}})
    app::fKivMessagesLog->LogInfo(app::Localize(id, text));
  app::fKivMessagesLog->LogWarning("A warning line");
  app::fKivMessagesLog->LogError("An error line", static_cast<HRESULT>(0x80040154));
  app::fKivMessagesLog->SetBounds(40, 40, app::fKivMessagesLog->Width(), app::fKivMessagesLog->Height());
  app::fKivMessagesLog->ShowForm();
  Settle(900);
  SaveWindow(app::fKivMessagesLog->Handle(), "messages-log");
  // Later windows open at the same corner, 40,40, and pictures are taken from the screen, so the
  // log must be out of the way.
  app::fKivMessagesLog->Hide();

  {
    app::TfKivStartActions actions(nullptr, true);
    actions.SetBounds(40, 40, actions.Width(), actions.Height());
    actions.ShowForm();
    Settle();
    SaveWindow(actions.Handle(), "start-actions");
  }

  // The main window as it stands after start-up in the off mode. Its engine
  // units are not made here; the window's layout and texts are its own.
  for (int i = 0; i < themes.Count(); ++i) {
    themes.SetCurrent(i);
    // The index keeps file names distinct even if two themes share a name; a theme "Dark Blue" at
    // index 1 gives "1-Dark-Blue".
    std::string tag = std::to_string(i) + "-" + themes.Current().name;
    for (char& c : tag)
      if (c == ' ') c = '-';
    {
      app::TfKivMain main(nullptr);
      main.ApplyLanguage();
      main.SetMode(app::omOff);
      main.Create();
      main.SetBounds(40, 40, main.Width(), main.Height());
      main.ShowForm();
      Settle();
      SaveWindow(main.Handle(), "main-" + tag);
    }
    // Called after the block above has ended, so the main window is destroyed before the gallery
    // opens at the same place.
    ShotGallery(tag, themes.Current().name);
  }
  delete app::fKivMessagesLog;
  return 0;
}

// Carries the process to look for into FindBox and the window found back out.
struct Found {
  DWORD pid;
  HWND hwnd;
};

// "#32770" is the system's window class for dialogs, message boxes included. A box not yet visible
// is passed over and can match at a later poll; returning FALSE on a match stops the enumeration.
BOOL CALLBACK FindBox(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (pid == f->pid && strcmp(cls, "#32770") == 0 && IsWindowVisible(h)) f->hwnd = h;
  return f->hwnd == nullptr;
}

// Appends each child's non-empty text and a separator, so children "Failed" and "OK" give "Failed
// | OK | ". Texts are cut at 255 characters.
BOOL CALLBACK CollectText(HWND h, LPARAM lp) {
  char text[256] = {};
  GetWindowTextA(h, text, sizeof text);
  if (text[0]) *reinterpret_cast<std::string*>(lp) += std::string(text) + " | ";
  return TRUE;
}

// Returns 0 when the box came and Kiv.exe then ended with code 0, 2 when it could not be started,
// 3 when no box came, and 4 for any other ending.
int FailureBox() {
  std::string cmd = "\"" + app::ProgramFolder + "Kiv.exe\"";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, app::ProgramFolder.c_str(), &si, &pi))
    return 2;
  Found f = {pi.dwProcessId, nullptr};
  // Polls 400 times at 50 ms, so the box has about 20 seconds to appear.
  for (int i = 0; i < 400 && !f.hwnd; ++i) {
    Sleep(50);
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&f));
  }
  if (!f.hwnd) {
    printf("no box appeared\n");
    TerminateProcess(pi.hProcess, 1);
    return 3;
  }
  // The box belongs to another process, which paints it by itself, so a plain wait is enough here.
  Sleep(500);
  SaveWindow(f.hwnd, "construction-failure");
  std::string text;
  // The texts must be read before the button is pressed, because the box and its children go away
  // with it.
  EnumChildWindows(f.hwnd, CollectText, reinterpret_cast<LPARAM>(&text));
  HWND ok = GetDlgItem(f.hwnd, IDOK);
  // Posted rather than sent, so the tool does not wait inside the other process's handler. Without
  // an OK button the box itself is asked to close.
  PostMessageA(ok ? ok : f.hwnd, ok ? BM_CLICK : WM_CLOSE, 0, 0);
  DWORD code = 99;
  bool ended = WaitForSingleObject(pi.hProcess, 15000) == WAIT_OBJECT_0;
  GetExitCodeProcess(pi.hProcess, &code);
  printf("box: %s\nKiv.exe %s, exit code %lu\n", text.c_str(), ended ? "ended" : "did not end", code);
  // After a timeout the exit code is only the "still active" value, so ended is tested as well.
  return ended && code == 0 ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  g_folder = argv[1];
  // The backslash is added here because Frame and FailureBox append "skins" and "Kiv.exe"
  // directly.
  app::ProgramFolder = std::string(argv[2]) + "\\";
  // Registers the track bar, progress bar and tab classes, which has to happen before a window of
  // such a class is created.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
  if (argc > 3 && std::string(argv[3]) == "--failure-box") return FailureBox();
  return Frame();
}
