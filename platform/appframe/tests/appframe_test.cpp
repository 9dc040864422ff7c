// The application frame: message maps, creation failure, self-deletion, the
// application's message loop and the tray icon's record of requests.
#include <gtest/gtest.h>

#include "platform/appframe/app_object.h"
#include "platform/appframe/child_view.h"
#include "platform/appframe/frame_window.h"
#include "platform/appframe/tray_icon.h"

namespace {

class TestWindow : public FrameWindow {
 public:
  TestWindow(bool self_delete, int* destroyed, LRESULT create_result = 0)
      : FrameWindow(self_delete), destroyed_(destroyed), create_result_(create_result) {}
  ~TestWindow() override {
    if (destroyed_) ++*destroyed_;
  }
  bool Make() {
    return Create("KivAppFrameTest", 0, nullptr, "Frame Test", WS_OVERLAPPEDWINDOW, 0, nullptr, 0);
  }
  int any_command = 0;

 protected:
  const MessageMap* GetMessageMap() const override {
    static const MessageRow rows[] = {
        KIV_ON_MESSAGE(TestWindow, WM_CREATE, OnCreate),
        KIV_ON_COMMAND(TestWindow, 51001, OnQuery),
        KIV_ON_COMMAND(TestWindow, 0, OnAnyCommand),
        KIV_ON_MESSAGE(TestWindow, WM_USER + 5, OnUser),
        KIV_ON_MESSAGE(TestWindow, WM_CLOSE, OnClose),
    };
    KIV_MESSAGE_MAP(rows);
  }
  LRESULT OnCreate(WPARAM, LPARAM) { return create_result_; }
  LRESULT OnQuery(WPARAM, LPARAM) { return 1234; }
  LRESULT OnAnyCommand(WPARAM wp, LPARAM) {
    any_command = static_cast<int>(wp);
    return 77;
  }
  LRESULT OnUser(WPARAM wp, LPARAM lp) { return static_cast<LRESULT>(wp + lp); }
  LRESULT OnClose(WPARAM, LPARAM) {
    DestroyWindow(Handle());
    return 0;
  }

 private:
  int* destroyed_;
  LRESULT create_result_;
};

TEST(FrameWindow, MessageMapRoutesMessagesAndCommands) {
  TestWindow w(false, nullptr);
  ASSERT_TRUE(w.Make());
  HWND h = w.Handle();
  const struct { const char* label; UINT msg; WPARAM wp; LPARAM lp; LRESULT result; } cases[] = {
      {"command with its own row", WM_COMMAND, 51001, 0, 1234},
      {"other command", WM_COMMAND, 51002, 1, 77},
      {"WM_COMMAND wParam is compared whole", WM_COMMAND, 51001 | (1u << 16), 0, 77},
      {"mapped message", WM_USER + 5, 3, 4, 7},
      {"unmapped message reaches the default procedure", WM_GETTEXTLENGTH, 0, 0, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(SendMessageA(h, c.msg, c.wp, c.lp), c.result) << c.label;
  EXPECT_EQ(w.any_command, static_cast<int>(51001 | (1u << 16)));
}

TEST(FrameWindow, RefusedCreationAndSelfDeletion) {
  int destroyed = 0;
  {
    TestWindow refused(false, &destroyed, -1);
    EXPECT_FALSE(refused.Make());
    EXPECT_EQ(refused.Handle(), nullptr);
  }
  EXPECT_EQ(destroyed, 1);

  destroyed = 0;
  TestWindow* heap = new TestWindow(true, &destroyed);
  ASSERT_TRUE(heap->Make());
  HWND h = heap->Handle();
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(destroyed, 1) << "a self-deleting window was not deleted after its destruction";
}

class TestApp : public AppObject {
 public:
  explicit TestApp(bool make_window) : make_window_(make_window) {}
  bool InitInstance() override {
    init_line = CommandLine();
    if (!make_window_) return false;
    auto* w = new TestWindow(true, &destroyed);
    if (!w->Make()) return false;
    SetMainWindow(w);
    PostMessageA(w->Handle(), WM_CLOSE, 0, 0);
    return true;
  }
  int ExitInstance() override { return 42; }
  std::string init_line;
  int destroyed = 0;

 private:
  bool make_window_;
};

TEST(AppObject, RunEndsWhenTheMainWindowIsDestroyed) {
  {
    TestApp app(true);
    EXPECT_EQ(AppObject::Current(), &app);
    EXPECT_EQ(app.Run(GetModuleHandleA(nullptr), "/x y"), 42);
    EXPECT_EQ(app.init_line, "/x y");
    EXPECT_EQ(app.destroyed, 1);
    EXPECT_EQ(app.MainWindow(), nullptr);
  }
  EXPECT_EQ(AppObject::Current(), nullptr);
  TestApp refused(false);
  EXPECT_EQ(refused.Run(GetModuleHandleA(nullptr), nullptr), 0) << "failed init runs no loop";
}

TEST(ChildView, FillsItsParent) {
  TestWindow parent(false, nullptr);
  ASSERT_TRUE(parent.Make());
  MoveWindow(parent.Handle(), 0, 0, 300, 200, FALSE);
  ChildView view;
  ASSERT_TRUE(view.CreateIn(parent.Handle(), 0xE900, "KivAppFrameTestView"));
  EXPECT_EQ(GetDlgCtrlID(view.Handle()), 0xE900);
  RECT pc, vc;
  GetClientRect(parent.Handle(), &pc);
  GetWindowRect(view.Handle(), &vc);
  EXPECT_EQ(vc.right - vc.left, pc.right);
  EXPECT_EQ(vc.bottom - vc.top, pc.bottom);
  EXPECT_TRUE(GetWindowLongA(view.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(view.OfferCommand(32773, 0));
}

TEST(TrayIcon, KeepsWhatTheFrameAskedFor) {
  TestWindow owner(false, nullptr);
  ASSERT_TRUE(owner.Make());
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  TrayIcon tray;
  EXPECT_FALSE(tray.Modify(icon, 5)) << "modify before add";
  EXPECT_EQ(tray.LastAction(), TrayIcon::Action::kNone);
  tray.Add(owner.Handle(), 1, WM_APP + 101, icon, 131);
  EXPECT_TRUE(tray.Shown());
  EXPECT_EQ(tray.LastAction(), TrayIcon::Action::kAdd);
  EXPECT_EQ(tray.LastIconId(), 131u);
  tray.Modify(icon, 133);
  EXPECT_EQ(tray.LastAction(), TrayIcon::Action::kModify);
  EXPECT_EQ(tray.LastIconId(), 133u);
  tray.Delete();
  EXPECT_FALSE(tray.Shown());
  EXPECT_EQ(tray.LastAction(), TrayIcon::Action::kDelete);
  EXPECT_FALSE(tray.Delete()) << "second delete";
}

}  // namespace
