// The prefix's own mixers (its silent sound device): none bears the card's
// name; "Out: default" keeps the master volume and mute written through the
// COM object and gets its volume back when the engine goes; the wave-in
// mixer "In: default" has no speakers line but serves its source line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/media/mixer/mixer_objects.h"

namespace kiv::engine {
namespace {

class Owner : public MixerOwner {
 public:
  MixerEngine* GetMixer() override { return mixer.get(); }
  std::unique_ptr<MixerEngine> mixer;
};

std::string MixerNames() {
  std::string names;
  for (UINT i = 0; i < mixerGetNumDevs(); ++i) {
    MIXERCAPSA caps{};
    if (mixerGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR) names += std::string("[") + caps.szPname + "]";
  }
  return names;
}

// Volumes pass through a scalar: a write may read back one step off.
constexpr LONG kSlack = 2;

TEST(WineMixer, CardNameHasNoMixer) {
  SCOPED_TRACE("mixers: " + MixerNames());
  EXPECT_EQ(FindMixerByName("Kiv TV Card Audio", nullptr), nullptr);
}

TEST(WineMixer, OutputMixerKeepsMasterVolumeAndMute) {
  SCOPED_TRACE("mixers: " + MixerNames());
  Owner owner;
  owner.mixer = FindMixerByName("Out: default", nullptr);
  ASSERT_NE(owner.mixer, nullptr);
  LONG initial = owner.mixer->GetMasterVolume();
  IAudioMixer* mixer = nullptr;
  ASSERT_EQ(NewAudioMixer(&owner, &mixer), S_OK);

  LONG min = 0, max = 0, steps = 0, v = -1;
  ASSERT_EQ(mixer->GetMasterVolumeRange(&min, &max, &steps), S_OK);
  ASSERT_LT(min, max);
  LONG target = min + (max - min) / 3;
  ASSERT_EQ(mixer->put_MasterVolume(target), S_OK);
  ASSERT_EQ(mixer->get_MasterVolume(&v), S_OK);
  EXPECT_LE(std::abs(v - target), kSlack);
  for (LONG mute : {1L, 0L}) {
    ASSERT_EQ(mixer->put_GeneralMute(mute), S_OK);
    ASSERT_EQ(mixer->get_GeneralMute(&v), S_OK);
    EXPECT_EQ(v, mute);
  }
  EXPECT_EQ(mixer->put_WaveMute(0), S_OK);
  mixer->Release();

  owner.mixer.reset();
  auto reopened = FindMixerByName("Out: default", nullptr);
  ASSERT_NE(reopened, nullptr);
  EXPECT_LE(std::abs(reopened->GetMasterVolume() - initial), kSlack);
}

TEST(WineMixer, InputMixerServesItsSourceLine) {
  SCOPED_TRACE("mixers: " + MixerNames());
  Owner owner;
  owner.mixer = FindMixerByName("In: default", nullptr);
  ASSERT_NE(owner.mixer, nullptr);
  IAudioMixer* mixer = nullptr;
  ASSERT_EQ(NewAudioMixer(&owner, &mixer), S_OK);
  LONG v = 0, count = 0;
  // Wave-in has no speakers destination: no master line.
  EXPECT_EQ(mixer->get_MasterVolume(&v), E_FAIL);
  ASSERT_EQ(mixer->get_DestLinesCount(&count), S_OK);
  ASSERT_GE(count, 1);

  IAudioMixerLine* line = nullptr;
  ASSERT_EQ(mixer->get_DestinationLine(0, &line), S_OK);
  BSTR caption = nullptr;
  ASSERT_EQ(line->get_Caption(&caption), S_OK);
  EXPECT_GT(SysStringLen(caption), 0u);
  SysFreeString(caption);
  LONG min = -1, max = -1;
  ASSERT_EQ(line->GetRange(&min, &max, nullptr), S_OK);
  EXPECT_LT(min, max);
  v = -1;
  EXPECT_EQ(line->get_Volume(&v), S_OK);
  EXPECT_GE(v, min);
  EXPECT_LE(v, max);
  v = -1;
  EXPECT_EQ(line->get_Mute(&v), S_OK);
  EXPECT_TRUE(v == 0 || v == 1) << v;
  EXPECT_EQ(line->put_Mute(0), S_OK);
  line->Release();
  mixer->Release();
}

}  // namespace
}  // namespace kiv::engine
