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
#include "app/main/tests/launcher_run.h"
#include "kiv_names.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

using test::CardRecorder;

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

class RemoteKeys : public test::CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    ASSERT_EQ(test::LauncherWindow(), nullptr) << "a launcher runs already";
  }
  void TearDown() override {
    EXPECT_TRUE(test::EndLauncher(launcher_)) << "the launcher did not end";
    CardTest::TearDown();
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

    test::LauncherPath path(test::BinFolder() + "Kiv.exe");
    launcher_ = test::StartLauncher();
    ASSERT_NE(launcher_, nullptr);
    ASSERT_TRUE(PumpUntil([] { return test::LauncherWindow() != nullptr; }, 15000));
    CardRecorder::Pump(1000);  // its receiver starts polling
    ASSERT_EQ(test::PressRemoteKeys("4 5"), 0) << "the remote's keys 1 and 2";
    EXPECT_TRUE(PumpUntil([&] { return Current(channels) == 11; }, 8000)) << "now " << Current(channels);
    EXPECT_EQ(card.MarkerAfterSwitch(two), two);
    EXPECT_EQ(fKivChannels->sgChannels->Selected(), CellOfChannel(11));

    // The remote's mute key toggles the main window's mute button.
    auto* mute = main.Find<forms::SpeedButton>("sbMute");
    const bool muted = mute->Down();
    ASSERT_EQ(test::PressRemoteKeys("111"), 0);
    EXPECT_TRUE(PumpUntil([&] { return mute->Down() != muted; }, 5000));
    delete fKivChannels;
  }
  if (controls) controls->Release();
  channels->Release();
}

}  // namespace
}  // namespace kiv::app
