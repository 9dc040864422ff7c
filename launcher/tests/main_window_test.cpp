// Kivstart's main window in this process, with the registry, the shell's
// program start and the tray menu's tracking replaced by recorders.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kiv_names.h"
#include "launcher/app/main_window.h"
#include "launcher/app/resource.h"
#include "launcher/tests/fake_remote.h"
#include "launcher/tests/wine_helpers.h"

namespace {

// A window of the main program's class that records the commands it gets.
class FakeMainProgram {
 public:
  // The class stays registered after the window is gone, so a later instance's registration fails
  // harmlessly and the first one still serves. Clearing the list drops the commands an earlier
  // instance recorded.
  FakeMainProgram() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = KIV_MAIN_WINDOW_CLASS;
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA(KIV_MAIN_WINDOW_CLASS, "KIV", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    commands().clear();
  }
  ~FakeMainProgram() { DestroyWindow(hwnd_); }
  // Static because the window procedure has no object to work on. The list therefore outlives each
  // instance and is shared between them.
  static std::vector<WPARAM>& commands() {
    static std::vector<WPARAM> c;
    return c;
  }

 private:
  // Records wParam whole, so a command with anything in its high word would not compare equal to
  // the plain id.
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) commands().push_back(wp);
    return DefWindowProcA(h, m, wp, lp);
  }
  HWND hwnd_;
};

// Flags from GetMenuState for the four tray items, taken at the moment the menu would have opened.
struct MenuShown {
  UINT launch, start, stop, exit;
};

// The callbacks given to the window capture this fixture, so the fixture must outlive the window.
// Tests keep the window in a local variable, which is destroyed first.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : folder_("kiv_mainwnd") {}

  // Returns the window object even when CreateFrame() fails; the outcome is in created_, which the
  // next call overwrites. Settings, files and the registry flag have to be set before the call.
  std::unique_ptr<CMainWindow> Make(bool with_receiver = false) {
    MainWindowOptions o;
    o.event_name = UniqueName("KivMainWndTest");
    o.read_settings = [this](LauncherSettings* s) {
      if (!registry_readable_) return false;
      *s = settings_;
      return true;
    };
    o.write_enabled = [this](DWORD v) { written_.push_back(v); };
    // Records program and arguments joined by "|" and ignores the folder, so a start without
    // arguments ends in a bare "|".
    o.run = [this](const std::string& p, const std::string& a, const std::string&) {
      runs_.push_back(p + "|" + a);
    };
    // A null result stands for a machine without the card. with_receiver is captured by value, so
    // the callback stays valid after Make() has returned.
    o.open_receiver = [this, with_receiver]() -> std::unique_ptr<CRemoteReceiver> {
      if (!with_receiver) return nullptr;
      auto r = std::make_unique<CRemoteReceiver>();
      if (FAILED(r->OpenWith(&remote_.enumerator))) return nullptr;
      return r;
    };
    // Real menu tracking would block until the user chose something. This one notes the item
    // states and returns at once.
    o.track_menu = [this](HWND, HMENU popup) {
      shown_.push_back({GetMenuState(popup, ID_TRAY_LAUNCH, MF_BYCOMMAND),
                        GetMenuState(popup, ID_TRAY_SCHEDULER_START, MF_BYCOMMAND),
                        GetMenuState(popup, ID_TRAY_SCHEDULER_STOP, MF_BYCOMMAND),
                        GetMenuState(popup, ID_APP_EXIT, MF_BYCOMMAND)});
    };
    auto w = std::make_unique<CMainWindow>(o, false);
    created_ = w->CreateFrame();
    return w;
  }
  // SendMessageA returns only after the window has handled the command, so callers can check its
  // effects straight away.
  LRESULT Command(CMainWindow& w, WPARAM id, LPARAM lp = 0) {
    return SendMessageA(w.Handle(), WM_COMMAND, id, lp);
  }
  std::string MenuText(CMainWindow& w, UINT id) {
    char buf[128] = {0};
    GetMenuStringA(w.TrayPopup(), id, buf, sizeof buf, MF_BYCOMMAND);
    return buf;
  }

  ProgramFolder folder_;
  FakeRemote remote_;
  // Uses folder_, so it must stay declared below it: members are initialised in declaration order.
  LauncherSettings settings_{folder_.Root() + "Kiv.exe", 1};
  bool registry_readable_ = true;
  bool created_ = false;
  std::vector<DWORD> written_;
  std::vector<std::string> runs_;
  std::vector<MenuShown> shown_;
};

