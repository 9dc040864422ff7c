// The main window's texts through the engine's localizer with the shipped
// German file, and Kiv.exe itself started as a user starts it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "app/components/globals.h"
#include "app/components/tests/test_app.h"
#include "app/main/instance.h"
#include "app/main/main_layout.h"
#include "app/main/main_window.h"
#include "app/main/tests/start_actions_off.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

// Turns the Linux path in KIV_BIN_DIR into a Windows one, with Wine's drive Z: as the root:
// /opt/kiv becomes Z:\opt\kiv\. Callers append file names directly, so the closing backslash
// matters.
std::string BinFolder() {
  char linux_path[MAX_PATH] = {};
  GetEnvironmentVariableA("KIV_BIN_DIR", linux_path, MAX_PATH);
  std::string p = std::string("Z:") + linux_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p + "\\";
}

std::string TempFolder(const char* name) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + name + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

TEST(MainTexts, GermanCaptionsFromTheShippedLanguageFile) {
  test::InitApp();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  std::string config = TempFolder("kiv_main_texts");
  // Locale 1 selects German. The file is written before SetConfigRoot hands its folder to the
  // engine, and the localizer is then expected to answer with that language.
  std::ofstream(config + "common.ini", std::ios::binary) << "[Settings]\r\nLocale=1\r\n";
  IKivComEngine* engine = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                             reinterpret_cast<void**>(&engine)),
            S_OK);
  BSTR b = ToBstr(config);
  engine->SetConfigRoot(b);
  SysFreeString(b);
  b = ToBstr(BinFolder() + "Kiv.exe");
  engine->put_HostAppPath(b);
  SysFreeString(b);
  ASSERT_EQ(engine->get_Localizer(&gLocalizer), S_OK);
  EXPECT_EQ(CurrentLocaleName(), "DEUTSCH");

  {
    // The inner block ends the window before gLocalizer and the engine are released below.
    TfKivMain main(nullptr);
    fKivMessagesLog = new TfKivMessagesLog(nullptr);
    main.ApplyLanguage();
    EXPECT_EQ(main.Find<forms::Label>("lCaptionTime")->Caption(), "Zeit");
    // Captions are ANSI strings: \xe4 is the a with two dots in code page 1252.
    EXPECT_EQ(main.Find<forms::Label>("lCaptionChannels")->Caption(), "Kan\xe4le");
    EXPECT_EQ(main.Find<forms::SpeedButton>("sbRecorderToggle")->Caption(), "Rekorder ");
    EXPECT_EQ(main.Find<forms::SpeedButton>("sbPlayerToggle")->Caption(), "Datei ");
    EXPECT_EQ(main.Find<forms::Label>("lMode")->Caption(), "AUS");
    EXPECT_EQ(main.Find<forms::Control>("sbStop")->Hint(), "Stopp");
    EXPECT_EQ(main.Find<forms::Label>("lMode")->GetFont().points, 18);
    EXPECT_TRUE(main.TeManagerSmall->Active());
    EXPECT_FALSE(main.TeManagerBig->Active());
    EXPECT_EQ(fKivMessagesLog->Caption(), "MELDUNGSPROTOKOLL");
    fKivMessagesLog->LogInfo(Localize(1044, "Start Recorder initialization..."));
    for (int i = 0; i < 60; ++i) test::Pump(2);
    ASSERT_EQ(fKivMessagesLog->lbMessages->Count(), 1);
    // The first 11 characters are skipped and only the fixed rest of the line is compared.
    EXPECT_EQ(fKivMessagesLog->lbMessages->Item(0).text.substr(11), " INFO: Rekorder wird initialisiert... ");
    // Switching back to the built-in English re-applies every text.
    gLocalizer->put_CurrentLocaleIndex(0);
    main.ApplyLanguage();
    EXPECT_EQ(main.Find<forms::Label>("lCaptionTime")->Caption(), "time");
    EXPECT_EQ(main.Find<forms::SpeedButton>("sbRecorderToggle")->Caption(), "vcr ");
    delete fKivMessagesLog;
  }
  ReleaseAndClear(gLocalizer);
  engine->Release();
  CoUninitialize();
  DeleteFileA((config + "common.ini").c_str());
}

// ---- Kiv.exe as a process

struct Found {
  DWORD pid;
  const char* cls;
  HWND hwnd;
};

// FALSE stops EnumWindows at the first match, TRUE goes on. Matching on the process id keeps a
// window of the same class in this test or in another program from being taken for Kiv.exe's;
// hidden windows are passed over.
BOOL CALLBACK FindWindowOf(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (pid == f->pid && strcmp(cls, f->cls) == 0 && IsWindowVisible(h)) {
    f->hwnd = h;
    return FALSE;
  }
  return TRUE;
}

HWND WindowOf(DWORD pid, const char* cls) {
  Found f = {pid, cls, nullptr};
  EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&f));
  return f.hwnd;
}

BOOL CALLBACK CollectText(HWND h, LPARAM lp) {
  char text[512] = {};
  GetWindowTextA(h, text, sizeof text);
  *reinterpret_cast<std::string*>(lp) += std::string(text) + "\n";
  return TRUE;
}

