// Presets in their ini sections: what a save writes, that a load gives back
// exactly that, and what incomplete stored blocks do.
#include <string.h>

#include <regex>
#include <sstream>

#include "avi_preset.h"
#include "config_file.h"
#include "preset_fixture.h"
#include "preset_list.h"
#include "temp_folder.h"

namespace {

using PresetPtr = std::unique_ptr<kiv::Preset>;

std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += kDigits[p[i] >> 4], s += kDigits[p[i] & 15];
  return s;
}

// The keys of one section, in file order.
std::vector<std::string> KeysOf(const std::string& text, const std::string& section) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    const size_t eq = line.find('=');
    if (inside && eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}

std::string SaveToFile(kiv::EngineObject& object, const std::string& path) {
  {
    kiv::ConfigFile config(path);
    EXPECT_EQ(object.SaveSettings(&config), S_OK);
    EXPECT_EQ(config.Save(), S_OK);
  }
  return kivtest::ReadBytes(path);
}

void LoadFromFile(kiv::EngineObject& object, const std::string& path) {
  kiv::ConfigFile config(path);
  ASSERT_EQ(config.Load(), S_OK);
  EXPECT_EQ(object.LoadSettings(&config), S_OK);
}

kiv::MpegPreset* AsMpeg(const PresetPtr& p) { return static_cast<kiv::MpegPreset*>(p.get()); }

TEST_F(PresetTest, CustomPresetSavesItsKeysAndLoadsBackExactly) {
  kivtest::TempFolder temp;
  PresetPtr custom(kiv::CreatePreset(2, 1));
  ASSERT_NE(custom, nullptr);
  custom->SetPerformance(40);
  ASSERT_EQ(custom->SetFrameWidth(640), S_OK);
  ASSERT_EQ(custom->SetFrameBothFields(0), S_OK);
  uint8_t* video = AsMpeg(custom)->mutable_video_settings();
  uint8_t* audio = AsMpeg(custom)->mutable_audio_settings();
  for (size_t i = 4; i < 877; ++i) video[i] = uint8_t(i * 7);
  for (size_t i = 0; i < 36; ++i) audio[i] = uint8_t(0xF0 - i);
  video[0] = 4, video[1] = video[2] = video[3] = 0;  // the stored type: DVD

  const std::string text = SaveToFile(*custom, temp.Join("a.ini"));
  const std::vector<std::string> order = {"Performance", "VideoEncoderSettings", "AudioEncoderSettings",
                                          "FrameWidth", "FrameBothFields", "AudioFrequencyCode",
                                          "HandleTimestampsVideo", "HandleTimestampsAudio", "HCrop", "VCrop",
                                          "EncoderOptions"};
  EXPECT_EQ(KeysOf(text, "Preset_Custom"), order);
  EXPECT_NE(text.find("VideoEncoderSettings=" + Hex(video, 877)), std::string::npos);
  EXPECT_NE(text.find("AudioEncoderSettings=" + Hex(audio, 36)), std::string::npos);
  EXPECT_NE(text.find("Performance=40"), std::string::npos);
  EXPECT_NE(text.find("FrameWidth=640"), std::string::npos);

  PresetPtr loaded(kiv::CreatePreset(2, 1));
  LoadFromFile(*loaded, temp.Join("a.ini"));
  EXPECT_EQ(memcmp(AsMpeg(loaded)->video_settings(), video, 877), 0);
  EXPECT_EQ(memcmp(AsMpeg(loaded)->audio_settings(), audio, 36), 0);
  EXPECT_EQ(loaded->GetPerformance(), 40u);
  EXPECT_EQ(loaded->frame_width(), 640u);
  EXPECT_EQ(loaded->both_fields(), 0u);
  EXPECT_EQ(loaded->type(), 4u);
  EXPECT_EQ(loaded->GetName(), "Custom (DVD)");
  // The section stays the one of the stored name, whatever the type became.
  EXPECT_EQ(SaveToFile(*loaded, temp.Join("b.ini")), text);
}