TEST_F(MainWindowTest, TrayIconFollowsTheSchedulerState) {
  auto w = Make();
  ASSERT_TRUE(created_);
  char title[32];
  GetWindowTextA(w->Handle(), title, sizeof title);
  EXPECT_STREQ(title, "Kivstart");
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
  EXPECT_TRUE(w->Tray().Shown());
  EXPECT_EQ(w->Tray().LastIconId(), static_cast<UINT>(IDI_SCHEDULER_ON));
  EXPECT_EQ(w->Tray().RecordSize(), 88u);
  EXPECT_EQ(Command(*w, KIV_ID_SCHEDULER_QUERY), 1);

  // The steps build on each other and alternate between off and on, so each has to change both the
  // query answer and the icon. A value of 5 is answered as 1, because the query reports only on or
  // off.
  const struct { const char* label; WPARAM cmd; LPARAM lp; LRESULT query; UINT icon; } steps[] = {
      {"51002 with 0 switches off", KIV_ID_SCHEDULER_ENABLE, 0, 0, IDI_SCHEDULER_OFF},
      {"51002 with 5 switches on", KIV_ID_SCHEDULER_ENABLE, 5, 1, IDI_SCHEDULER_ON},
      {"tray stop", ID_TRAY_SCHEDULER_STOP, 0, 0, IDI_SCHEDULER_OFF},
      {"tray start", ID_TRAY_SCHEDULER_START, 0, 1, IDI_SCHEDULER_ON},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(Command(*w, s.cmd, s.lp), 0) << s.label;
    EXPECT_EQ(Command(*w, KIV_ID_SCHEDULER_QUERY), s.query) << s.label;
    EXPECT_EQ(w->Tray().LastIconId(), s.icon) << s.label;
    EXPECT_EQ(w->Tray().LastAction(), TrayIcon::Action::kModify) << s.label;
  }
  // The low word still equals the query id and the scheduler is on, so comparing the low word
  // alone would answer 1 here.
  EXPECT_EQ(Command(*w, KIV_ID_SCHEDULER_QUERY | (1u << 16)), 0) << "wParam compared whole";
  EXPECT_EQ(w->Scheduler()->GetEnabled(), 1u);
}

TEST_F(MainWindowTest, MenuOpensOnRightClickWithItemStates) {
  auto w = Make();
  ASSERT_TRUE(created_);
  SendMessageA(w->Handle(), WM_LAUNCHER_TRAY, ID_TRAY_ICON, WM_LBUTTONDOWN);
  SendMessageA(w->Handle(), WM_LAUNCHER_TRAY, ID_TRAY_ICON, WM_LBUTTONUP);
  EXPECT_TRUE(shown_.empty()) << "a left click opened the menu";

  Command(*w, KIV_ID_SCHEDULER_ENABLE, 0);
  SendMessageA(w->Handle(), WM_LAUNCHER_TRAY, ID_TRAY_ICON, WM_RBUTTONDOWN);
  {
    // Exists only while the second menu opens, so the two records differ in whether the main
    // program is running. It is gone again before the launch command below.
    FakeMainProgram main;
    SendMessageA(w->Handle(), WM_LAUNCHER_TRAY, ID_TRAY_ICON, WM_CONTEXTMENU);
  }
  ASSERT_EQ(shown_.size(), 2u);
  const UINT grayed = MF_GRAYED;
  EXPECT_EQ(shown_[0].launch & grayed, 0u) << "launch enabled without the main program";
  EXPECT_EQ(shown_[0].start & grayed, 0u) << "start enabled while off";
  EXPECT_EQ(shown_[0].stop & grayed, grayed) << "stop disabled while off";
  EXPECT_EQ(shown_[0].exit & grayed, 0u);
  EXPECT_EQ(shown_[1].launch & grayed, grayed) << "launch disabled while the main program runs";

  Command(*w, ID_TRAY_LAUNCH);
  EXPECT_EQ(runs_, std::vector<std::string>{settings_.application_path + "|"});
}

