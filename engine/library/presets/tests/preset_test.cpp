// The preset kinds, their type defaults, the frame-size rules, the list and
// the copies.
#include <string.h>

#include "avi_preset.h"
#include "preset_fixture.h"
#include "preset_list.h"
#include "temp_folder.h"
#include "video_settings.h"

namespace {

using kiv::Preset;
using PresetPtr = std::unique_ptr<Preset>;

constexpr long kPal = 0x10;   // AnalogVideo_PAL_B
constexpr long kNtsc = 0x1;   // AnalogVideo_NTSC_M
constexpr long kPalM = 0x200; // AnalogVideo_PAL_M: a 525-line standard

TEST_F(PresetTest, CreatePresetGivesTheKindAndDefaultsOfTheType) {
  struct Case {
    const char* label;
    uint32_t type;
    int custom;
    const char* name;
    uint32_t width, both, flags, rate, compression;
    int has_settings;
  } cases[] = {
      {"MPEG-1", 0, 0, "MPEG1", 352, 0, 0, 44100, 0, 0},
      {"VCD", 1, 0, "VCD", 352, 0, 16, 44100, 1, 0},
      {"SVCD", 3, 0, "SVCD", 480, 1, 64, 44100, 3, 0},
      {"DVD", 4, 0, "DVD", 704, 1, 34, 48000, 4, 0},
      // The customisable kinds read the system encoder's defaults: MPEG-2
      // keeps the device's sample rate (0).
      {"custom MPEG-2", 2, 1, "Custom (MPEG2)", 704, 1, 115, 0, 2, 1},
      {"custom DVD", 4, 1, "Custom (DVD)", 704, 1, 115, 48000, 4, 1},
      // The AVI preset's (unused, zero) MPEG settings say MPEG-1: 44100.
      {"AVI", kiv::kPresetTypeAvi, 1, "AVI", 704, 1, 115, 44100, kiv::kPresetTypeAvi, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PresetPtr p(kiv::CreatePreset(c.type, c.custom));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), c.name);
    EXPECT_EQ(p->frame_width(), c.width);
    EXPECT_EQ(p->both_fields(), c.both);
    EXPECT_EQ(p->GetFlags(), c.flags);
    EXPECT_EQ(p->GetSampleRate(), c.rate);
    EXPECT_EQ(p->GetCompressionType(), c.compression);
    EXPECT_EQ(p->HasEncoderSettings(), c.has_settings);
    if (!c.has_settings) {
      EXPECT_EQ(p->GetPerformance(), 31u);
    }
    EXPECT_EQ(p->bits_per_sample(), 16);
    EXPECT_EQ(p->channels(), 2);
    EXPECT_EQ(p->index(), -1);
    // The plain kinds have no dialog; the customisable kinds' dialogs (pages
    // sent to a window, the compressor's own) are checked through the
    // recorder's presets object.
    if (!c.has_settings) {
      EXPECT_EQ(p->DisplayEncoderDialog(0, nullptr, kPal), E_FAIL);
    }
  }
}