TEST_F(PresetTest, IncompleteStoredBlocksResetBothFromTheEncoderDefaults) {
  kivtest::TempFolder temp;
  PresetPtr defaults(kiv::CreatePreset(2, 1));
  ASSERT_NE(defaults, nullptr);
  std::string full_video(877 * 2, 'A'), full_audio(36 * 2, 'B');
  struct Case {
    const char* label;
    std::string video, audio;
  } cases[] = {
      {"video one byte short", full_video.substr(0, 876 * 2), full_audio},
      {"audio one byte short", full_video, full_audio.substr(0, 35 * 2)},
      {"odd-length video", full_video.substr(1), full_audio},
      {"video missing", "", full_audio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string ini = "[Preset_Custom]\r\nPerformance=20\r\nHCrop=8\r\nAudioFrequencyCode=2\r\n";
    if (!c.video.empty()) ini += "VideoEncoderSettings=" + c.video + "\r\n";
    ini += "AudioEncoderSettings=" + c.audio + "\r\n";
    kivtest::WriteBytes(temp.Join("c.ini"), ini);
    PresetPtr p(kiv::CreatePreset(2, 1));
    memset(AsMpeg(p)->mutable_video_settings() + 4, 0x55, 100);
    memset(AsMpeg(p)->mutable_audio_settings(), 0x55, 36);
    LoadFromFile(*p, temp.Join("c.ini"));
    EXPECT_EQ(memcmp(AsMpeg(p)->video_settings(), AsMpeg(defaults)->video_settings(), 877), 0);
    EXPECT_EQ(memcmp(AsMpeg(p)->audio_settings(), AsMpeg(defaults)->audio_settings(), 36), 0);
    EXPECT_EQ(AsMpeg(p)->hcrop(), AsMpeg(defaults)->hcrop());
    EXPECT_EQ(AsMpeg(p)->audio_frequency_code(), AsMpeg(defaults)->audio_frequency_code());
  }

  // Without the system encoder a short block leaves both blocks as they were.
  kivtest::WriteBytes(temp.Join("c.ini"), "[Preset_Custom]\r\nVideoEncoderSettings=" + full_video +
                                              "\r\nAudioEncoderSettings=BBBB\r\n");
  PresetPtr p(kiv::CreatePreset(2, 1));
  ASSERT_NE(p, nullptr);
  uint8_t video[877], audio[36];
  memcpy(video, AsMpeg(p)->video_settings(), 877);
  memcpy(audio, AsMpeg(p)->audio_settings(), 36);
  kivtest::TempFolder empty;
  kiv::SetHostPath(empty.Join("Kiv.exe"));
  LoadFromFile(*p, temp.Join("c.ini"));
  EXPECT_EQ(memcmp(AsMpeg(p)->video_settings(), video, 877), 0);
  EXPECT_EQ(memcmp(AsMpeg(p)->audio_settings(), audio, 36), 0);
  EXPECT_EQ(p->GetName(), "Custom (MPEG2)");
}

TEST_F(PresetTest, LongerStoredBlocksGiveTheirFirstBytes) {
  kivtest::TempFolder temp;
  std::string video(877 * 2, '0'), audio(36 * 2, '0');
  video[1] = '4';  // type DVD
  video[24 * 2] = '3';
  audio[4 * 2 + 1] = '2';  // layer 2
  kivtest::WriteBytes(temp.Join("l.ini"), "[Preset_Custom]\r\nVideoEncoderSettings=" + video + "FFFF" +
                                              "\r\nAudioEncoderSettings=" + audio + "EE\r\n");
  PresetPtr p(kiv::CreatePreset(2, 1));
  LoadFromFile(*p, temp.Join("l.ini"));
  EXPECT_EQ(p->type(), 4u);
  EXPECT_EQ(AsMpeg(p)->video_settings()[24], 0x30);
  EXPECT_EQ(AsMpeg(p)->video_settings()[876], 0);
  EXPECT_EQ(AsMpeg(p)->audio_settings()[4], 2);
}

TEST_F(PresetTest, MissingValuesKeepTheirDefaults) {
  kivtest::TempFolder temp;
  kivtest::WriteBytes(temp.Join("e.ini"), "[Other]\r\nPerformance=3\r\n");
  PresetPtr dvd(kiv::CreatePreset(4, 0)), vcd(kiv::CreatePreset(1, 0));
  dvd->SetFrameWidth(500);
  dvd->SetPerformance(5);
  vcd->SetPerformance(5);
  LoadFromFile(*dvd, temp.Join("e.ini"));
  LoadFromFile(*vcd, temp.Join("e.ini"));
  EXPECT_EQ(dvd->GetPerformance(), 31u);
  EXPECT_EQ(dvd->frame_width(), 704u);
  EXPECT_EQ(dvd->both_fields(), 1u);
  EXPECT_EQ(vcd->GetPerformance(), 31u);
}

TEST_F(PresetTest, PlainAndAviPresetsUseTheirOwnSections) {
  kivtest::TempFolder temp;
  kiv::PresetList list;
  ASSERT_EQ(list.GetCount(), 5);
  list.GetItem(0)->SetPerformance(11);
  list.GetItem(2)->SetFrameWidth(544);
  list.GetItem(4)->SetFrameBothFields(0);
  const std::string text = SaveToFile(list, temp.Join("d.ini"));
  EXPECT_EQ(KeysOf(text, "Preset_VCD"), std::vector<std::string>{"Performance"});
  EXPECT_EQ(KeysOf(text, "Preset_SVCD"), std::vector<std::string>{"Performance"});
  EXPECT_EQ(KeysOf(text, "Preset_DVD"), (std::vector<std::string>{"Performance", "FrameWidth", "FrameBothFields"}));
  EXPECT_EQ(KeysOf(text, "Preset_Custom").size(), 11u);
  // The installed MJPEG compressor's state is kept with the frame size.
  EXPECT_EQ(KeysOf(text, "Preset_AVI"), (std::vector<std::string>{"FrameWidth", "FrameBothFields", "VideoCodecData"}));
  EXPECT_NE(text.find("Performance=11"), std::string::npos);

  kiv::PresetList other;
  LoadFromFile(other, temp.Join("d.ini"));
  EXPECT_EQ(other.GetItem(0)->GetPerformance(), 11u);
  EXPECT_EQ(other.GetItem(2)->frame_width(), 544u);
  EXPECT_EQ(other.GetItem(4)->both_fields(), 0u);
  EXPECT_EQ(SaveToFile(other, temp.Join("d2.ini")), text);
}

TEST_F(PresetTest, NullConfigurationIsRefused) {
  PresetPtr vcd(kiv::CreatePreset(1, 0)), dvd(kiv::CreatePreset(4, 0)), custom(kiv::CreatePreset(2, 1)),
      avi(kiv::CreatePreset(kiv::kPresetTypeAvi, 1));
  for (kiv::Preset* p : {vcd.get(), dvd.get(), custom.get(), avi.get()}) {
    SCOPED_TRACE(p->GetName());
    EXPECT_EQ(p->LoadSettings(nullptr), E_POINTER);
    EXPECT_EQ(p->SaveSettings(nullptr), E_POINTER);
  }
}

}  // namespace