// The stored value survives as given: 3 is written back, not reduced to 1. Sending WM_CLOSE
// completes the shutdown before the checks, while the C++ object is still alive to be asked.
TEST_F(MainWindowTest, StartsInTheStoredStateAndWritesItBackAtTheEnd) {
  settings_.scheduler_enabled = 0;
  auto w = Make();
  ASSERT_TRUE(created_);
  EXPECT_EQ(Command(*w, KIV_ID_SCHEDULER_QUERY), 0);
  EXPECT_EQ(w->Tray().LastIconId(), static_cast<UINT>(IDI_SCHEDULER_OFF));
  Command(*w, KIV_ID_SCHEDULER_ENABLE, 3);
  const CMainWindow& cw = *w;
  SendMessageA(w->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(cw.Handle(), nullptr);
  EXPECT_EQ(written_, std::vector<DWORD>{3});
  EXPECT_FALSE(cw.Tray().Shown());
  EXPECT_EQ(cw.Tray().LastAction(), TrayIcon::Action::kDelete);
}

// The returned object is destroyed at the end of each statement. The empty written_ therefore
// shows that neither a failed creation nor the destruction after it stores a scheduler state.
TEST_F(MainWindowTest, CreationFailsWithoutRegistryKeyOrApplicationPath) {
  registry_readable_ = false;
  Make();
  EXPECT_FALSE(created_) << "no registry key";
  registry_readable_ = true;
  settings_.application_path.clear();
  Make();
  EXPECT_FALSE(created_) << "empty application path";
  EXPECT_TRUE(written_.empty());
}

TEST_F(MainWindowTest, MenuTextsComeFromTheCurrentLanguage) {
  folder_.Write("config\\common.ini", "[Settings]\r\nLocale=1\r\n");
  folder_.Write("locales\\de.loc", "[DATA]\r\n10101=KIV starten\r\n10104=Beenden\r\n");
  {
    // The window must be destroyed before the file is read below, since the two missing scheduler
    // texts are added to "[NotFound]" only at the end.
    auto w = Make();
    ASSERT_TRUE(created_);
    EXPECT_EQ(MenuText(*w, ID_TRAY_LAUNCH), "KIV starten");
    EXPECT_EQ(MenuText(*w, ID_TRAY_SCHEDULER_START), "Start KIV scheduler");
    EXPECT_EQ(MenuText(*w, ID_APP_EXIT), "Beenden");
  }
  const std::string after = folder_.Read("locales\\de.loc");
  EXPECT_NE(after.find("[NotFound]\r\n10102=Start KIV scheduler\r\n10103=Stop KIV scheduler\r\n"),
            std::string::npos)
      << after;
}

TEST_F(MainWindowTest, RemoteKeysReachTheMainProgram) {
  {
    auto w = Make(false);
    ASSERT_TRUE(created_);
    EXPECT_EQ(w->RemoteTimer(), 0u) << "no card: no remote timer";
    EXPECT_NE(w->CheckTimer(), 0u);
  }
  auto w = Make(true);
  ASSERT_TRUE(created_);
  ASSERT_TRUE(w->HasReceiver());
  EXPECT_NE(w->RemoteTimer(), 0u);
  {
    FakeMainProgram main;
    // Each timer message takes one read. 0x03 posts 50001, 0x87 is a held volume key and posts
    // 50030, 0x84 is a held digit and posts nothing, and 0 means no key.
    remote_.registers.reads = {{S_OK, 1, 0x03}, {S_OK, 1, 0x87}, {S_OK, 1, 0x84}, {S_OK, 1, 0}};
    for (int i = 0; i < 4; ++i) SendMessageA(w->Handle(), WM_TIMER, TIMER_REMOTE, 0);
    WaitFor([] { return FakeMainProgram::commands().size() >= 2; }, 2000);
    Sleep(50);
    // The condition never holds, so the full time passes and an unwanted third command would be
    // recorded before the comparison.
    WaitFor([] { return false; }, 100);  // deliver anything else posted
    EXPECT_EQ(FakeMainProgram::commands(), (std::vector<WPARAM>{50001, 50030}));
  }
  EXPECT_TRUE(runs_.empty());
  remote_.registers.reads = {{S_OK, 1, 0x07}, {S_OK, 1, 0x03}};
  SendMessageA(w->Handle(), WM_TIMER, TIMER_REMOTE, 0);
  SendMessageA(w->Handle(), WM_TIMER, TIMER_REMOTE, 0);
  EXPECT_EQ(runs_, std::vector<std::string>{settings_.application_path + "|"})
      << "exit key without main program starts it";
}

}  // namespace