// Kiv.exe's main window key, where "FirstLaunch" is stored.
constexpr const char* kKivMainKey = "Software\\Brindlecast\\Kiv\\fKivMain";

class KivProcess {
 public:
  // first_start: as the first start after installation (the main window's
  // key there without "FirstLaunch").
  explicit KivProcess(bool first_start = false) {
    HKEY key = nullptr;
    // A missing FirstLaunch value is what makes a start the first one, so it is deleted before the
    // process begins, and the key is made if it does not exist.
    if (first_start && RegCreateKeyExA(HKEY_CURRENT_USER, kKivMainKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                       nullptr) == ERROR_SUCCESS) {
      RegDeleteValueA(key, "FirstLaunch");
      RegCloseKey(key);
    }
    std::string cmd = "\"" + BinFolder() + "Kiv.exe\"";
    STARTUPINFOA si = {sizeof si};
    started_ = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinFolder().c_str(), &si, &pi_);
  }
  // A test that stops early at a failed ASSERT can leave the process running; it is killed here so
  // later tests do not meet it as an older instance.
  ~KivProcess() {
    if (!started_) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  bool Started() const { return started_; }
  DWORD Pid() const { return pi_.dwProcessId; }
  // True with its exit code when it ended within ms.
  bool Ended(DWORD ms, DWORD* code) {
    // On a timeout code is left as it was, so the 99 the callers put in stays.
    if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(pi_.hProcess, code);
    return true;
  }

 private:
  // As a member it is set up before the constructor's body starts Kiv.exe and destroyed only after
  // the destructor's body has dealt with the process.
  test::StartActionsOff quiet_;  // Kiv.exe starts without the start-up actions
  bool started_ = false;
  PROCESS_INFORMATION pi_ = {};
};

// Presses the OK button of a message box as the user does.
void PressOk(HWND box) {
  // A box with a lone OK button can carry it under IDCANCEL, so that id is tried next; with
  // neither, the box gets WM_CLOSE. Posting returns at once, so the test does not wait on the
  // box's own thread.
  HWND ok = GetDlgItem(box, IDOK);
  if (!ok) ok = GetDlgItem(box, IDCANCEL);
  PostMessageA(ok ? ok : box, ok ? BM_CLICK : WM_CLOSE, 0, 0);
}

// What a user sees of a start: the construction-failure box (while the
// engine cannot make every unit) or the main window. Either is closed as the
// user closes it, and the process must then end cleanly.
void ExpectCleanStart(KivProcess& kiv) {
  ASSERT_TRUE(kiv.Started());
  HWND box = nullptr, main = nullptr;
  for (int i = 0; i < 300 && !box && !main; ++i) {
    Sleep(50);
    box = WindowOf(kiv.Pid(), "#32770");
    main = WindowOf(kiv.Pid(), KIV_MAIN_WINDOW_CLASS);
  }
  ASSERT_TRUE(box || main) << "neither the failure box nor the main window appeared";
  if (box) {
    std::string text;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
    // The code must be exactly eight lower-case hex digits; the line feed after them is the one
    // CollectText adds to each child's text.
    EXPECT_TRUE(std::regex_search(text, std::regex("KIV engine construction failure: 0x[0-9a-f]{8}\n"))) << text;
    EXPECT_EQ(WindowOf(kiv.Pid(), KIV_MAIN_WINDOW_CLASS), nullptr) << "no main window after a failed start";
    PressOk(box);
  } else {
    char title[16] = {};
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ(title, "KIV");
    PostMessageA(main, WM_CLOSE, 0, 0);
  }
  DWORD code = 99;
  ASSERT_TRUE(kiv.Ended(15000, &code));
  EXPECT_EQ(code, 0u);
}

// g_queries counts every instance query OlderProc gets, g_task_queries only those with a non-zero
// wParam, which must stay at 0 for a start without a task.
std::atomic<int> g_queries{0}, g_task_queries{0};

LRESULT CALLBACK OlderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgInstanceQuery) {
    ++g_queries;
    if (wp) ++g_task_queries;
    return -1;  // an older instance without a task for the new one
  }
  return DefWindowProcA(h, msg, wp, lp);
}

HWND MakeWindow(const char* cls, const char* title, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = cls;
  RegisterClassA(&wc);  // may exist already (the main window's class in this process)
  HWND h = CreateWindowExA(0, cls, title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  // When the class exists already, RegisterClass fails and the new window gets that class's
  // procedure. Setting the procedure on the window itself makes proc answer in either case.
  if (h) SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return h;
}

std::atomic<int> g_foreign_queries{0};

LRESULT CALLBACK ForeignProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgInstanceQuery) ++g_foreign_queries;
  return DefWindowProcA(h, msg, wp, lp);
}

// The older instance's window belongs to this thread, and a message sent from another process is
// handled only while this thread fetches messages. So pumping alternates with waits of 20 ms;
// blocking for the whole time would leave Kiv.exe's query without an answer.
void PumpUntilEnded(KivProcess& kiv, DWORD ms, DWORD* code, bool* ended) {
  *ended = false;
  for (DWORD waited = 0; waited < ms && !*ended; waited += 20) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    *ended = kiv.Ended(20, code);
  }
}

