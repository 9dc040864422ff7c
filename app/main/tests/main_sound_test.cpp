// The main window's sound buttons over the engine's mixer object on the
// prefix's own output mixer ("Out: default", its silent sound device): the
// volume steps and the mute reach the system's mixer, read back through a
// second, independent view of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/components/tests/test_app.h"
#include "app/components/globals.h"
#include "app/main/main_window.h"
#include "engine/media/mixer/mixer_objects.h"

namespace kiv::app {
namespace {

class Owner : public engine::MixerOwner {
 public:
  engine::MixerEngine* GetMixer() override { return mixer.get(); }
  std::unique_ptr<engine::MixerEngine> mixer;
};

// The system's values as another program sees them.
struct SystemMixer {
  std::unique_ptr<engine::MixerEngine> view = engine::FindMixerByName("Out: default", nullptr);
  LONG Volume() { return view->GetMasterVolume(); }
  LONG WaveMute() { return view->GetWaveMute(); }
  LONG GeneralMute() { return view->GetGeneralMute(); }
};

constexpr LONG kSlack = 2;  // a volume passes through a scalar

class MainSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    CoInitialize(nullptr);
    owner_.mixer = engine::FindMixerByName("Out: default", nullptr);
    ASSERT_NE(owner_.mixer, nullptr) << "the prefix's output mixer";
    ASSERT_EQ(engine::NewAudioMixer(&owner_, &mixer_), S_OK);
    ASSERT_NE(system_.view, nullptr);
    initial_volume_ = system_.Volume();
    main_ = new TfKivMain(nullptr);
    main_->Create();
  }
  void TearDown() override {
    delete main_;
    if (mixer_) {
      mixer_->put_MasterVolume(initial_volume_);
      mixer_->Release();
    }
    CoUninitialize();
  }
  template <class T = forms::Control>
  T* C(const char* name) { return main_->Find<T>(name); }

  Owner owner_;
  IAudioMixer* mixer_ = nullptr;
  SystemMixer system_;
  LONG initial_volume_ = 0;
  TfKivMain* main_ = nullptr;
};

TEST_F(MainSoundTest, VolumeStepsReachTheMixerAndStopAtItsEnds) {
  LONG min = 0, max = 0, steps = 0;
  ASSERT_EQ(mixer_->GetMasterVolumeRange(&min, &max, &steps), S_OK);
  ASSERT_EQ(mixer_->put_MasterVolume(min), S_OK);
  main_->AttachMixer(mixer_);
  auto* meter = C<forms::ProgressBar>("pbVolumeMeter");
  auto* up = C<forms::SpeedButton>("sbVolumeUp");
  auto* down = C<forms::SpeedButton>("sbVolumeDown");
  EXPECT_EQ(meter->Min(), min);
  EXPECT_EQ(meter->Max(), max);
  const long step = (max - min) / 18;
  EXPECT_EQ(up->Tag(), step);
  EXPECT_EQ(down->Tag(), -step);

  up->Click();
  EXPECT_EQ(meter->Position(), min + step);
  EXPECT_LE(std::abs(system_.Volume() - (min + step)), kSlack) << "the system's volume follows";
  for (int i = 0; i < 20; ++i) up->Click();
  EXPECT_EQ(meter->Position(), max) << "clamped at the top";
  EXPECT_LE(std::abs(system_.Volume() - max), kSlack);
  down->Click();
  EXPECT_LE(std::abs(system_.Volume() - (max - step)), kSlack);
  for (int i = 0; i < 20; ++i) down->Click();
  EXPECT_EQ(meter->Position(), min) << "clamped at the bottom";
  EXPECT_LE(std::abs(system_.Volume() - min), kSlack);
}

// The mute button mutes the whole output in VCR mode (the prefix's output
// mixer has no wave line, so File mode's wave mute cannot be seen here and
// changes nothing else); off does nothing; the program gives the mutes back
// as they were when it ends. VCR mode needs a recorder: the engine's own,
// without devices (no live picture is started without the preview).
TEST_F(MainSoundTest, MuteFollowsTheModeAndIsGivenBackAtTheEnd) {
  IKivComEngine* engine = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                             reinterpret_cast<void**>(&engine)),
            S_OK);
  IUnit* unit = nullptr;
  ASSERT_EQ(engine->CreateUnit(ukRecorder, &unit), S_OK);
  ASSERT_EQ(unit->QueryInterface(IID_IRecorder, reinterpret_cast<void**>(&gRecorder)), S_OK);  // the window's now
  unit->Release();
  ASSERT_EQ(mixer_->put_GeneralMute(0), S_OK);
  main_->AttachMixer(mixer_);
  auto* mute = C<forms::SpeedButton>("sbMute");
  const struct {
    TOperatingMode mode;
    bool down;
    bool muted;
  } cases[] = {
      {omFile, true, false}, {omVcr, true, true}, {omVcr, false, false}, {omOff, true, false}, {omVcr, true, true},
  };
  for (const auto& c : cases) {
    main_->SetMode(c.mode);
    mute->SetDown(c.down);
    mute->Click();
    // The button writes -1 for down; the mixer keeps any non-zero as muted.
    EXPECT_EQ(system_.GeneralMute() != 0, c.muted) << "mode " << c.mode << (c.down ? " down" : " up");
  }
  delete main_;  // releases the recorder
  main_ = nullptr;
  EXPECT_EQ(system_.GeneralMute(), 0) << "the mute as it was before the program";
  engine->Release();
}

}  // namespace
}  // namespace kiv::app