TEST_F(PresetTest, CustomPresetHoldsTheSystemEncodersDefaults) {
  PresetPtr p(kiv::CreatePreset(2, 1));
  ASSERT_NE(p, nullptr);
  auto* mpeg = static_cast<kiv::MpegPreset*>(p.get());
  VideoEncoderSettings video;
  memcpy(&video, mpeg->video_settings(), sizeof video);
  EXPECT_EQ(video.mpeg_type, 2);
  EXPECT_GT(video.gop_size, 0);
  EXPECT_GT(video.bit_rate, 0.0);
  // What the encoder's defaults for MPEG-2 PAL are, asked independently.
  FilterInstance mux("Muxpress.ax", CLSID_BcMpegSystemEncoder);
  ComRef<IBcVideoEncoderSettings> vs(mux.Get<IBcVideoEncoderSettings>(IID_IBcVideoEncoderSettings));
  ASSERT_TRUE(vs);
  ASSERT_EQ(vs->ApplyDefaults(2, 1), S_OK);
  uint8_t expected[877];
  ASSERT_EQ(vs->GetSettings(expected), S_OK);
  EXPECT_EQ(memcmp(expected, mpeg->video_settings(), sizeof expected), 0);
  ComRef<IBcAudioEncoderParams> ap(mux.Get<IBcAudioEncoderParams>(IID_IBcAudioEncoderParams));
  LONG freq = -1;
  ASSERT_EQ(ap->GetParam(BC_PARAM_FREQUENCY_MASK, &freq), S_OK);
  EXPECT_EQ(mpeg->audio_frequency_code(), uint32_t(freq));
  // The module is not kept once the defaults are read: a new instance can be made.
  IBaseFilter* made = nullptr;
  ASSERT_EQ(mpeg->CreateEncoder(&made), S_OK);
  ASSERT_NE(made, nullptr);
  IBaseFilter* second = nullptr;
  EXPECT_EQ(mpeg->CreateEncoder(&second), E_UNEXPECTED);
  mpeg->ReleaseEncoder(&made);
  EXPECT_EQ(made, nullptr);
}

TEST_F(PresetTest, PerformanceIsLimitedTo63) {
  PresetPtr p(kiv::CreatePreset(1, 0));
  for (uint32_t level : {0u, 5u, 63u}) {
    p->SetPerformance(level);
    EXPECT_EQ(p->GetPerformance(), level);
  }
  p->SetPerformance(64);
  EXPECT_EQ(p->GetPerformance(), 63u);
  p->SetPerformance(100);
  EXPECT_EQ(p->GetPerformance(), 63u);
}

TEST_F(PresetTest, FrameSizeSettersNeedTheEditableFlag) {
  PresetPtr vcd(kiv::CreatePreset(1, 0)), svcd(kiv::CreatePreset(3, 0)), dvd(kiv::CreatePreset(4, 0)),
      avi(kiv::CreatePreset(kiv::kPresetTypeAvi, 1));
  for (Preset* p : {vcd.get(), svcd.get()}) {
    const uint32_t w = p->frame_width(), b = p->both_fields();
    EXPECT_EQ(p->SetFrameWidth(640), E_FAIL);
    EXPECT_EQ(p->SetFrameBothFields(!b), E_FAIL);
    EXPECT_EQ(p->frame_width(), w);
    EXPECT_EQ(p->both_fields(), b);
  }
  for (Preset* p : {dvd.get(), avi.get()}) {
    EXPECT_EQ(p->SetFrameWidth(640), S_OK);
    EXPECT_EQ(p->SetFrameBothFields(0), S_OK);
    EXPECT_EQ(p->frame_width(), 640u);
    EXPECT_EQ(p->both_fields(), 0u);
  }
}

TEST_F(PresetTest, FrameSizeAndDurationFollowTheStandard) {
  PresetPtr dvd(kiv::CreatePreset(4, 0)), vcd(kiv::CreatePreset(1, 0));
  struct Case {
    const char* label;
    Preset* preset;
    uint32_t both;
    long standard, width, height;
    int64_t duration;
  } cases[] = {
      {"DVD PAL", dvd.get(), 1, kPal, 704, 576, 400000},
      {"DVD PAL one field", dvd.get(), 0, kPal, 704, 288, 400000},
      {"DVD NTSC", dvd.get(), 1, kNtsc, 704, 480, 333667},
      {"DVD PAL-M is 525-line", dvd.get(), 1, kPalM, 704, 480, 333667},
      {"VCD NTSC", vcd.get(), 0, kNtsc, 352, 240, 333667},
      {"VCD SECAM", vcd.get(), 0, 0x1000, 352, 288, 400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.preset == dvd.get()) {
      ASSERT_EQ(c.preset->SetFrameBothFields(c.both), S_OK);
    }
    long w = 0, h = 0;
    c.preset->GetFrameSize(c.standard, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(c.preset->GetFrameDuration(c.standard), c.duration);
  }
}

TEST_F(PresetTest, ListHoldsTheFivePresetsInOrder) {
  kiv::PresetList list;
  ASSERT_EQ(list.GetCount(), 5);
  const char* names[] = {"VCD", "SVCD", "DVD", "Custom (MPEG2)", "AVI"};
  const uint32_t types[] = {1, 3, 4, 2, kiv::kPresetTypeAvi};
  for (long i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(list.GetItem(i), nullptr);
    EXPECT_EQ(list.GetItem(i)->GetName(), names[i]);
    EXPECT_EQ(list.GetItem(i)->GetCompressionType(), types[i]);
    EXPECT_EQ(list.GetItem(i)->index(), i);
  }
  EXPECT_EQ(list.GetItem(3)->GetSampleRate(), 0u);
  EXPECT_EQ(list.GetItem(2)->GetSampleRate(), 48000u);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(5), nullptr);
}