// This process plays the running instance: OlderProc answers the query with -1, and Kiv.exe must
// then quit with code 0 and leave the window standing.
TEST(KivExe, SecondStartQuitsAndTheFirstRunsOn) {
  HWND older = MakeWindow(KIV_MAIN_WINDOW_CLASS, "KIV", OlderProc);
  ASSERT_NE(older, nullptr);
  g_queries = 0;
  KivProcess kiv;
  ASSERT_TRUE(kiv.Started());
  DWORD code = 99;
  bool ended = false;
  PumpUntilEnded(kiv, 15000, &code, &ended);
  ASSERT_TRUE(ended) << "the second instance did not quit";
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(g_queries, 1);
  EXPECT_EQ(g_task_queries, 0);
  EXPECT_TRUE(IsWindow(older)) << "the running instance is not disturbed";
  DestroyWindow(older);
}

// Two windows that could mislead a start: one of another class, which must receive no query at
// all, and one of the right class whose thread never answers, which must not hold the start up.
TEST(KivExe, ForeignAndHungWindowsNeitherBlockNorDie) {
  g_foreign_queries = 0;
  HWND foreign = MakeWindow("TKivForeignWindow", "KIV Foreign", ForeignProc);
  // A main-window class that never answers: its thread does not pump.
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND hung = nullptr;
  // A window belongs to the thread that made it, so the hung one needs a thread that creates it
  // and then sleeps on the event without pumping. The same thread must destroy it, as
  // DestroyWindow works only on the calling thread's windows.
  std::thread hung_thread([&] {
    hung = MakeWindow(KIV_MAIN_WINDOW_CLASS, "KIV", DefWindowProcA);
    WaitForSingleObject(stop, INFINITE);
    DestroyWindow(hung);
  });
  while (!hung) Sleep(1);
  KivProcess kiv;
  // The foreign window's thread (this one) keeps pumping while Kiv.exe starts.
  HWND box = nullptr, main = nullptr;
  for (int i = 0; i < 400 && !box && !main; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(50);
    // The search goes by Kiv.exe's process id, since the hung window has the main window's class
    // too.
    box = WindowOf(kiv.Pid(), "#32770");
    main = WindowOf(kiv.Pid(), KIV_MAIN_WINDOW_CLASS);
  }
  EXPECT_TRUE(box || main) << "the start was blocked";
  EXPECT_EQ(g_foreign_queries, 0);
  EXPECT_TRUE(IsWindow(foreign));
  EXPECT_TRUE(IsWindow(hung));
  if (box) PressOk(box);
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  DWORD code = 99;
  EXPECT_TRUE(kiv.Ended(15000, &code));
  // Order matters: the event frees the thread, join waits until it has destroyed its window, and
  // only then is the event handle closed.
  SetEvent(stop);
  hung_thread.join();
  CloseHandle(stop);
  DestroyWindow(foreign);
}

TEST(KivExe, StartsAndEndsCleanly) {
  KivProcess kiv;
  ExpectCleanStart(kiv);
}

// The first start opens the first-run wizard before the main window; after
// the wizard the main window comes, and its exit ends the first launch.
TEST(KivExe, TheFirstStartOpensTheWizardFirst) {
  KivProcess kiv(true);
  ASSERT_TRUE(kiv.Started());
  HWND wizard = nullptr;
  for (int i = 0; i < 600 && !wizard; ++i, Sleep(50)) wizard = WindowOf(kiv.Pid(), "TfKivFirstRunWizard");
  ASSERT_NE(wizard, nullptr) << "no wizard at the first start";
  char title[64] = {};
  GetWindowTextA(wizard, title, sizeof title);
  EXPECT_STREQ(title, "KIV CONFIGURATION WIZARD");
  EXPECT_EQ(WindowOf(kiv.Pid(), KIV_MAIN_WINDOW_CLASS), nullptr) << "the main window comes after it";
  PostMessageA(wizard, WM_CLOSE, 0, 0);  // the close box cancels
  HWND main = nullptr;
  for (int i = 0; i < 600 && !main; ++i, Sleep(50)) main = WindowOf(kiv.Pid(), KIV_MAIN_WINDOW_CLASS);
  ASSERT_NE(main, nullptr) << "no main window after the wizard";
  EXPECT_FALSE(IsWindow(wizard));
  PostMessageA(main, WM_CLOSE, 0, 0);
  DWORD code = 99;
  ASSERT_TRUE(kiv.Ended(15000, &code));
  EXPECT_EQ(code, 0u);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKivMainKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // Starts at 1, so a value that was not read cannot pass as the expected 0. It is read after the
  // process has ended, because the exit writes it.
  DWORD first = 1, size = sizeof first;
  EXPECT_EQ(RegQueryValueExA(key, "FirstLaunch", nullptr, nullptr, reinterpret_cast<BYTE*>(&first), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(first, 0u) << "the next start is no first launch";
  RegCloseKey(key);
}

}  // namespace
}  // namespace kiv::app
