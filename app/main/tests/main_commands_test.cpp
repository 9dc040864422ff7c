// The main window's remote commands, keys, power messages and the docking
// of the channel window, as a real window without an engine.
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/forms/channels.h"
#include "app/main/main_window.h"

namespace kiv::app {
namespace {

class MainCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    main = new TfKivMain(nullptr);
    main->Create();
    main->ShowForm();
    C("sbRecorderToggle")->SetEnabled(true);  // as with a video device assigned
  }
  void TearDown() override {
    delete channels;
    delete main;
  }
  template <class T = forms::SpeedButton>
  T* C(const char* name) { return main->Find<T>(name); }
  void Command(WPARAM command, LPARAM lp = 0) {
    PostMessageA(main->Handle(), WM_COMMAND, command, lp);
    test::Pump();
  }
  void Key(HWND to, WORD key) {
    PostMessageA(to, WM_KEYDOWN, key, 0);
    test::Pump();
  }
  TfKivMain* main;
  TfKivChannels* channels = nullptr;
};

TEST_F(MainCommandsTest, RemoteCommandsPressTheButtonsOfTheirMode) {
  auto* mute = C("sbMute");
  ASSERT_FALSE(mute->Down());
  Command(50007);
  EXPECT_TRUE(mute->Down()) << "mute toggled on";
  Command(50007);
  EXPECT_FALSE(mute->Down()) << "and off";
  Command(50064);
  Command(50004);
  Command(0x1000C353);  // 50007 in the low word only: a whole 32-bit number is compared
  EXPECT_FALSE(mute->Down()) << "not commands";
  EXPECT_EQ(main->Mode(), omOff);

  Command(50051);
  EXPECT_EQ(main->Mode(), omFile) << "the player's button pressed";
  EXPECT_TRUE(C("sbPlayerToggle")->Down());
  Command(50040);
  EXPECT_TRUE(C("sbLoop")->Down()) << "loop is enabled in file mode";
  Command(50050);
  EXPECT_EQ(main->Mode(), omVcr);
  Command(50040);
  EXPECT_TRUE(C("sbLoop")->Down()) << "a disabled button is not pressed";

  // The main window's own buttons still click: their notifications come
  // through WM_COMMAND with their handle.
  SendMessageA(mute->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(mute->Down());
  SendMessageA(mute->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(mute->Down());
  // A notification from a window (lParam its handle) is no remote command.
  HWND other = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 1, 1, main->Handle(), nullptr, nullptr, nullptr);
  SendMessageA(main->Handle(), WM_COMMAND, 50007, reinterpret_cast<LPARAM>(other));
  EXPECT_FALSE(mute->Down());
  DestroyWindow(other);
}

TEST_F(MainCommandsTest, ACommandArrivingWhileOneIsHandledIsLost) {
  auto* up = C("sbChannelUp");
  ASSERT_TRUE(up->Enabled());
  int clicks = 0;
  up->OnClick = [&](forms::Control*) {
    ++clicks;
    PostMessageA(main->Handle(), WM_COMMAND, 50007, 0);  // runs in the handler's message processing
  };
  Command(50002);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(C("sbMute")->Down()) << "lost while the first was busy";
  EXPECT_FALSE(CommandBusy);
  Command(50007);
  EXPECT_TRUE(C("sbMute")->Down()) << "taken once the first is done";
}

TEST_F(MainCommandsTest, KeysInTheMainWindowAndFromTheChannelWindow) {
  Key(C("sbMute")->Handle(), 'M');
  EXPECT_TRUE(C("sbMute")->Down());
  Key(C("sbMute")->Handle(), '2');
  EXPECT_EQ(main->Mode(), omFile);
  Key(C("sbMute")->Handle(), 'Q');
  EXPECT_EQ(main->Mode(), omFile) << "no shortcut";
  WORD home = VK_HOME, other = 'Q';
  main->FormKeyDown(home, 0);
  main->FormKeyDown(other, 0);
  EXPECT_EQ(home, 0) << "consumed";
  EXPECT_EQ(other, 'Q') << "left alone";
  EXPECT_FALSE(KeyBusy);

  // Keys the channel window does not handle reach the main window; typing
  // into its edits does not.
  channels = new TfKivChannels(nullptr, nullptr, nullptr);
  channels->ShowForm();
  Key(channels->sgChannels->Handle(), '1');
  EXPECT_EQ(main->Mode(), omVcr);
  SetFocus(channels->eCaption->Handle());
  Key(channels->eCaption->Handle(), 'M');
  EXPECT_TRUE(C("sbMute")->Down()) << "typed into the name";
  SetFocus(channels->sgChannels->Handle());
  Key(channels->sgChannels->Handle(), 'M');
  EXPECT_FALSE(C("sbMute")->Down());
  // A focused track bar keeps its arrows; other keys go on.
  forms::Form bars(nullptr, "TKivKeyTest");
  bars.SetKeyPreview(true);
  bars.OnKeyDown = [](forms::Form*, WORD& key, int shift) { ForwardKeyToMain(key, shift); };
  auto* bar = new forms::TrackBar(&bars);
  bar->SetParent(&bars);
  bars.Create();
  bars.ShowForm();
  SetFocus(bar->Handle());
  auto* volume_up = C("sbVolumeUp");
  int ups = 0;
  volume_up->OnClick = [&](forms::Control*) { ++ups; };
  Key(bar->Handle(), VK_UP);
  EXPECT_EQ(ups, 0);
  Key(bar->Handle(), 'M');
  EXPECT_TRUE(C("sbMute")->Down());
  SetFocus(channels->sgChannels->Handle());
  Key(channels->sgChannels->Handle(), VK_UP);
  EXPECT_EQ(ups, 1) << "from the grid the arrow is the main window's";
}

TEST_F(MainCommandsTest, TheChannelWindowDocksAtTheRightEdge) {
  channels = new TfKivChannels(nullptr, nullptr, nullptr);
  fKivChannels = channels;
  channels->ShowForm();
  SetWindowPos(main->Handle(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  test::Pump();
  RECT m = {}, c = {};
  GetWindowRect(main->Handle(), &m);
  GetWindowRect(channels->Handle(), &c);
  EXPECT_EQ(m.left, 40);
  EXPECT_EQ(c.left, m.right);
  EXPECT_EQ(c.top, m.top);
  delete channels;
  channels = nullptr;
  EXPECT_EQ(fKivChannels, nullptr) << "the window clears its pointer";
  SetWindowPos(main->Handle(), nullptr, 60, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  test::Pump();
}

TEST_F(MainCommandsTest, PowerNotificationsAreGrantedAndTaken) {
  EXPECT_EQ(SendMessageA(main->Handle(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), TRUE);
  EXPECT_EQ(SendMessageA(main->Handle(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), TRUE);
  EXPECT_TRUE(IsWindowVisible(main->Handle()));
}

}  // namespace
}  // namespace kiv::app
