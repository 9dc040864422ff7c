// The mixer engine over described layouts: the line list and its order, the
// mute control each line uses, emulated mute, the capture line, settings and
// the volume given back at the end.
#include <gtest/gtest.h>

#include "engine/core/config_file.h"
#include "engine/media/mixer/mixer_engine.h"
#include "fake_mixer.h"

namespace kiv::engine {
namespace {

using testing::FakeControl;
using testing::FakeDevice;
using testing::FakeLine;
using testing::FakeMixers;
using testing::FullLayout;
using testing::MessageLog;

constexpr DWORD kVolume = MIXERCONTROL_CONTROLTYPE_VOLUME;
constexpr DWORD kMute = MIXERCONTROL_CONTROLTYPE_MUTE;
constexpr DWORD kSpeakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
constexpr DWORD kLineIn = MIXERLINE_COMPONENTTYPE_SRC_LINE;
constexpr DWORD kWave = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
constexpr DWORD kMic = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;

// The range defaults to 0-65535; a test that must tell the minimum from zero passes its own
// limits.
FakeControl Volume(LONG value, LONG min = 0, LONG max = 65535) { return {kVolume, min, max, 64, value}; }

// The layouts list their lines out of order on purpose. FullLayout holds Wave, Master, Line In,
// and the engine must present Master, Line In, Wave, which puts the capture line at index 1.
TEST(MixerEngine, ListsSpeakersThenSourcesInTypeOrder) {
  struct Case {
    const char* label;
    FakeDevice device;
    std::vector<std::string> names;
    LONG capture_index;
  };
  const Case cases[] = {
      {"line-in is the capture line", FullLayout("Card"), {"Master", "Line In", "Wave"}, 1},
      {"no line-in: speakers capture",
       {"Card", {{kMic, "Mic", {Volume(1)}}, {kSpeakers, "Master", {Volume(1)}}}},
       {"Master", "Mic"},
       0},
      {"no speakers: capture not listed", {"Card", {{kMic, "Mic", {Volume(1)}}}}, {"Mic"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeMixers fake({c.device});
    // Declared before the mixer so that it is destroyed after it; the engine keeps using the log
    // after construction.
    MessageLog log;
    MixerEngine mixer(0, &log);
    ASSERT_TRUE(mixer.Opened());
    EXPECT_EQ(mixer.GetName(), "Card");
    EXPECT_TRUE(log.Has(kiv::kMessageInfo, "Audio Mixer initialization: Card"));
    // An ASSERT, because the loop below dereferences GetLine(i) and a shorter list would give it
    // null.
    ASSERT_EQ(mixer.LinesCount(), static_cast<LONG>(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(mixer.GetLine(i)->GetName(), c.names[i]);
    // The count itself is the first index past the end. AudioMixer::get_DestinationLine relies on
    // null here and for -1.
    EXPECT_EQ(mixer.GetLine(mixer.LinesCount()), nullptr);
    EXPECT_EQ(mixer.GetLine(-1), nullptr);
    EXPECT_EQ(mixer.GetCaptureLineIndex(), c.capture_index);
  }
}

// A real mute control is preferred wherever it stands: in the first case it is third, behind a
// boolean, and still wins. Without one, the first mute-like control counts, so on/off at position
// 1 beats boolean at position 2. Type 0 means no control was found and mute is emulated.
TEST(MixerEngine, ChoosesTheMuteControl) {
  constexpr DWORD kBoolean = MIXERCONTROL_CONTROLTYPE_BOOLEAN;
  constexpr DWORD kOnOff = MIXERCONTROL_CONTROLTYPE_ONOFF;
  constexpr DWORD kSelect = MIXERCONTROL_CONTROLTYPE_SINGLESELECT;
  struct Case {
    const char* label;
    std::vector<FakeControl> controls;
    DWORD mute_type;
  };
  const Case cases[] = {
      {"mute wins over earlier boolean", {{kBoolean}, Volume(1), {kMute}}, kMute},
      {"first mute-like in order", {Volume(1), {kOnOff}, {kBoolean}}, kOnOff},
      {"single select", {{kSelect}, Volume(1)}, kSelect},
      {"none: emulated", {Volume(1)}, 0},
      {"no controls at all: emulated", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeMixers fake({FakeDevice{"Card", {{kSpeakers, "Master", c.controls}}}});
    MixerEngine mixer(0, nullptr);
    // A line without any controls must still be listed, as the last case shows.
    ASSERT_EQ(mixer.LinesCount(), 1);
    EXPECT_EQ(mixer.GetLine(0)->mute_control_type(), c.mute_type);
    EXPECT_EQ(mixer.GetLine(0)->emulated_mute(), c.mute_type == 0);
  }
}

// Each setter must reach its own line: wave, capture (Line In by default) and speakers.
TEST(MixerEngine, MuteControlIsWrittenAndRead) {
  FakeMixers fake({FullLayout("Card")});
  MixerEngine mixer(0, nullptr);
  mixer.SetWaveMute(1);
  EXPECT_EQ(fake.Control(0, kWave, kMute)->value, 1);
  EXPECT_EQ(mixer.GetWaveMute(), 1);
  mixer.SetCaptureLineMute(1);
  EXPECT_EQ(fake.Control(0, kLineIn, kMute)->value, 1);
  // Has to stand before SetGeneralMute, which mutes the speakers itself.
  EXPECT_EQ(fake.Control(0, kSpeakers, kMute)->value, 0);
  mixer.SetGeneralMute(1);
  EXPECT_EQ(mixer.GetGeneralMute(), 1);
  // Covers only the latest call, since last_result does not collect earlier failures.
  EXPECT_EQ(mixer.last_result(), 0u);
}

TEST(MixerEngine, EmulatedMuteGivesBackTheVolume) {
  // The minimum is 100, not 0, to show that emulated mute goes to the bottom of the line's range
  // and not to zero.
  FakeMixers fake({FakeDevice{"Card", {{kSpeakers, "Master", {Volume(40000, 100, 60100)}}}}});
  MessageLog log;
  MixerEngine mixer(0, &log);
  MixerLine* line = mixer.GetLine(0);
  FakeControl* volume = fake.Control(0, kSpeakers, kVolume);

  EXPECT_EQ(line->GetMute(), 0);
  line->SetMute(1);
  EXPECT_EQ(volume->value, 100);
  EXPECT_EQ(line->GetMute(), 1);
  EXPECT_TRUE(log.Has(kiv::kMessageWarning, "Mute emulation using"));
  line->SetMute(1);  // muting twice keeps the volume of the first time
  line->SetMute(0);
  // Had the second SetMute(1) stored the level it found, this would read 100.
  EXPECT_EQ(volume->value, 40000);
  EXPECT_EQ(line->GetMute(), 0);

  // Unmuting a line not muted here sets half the range.
  line->SetMute(0);
  // Half the span, (60100 - 100) / 2 = 30000; the midpoint of the range would be 30100.
  EXPECT_EQ(volume->value, 30000);
}

// With no mute control, muting means writing the volume. When that write fails, the line must not
// count as muted, or GetMute would report a silence that is not there.
TEST(MixerEngine, EmulatedMuteThatCannotWriteStaysUnmuted) {
  FakeMixers fake({FakeDevice{"Card", {{kSpeakers, "Master", {Volume(40000)}}}}});
  MixerEngine mixer(0, nullptr);
  fake.FailWrites(MMSYSERR_ERROR);
  mixer.SetGeneralMute(1);
  // Checked before GetGeneralMute, as a further mixer call can replace the result.
  EXPECT_EQ(mixer.last_result(), static_cast<MMRESULT>(MMSYSERR_ERROR));
  EXPECT_EQ(mixer.GetGeneralMute(), 0);
  // Writes work again before the mixer is destroyed, because its destructor writes the master
  // volume back.
  fake.FailWrites(MMSYSERR_NOERROR);
}

TEST(MixerEngine, MissingLineSetsResultOne) {
  FakeMixers fake({FakeDevice{"Card", {{kSpeakers, "Master", {Volume(5)}}}}});
  MixerEngine mixer(0, nullptr);
  // A missing line reads as 0, the same as an unmuted one; only last_result tells the two apart.
  EXPECT_EQ(mixer.GetWaveMute(), 0);
  EXPECT_EQ(mixer.last_result(), kNoLine);
  EXPECT_EQ(mixer.GetMasterVolume(), 5);
  // A call that succeeds clears the kNoLine left by the one before.
  EXPECT_EQ(mixer.last_result(), 0u);
  mixer.SetWaveMute(1);
  EXPECT_EQ(mixer.last_result(), kNoLine);
}

TEST(MixerEngine, CaptureLineIndexOutOfRangeIsRefused) {
  FakeMixers fake({FullLayout("Card")});
  MessageLog log;
  MixerEngine mixer(0, &log);
  // The layout has three lines, so -1 and 3 lie just outside the valid 0 to 2. A refused index
  // must leave the capture line at 1.
  for (LONG index : {-1L, 3L}) {
    EXPECT_EQ(mixer.SetCaptureLineIndex(index), E_INVALIDARG);
    EXPECT_EQ(mixer.GetCaptureLineIndex(), 1);
  }
  EXPECT_TRUE(log.Has(E_INVALIDARG, "Dst. Capture Line Index out of range"));
  EXPECT_EQ(mixer.SetCaptureLineIndex(2), S_OK);
  // Index 2 is Wave in the engine's order, so the capture mute now lands there instead of on Line
  // In.
  mixer.SetCaptureLineMute(1);
  EXPECT_EQ(fake.Control(0, kWave, kMute)->value, 1);
}

TEST(MixerEngine, SettingsRoundTripAndMinusOneKeepsTheMixer) {
  FakeMixers fake({FullLayout("Card")});
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string path = std::string(dir) + "kiv_mixer_settings.ini";
  // Removes any file left by an earlier run, so the values read later come from this one.
  DeleteFileA(path.c_str());
  {
    // This mixer ends with the block and gives back the volume of 50000, so the second one cannot
    // simply find 1234 on the device.
    MixerEngine mixer(0, nullptr);
    ASSERT_EQ(mixer.SetCaptureLineIndex(2), S_OK);
    mixer.SetMasterVolume(1234);
    ConfigFile config(path);
    ASSERT_EQ(mixer.SaveSettings(&config), S_OK);
    ASSERT_EQ(config.Save(), S_OK);
  }
  {
    ConfigFile config(path);
    ASSERT_EQ(config.Load(), S_OK);
    // The section is named after the mixer. The default 99 differs from both saved values, so a
    // missing key would show.
    EXPECT_EQ(config.GetInt("AudioMixer@Card", "DstCaptureLineIndex", 99), 2);
    EXPECT_EQ(config.GetInt("AudioMixer@Card", "MasterVolume", 99), 1234);
    MixerEngine mixer(0, nullptr);
    // Moves the device away from the saved volume, so reading 1234 below proves that LoadSettings
    // wrote it.
    fake.Control(0, kSpeakers, kVolume)->value = 777;
    ASSERT_EQ(mixer.LoadSettings(&config), S_OK);
    EXPECT_EQ(mixer.GetCaptureLineIndex(), 2);
    EXPECT_EQ(mixer.GetMasterVolume(), 1234);

    config.PutInt("AudioMixer@Card", "MasterVolume", -1, true);
    config.PutInt("AudioMixer@Card", "DstCaptureLineIndex", -1, true);
    // Set between the two loads: 555 surviving shows that -1 leaves the current volume alone and
    // is not written as a level.
    mixer.SetMasterVolume(555);
    ASSERT_EQ(mixer.LoadSettings(&config), S_OK);
    EXPECT_EQ(mixer.GetMasterVolume(), 555);
    EXPECT_EQ(mixer.GetCaptureLineIndex(), 2);
  }
  DeleteFileA(path.c_str());
}

TEST(MixerEngine, DestructionGivesBackTheMasterVolumeAndCloses) {
  FakeMixers fake({FullLayout("Card")});
  {
    MixerEngine mixer(0, nullptr);
    EXPECT_EQ(fake.open_handles(), 1);
    mixer.SetMasterVolume(10);
    EXPECT_EQ(fake.Control(0, kSpeakers, kVolume)->value, 10);
  }
  // 50000 is the level the device had before the engine opened it, not the 10 set last.
  EXPECT_EQ(fake.Control(0, kSpeakers, kVolume)->value, 50000);
  EXPECT_EQ(fake.open_handles(), 0);
}

TEST(MixerEngine, FindMixerByNameMatchesExactly) {
  FakeDevice broken = FullLayout("Broken");
  // The name can still be read from the device capabilities, but opening fails, so the search for
  // it must return null.
  broken.open_result = MMSYSERR_ALLOCATED;
  FakeMixers fake({FullLayout("Out: default"), FullLayout("In: default"), broken});
  auto found = FindMixerByName("In: default", nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetName(), "In: default");
  // A prefix and a difference in case must both fail to match.
  EXPECT_EQ(FindMixerByName("In: defaul", nullptr), nullptr);
  EXPECT_EQ(FindMixerByName("in: default", nullptr), nullptr);
  EXPECT_EQ(FindMixerByName("Broken", nullptr), nullptr);
  // Only the mixer held by found is open; whatever the searches opened along the way has been
  // closed again.
  EXPECT_EQ(fake.open_handles(), 1);
}

}  // namespace
}  // namespace kiv::engine
