// Keys pressed on the test card's remote control (kivremote.exe) reach the
// main window through the running launcher: "1" then "2" tunes list channel
// 12 in VCR mode, over the recorder with the test card.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/components/tests/test_app.h"
#include "app/forms/channels.h"
#include "app/forms/tests/card_recorder.h"
#include "app/main/main_window.h"
#include "kiv_names.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

using test::CardRecorder;

// A Windows path of the folder named by a variable holding a Linux path.
std::string FolderOf(const char* variable) {
  char linux_path[MAX_PATH] = {};
  GetEnvironmentVariableA(variable, linux_path, MAX_PATH);
  std::string p = std::string("Z:") + linux_path + "\\";
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

HANDLE Start(const std::string& command_line) {
  std::string cmd = command_line;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Lets this process's windows run until done() or ms have passed.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms; CardRecorder::Pump(50))
    if (done()) return true;
  return done();
}

LONG Current(IChannels* channels) {
  LONG current = -2;
  channels->get_Current(&current);
  return current;
}

// The launcher's setting of where the main program is, set for the test and
// put back after.
class LauncherPath {
 public:
  explicit LauncherPath(const std::string& path) {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, KIV_HKLM_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(key_, KIV_VALUE_APPLICATION_PATH, nullptr, nullptr, reinterpret_cast<BYTE*>(old_), &size) ==
           ERROR_SUCCESS;
    RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   DWORD(path.size() + 1));
  }
  ~LauncherPath() {
    if (had_)
      RegSetValueExA(key_, KIV_VALUE_APPLICATION_PATH, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_),
                     DWORD(strlen(old_) + 1));
    else
      RegDeleteValueA(key_, KIV_VALUE_APPLICATION_PATH);
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
  char old_[MAX_PATH] = {};
};

class RemoteKeys : public test::CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    ASSERT_EQ(FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE), nullptr) << "a launcher runs already";
  }
  void TearDown() override {
    if (launcher_) {
      if (HWND w = FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE)) PostMessageA(w, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(launcher_, 10000) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "the launcher did not end";
        TerminateProcess(launcher_, 1);
      }
      CloseHandle(launcher_);
    }
    CardTest::TearDown();
  }
  int Press(const std::string& keys) {
    HANDLE tool = Start("\"" + FolderOf("KIV_TOOLS_DIR") + "kivremote.exe\" " + keys);
    if (!tool) return -1;
    WaitForSingleObject(tool, 30000);
    DWORD code = 1;
    GetExitCodeProcess(tool, &code);
    CloseHandle(tool);
    return int(code);
  }

  kiv::test::TempFolder folder_{"kivremotekeys-"};
  HANDLE launcher_ = nullptr;
};

TEST_F(RemoteKeys, OneThenTwoTunesListChannelTwelve) {
  const int one = CardRecorder::MarkerOf("KIV ONE"), two = CardRecorder::MarkerOf("KIV TWO");
  CardRecorder card;
  ASSERT_EQ(card.Open(folder_.Folder(), preview_), S_OK);
  IChannels* channels = card.Channels();
  ASSERT_NE(channels, nullptr);
  // Channel 12 is KIV TWO, the eleven before it KIV ONE.
  for (int i = 0; i < 12; ++i) {
    IChannel* c = nullptr;
    ASSERT_EQ(channels->InsertNew(i, LONG(i == 11 ? test::kKivTwoHz : test::kKivOneHz), 2, &c), S_OK);
    c->Release();
  }
  ASSERT_EQ(channels->put_Current(0), S_OK);
  ASSERT_EQ(card.Record(folder_.File("remote.mpg")), S_OK);
  IVideoControls* controls = card.VideoControls();
  {
    TfKivMain main(nullptr);
    main.Create();
    main.ShowForm();
    fKivChannels = new TfKivChannels(nullptr, controls, channels);
    main.SetMode(omVcr);
    ASSERT_EQ(card.MarkerAfterSwitch(one), one);

    LauncherPath path(FolderOf("KIV_BIN_DIR") + "Kiv.exe");
    launcher_ = Start("\"" + FolderOf("KIV_BIN_DIR") + "Kivstart.exe\"");
    ASSERT_NE(launcher_, nullptr);
    ASSERT_TRUE(PumpUntil([] { return FindWindowA(nullptr, KIV_LAUNCHER_WINDOW_TITLE) != nullptr; }, 15000));
    CardRecorder::Pump(1000);  // its receiver starts polling
    ASSERT_EQ(Press("4 5"), 0) << "the remote's keys 1 and 2";
    EXPECT_TRUE(PumpUntil([&] { return Current(channels) == 11; }, 8000)) << "now " << Current(channels);
    EXPECT_EQ(card.MarkerAfterSwitch(two), two);
    EXPECT_EQ(fKivChannels->sgChannels->Selected(), CellOfChannel(11));

    // The remote's mute key toggles the main window's mute button.
    auto* mute = main.Find<forms::SpeedButton>("sbMute");
    const bool muted = mute->Down();
    ASSERT_EQ(Press("111"), 0);
    EXPECT_TRUE(PumpUntil([&] { return mute->Down() != muted; }, 5000));
    delete fKivChannels;
  }
  if (controls) controls->Release();
  channels->Release();
}

}  // namespace
}  // namespace kiv::app