TEST_F(PresetTest, WithoutTheSystemEncoderModuleTheCustomMpegPresetIsLeftOut) {
  kivtest::TempFolder empty;
  kiv::SetHostPath(empty.Join("Kiv.exe"));
  EXPECT_EQ(kiv::CreatePreset(2, 1), nullptr);
  kiv::MpegPreset lone(2);
  EXPECT_EQ(lone.ApplyTypeDefaults(), REGDB_E_CLASSNOTREG);
  IBaseFilter* f = reinterpret_cast<IBaseFilter*>(1);
  EXPECT_EQ(lone.CreateEncoder(&f), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(f, nullptr);

  kiv::PresetList list;
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetItem(2)->GetName(), "DVD");
  EXPECT_EQ(list.GetItem(3)->GetName(), "AVI");
  EXPECT_EQ(list.GetItem(3)->index(), 3);
}

TEST_F(PresetTest, CopyPresetKeepsKindAndValues) {
  EXPECT_EQ(kiv::CopyPreset(nullptr), nullptr);

  PresetPtr dvd(kiv::CreatePreset(4, 0));
  dvd->SetFrameWidth(544);
  dvd->SetPerformance(12);
  PresetPtr dvd_copy(kiv::CopyPreset(dvd.get()));
  ASSERT_NE(dvd_copy, nullptr);
  EXPECT_NE(dynamic_cast<kiv::FrameSizePreset*>(dvd_copy.get()), nullptr);
  EXPECT_EQ(dvd_copy->frame_width(), 544u);
  EXPECT_EQ(dvd_copy->GetPerformance(), 12u);
  EXPECT_EQ(dvd_copy->GetFlags(), 34u);

  PresetPtr custom(kiv::CreatePreset(2, 1));
  auto* mpeg = static_cast<kiv::MpegPreset*>(custom.get());
  mpeg->mutable_video_settings()[12] = 7;  // gop size
  mpeg->mutable_audio_settings()[12] = 9;  // bit-rate index
  PresetPtr copy(kiv::CopyPreset(custom.get()));
  ASSERT_NE(copy, nullptr);
  auto* mcopy = dynamic_cast<kiv::MpegPreset*>(copy.get());
  ASSERT_NE(mcopy, nullptr);
  EXPECT_EQ(memcmp(mcopy->video_settings(), mpeg->video_settings(), 877), 0);
  EXPECT_EQ(memcmp(mcopy->audio_settings(), mpeg->audio_settings(), 36), 0);
  EXPECT_EQ(copy->GetName(), "Custom (MPEG2)");

  PresetPtr avi(kiv::CreatePreset(kiv::kPresetTypeAvi, 1));
  PresetPtr avi_copy(kiv::CopyPreset(avi.get()));
  ASSERT_NE(avi_copy, nullptr);
  EXPECT_EQ(avi_copy->GetCompressionType(), kiv::kPresetTypeAvi);
  EXPECT_EQ(avi_copy->GetName(), "AVI");
}

}  // namespace
