// Applying presets to real encoder instances made from their module files:
// the system encoder (Muxpress) gets the whole configuration; the stand-alone
// video and audio encoders show where a preset stops for want of an interface.
#include <string.h>

#include "audio_settings.h"
#include "avi_preset.h"
#include "preset_fixture.h"
#include "video_settings.h"

namespace {

using PresetPtr = std::unique_ptr<kiv::Preset>;

constexpr long kPal = 0x10;
constexpr long kNtsc = 0x1;

struct Muxpress : FilterInstance {
  Muxpress() : FilterInstance("Muxpress.ax", CLSID_BcMpegSystemEncoder) {}
};

// Reads back the block the encoder holds. It uses EXPECT because the ASSERT macros cannot be used
// in a function that returns a value; the test therefore goes on after a failure, and the pointer
// has to be checked again before the call.
VideoEncoderSettings VideoOf(FilterInstance& f) {
  VideoEncoderSettings s{};
  ComRef<IBcVideoEncoderSettings> v(f.Get<IBcVideoEncoderSettings>(IID_IBcVideoEncoderSettings));
  EXPECT_TRUE(v);
  if (v) {
    EXPECT_EQ(v->GetSettings(reinterpret_cast<BYTE*>(&s)), S_OK);
  }
  return s;
}

AudioEncoderSettings AudioOf(FilterInstance& f) {
  // Zeroed first, so a failed read gives the caller zeros and not stray memory.
  AudioEncoderSettings s{};
  ComRef<IBcAudioEncoderSettings> a(f.Get<IBcAudioEncoderSettings>(IID_IBcAudioEncoderSettings));
  EXPECT_TRUE(a);
  if (a) {
    EXPECT_EQ(a->GetSettings(reinterpret_cast<BYTE*>(&s)), S_OK);
  }
  return s;
}

// Reads one parameter; iid picks the video or the audio side of the filter, and the same code,
// such as 80, can be asked of either.
LONG ParamOf(FilterInstance& f, REFIID iid, LONG code) {
  // An odd start value, so a call that succeeds without writing anything fails the caller's
  // comparison.
  LONG v = -12345;
  ComRef<IBcVideoEncoderParams> p(f.Get<IBcVideoEncoderParams>(iid));  // both param interfaces share a layout
  EXPECT_TRUE(p);
  if (p) {
    EXPECT_EQ(p->GetParam(code, &v), S_OK);
  }
  return v;
}

LONG SystemType(FilterInstance& f) {
  // -1 is no type used in these tests, so an unwritten result is noticed.
  LONG t = -1;
  ComRef<IBcSystemEncoderSettings> s(f.Get<IBcSystemEncoderSettings>(IID_IBcSystemEncoderSettings));
  EXPECT_TRUE(s);
  if (s) {
    EXPECT_EQ(s->GetMpegType(&t), S_OK);
  }
  return t;
}

// Applies each plain preset and checks the result through the encoder's own interfaces. The
// preset's type number is also the MPEG type expected in the video block and in the system
// settings.
TEST_F(PresetTest, PlainPresetsConfigureTheSystemEncoder) {
  struct Case {
    const char* label;
    uint32_t type;
    long standard;
    // The video mode expected in the log text: 1 in the PAL rows, 0 in the NTSC row.
    LONG mode;
  } cases[] = {{"VCD PAL", 1, kPal, 1}, {"SVCD NTSC", 3, kNtsc, 0}, {"DVD PAL", 4, kPal, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Encoder and preset are made anew for each case, so nothing left by an earlier one can
    // satisfy a later check.
    Muxpress mux;
    ASSERT_NE(mux.filter, nullptr);
    PresetPtr p(kiv::CreatePreset(c.type, 0));
    MessageLog log;
    // Attached before Apply, which is the call that reports the activation.
    p->SetListener(&log);
    p->SetPerformance(20);
    ASSERT_EQ(p->Apply(mux.filter, c.standard), S_OK);

    const VideoEncoderSettings video = VideoOf(mux);
    EXPECT_EQ(video.mpeg_type, LONG(c.type));
    EXPECT_EQ(SystemType(mux), LONG(c.type));
    ComRef<IBcVideoEncoderSettings> vs(mux.Get<IBcVideoEncoderSettings>(IID_IBcVideoEncoderSettings));
    LONG selector = -1, level = -1, extra = -1;
    ASSERT_EQ(vs->GetPerformance(&selector, &level, &extra), S_OK);
    EXPECT_EQ(selector, 1);
    EXPECT_EQ(level, 20);
    // The audio encoder holds the defaults of the type.
    ComRef<IBcAudioEncoderSettings> as(mux.Get<IBcAudioEncoderSettings>(IID_IBcAudioEncoderSettings));
    AudioEncoderSettings expected{};
    // The expected block is asked of the encoder itself, so the test holds no copy of its default
    // values.
    ASSERT_EQ(as->GetDefaultSettings(LONG(c.type), reinterpret_cast<BYTE*>(&expected)), S_OK);
    const AudioEncoderSettings audio = AudioOf(mux);
    EXPECT_EQ(memcmp(&audio, &expected, sizeof audio), 0);

    // One successful Apply gives exactly one message.
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0], "Preset '" + p->GetName() + "' activated: Performance =20, Video Mode=" +
                                std::to_string(c.mode) + ", MPEG Type=" + std::to_string(c.type));
  }
}

// The height follows from the standard and the fields flag: PAL gives 576 lines, or 288 with one
// field, and NTSC gives 480. The width stays at the 640 set on the preset.
TEST_F(PresetTest, CustomPresetGivesTheSystemEncoderItsSettingsForTheStandard) {
  struct Case {
    const char* label;
    long standard;
    uint32_t both;
    int32_t height, format, rate_code;
    double rate;
    LONG mode;
  } cases[] = {
      {"PAL both fields", kPal, 1, 576, VIDEO_FORMAT_PAL, 3, 25.0, 1},
      {"PAL one field", kPal, 0, 288, VIDEO_FORMAT_PAL, 3, 25.0, 1},
      {"NTSC both fields", kNtsc, 1, 480, VIDEO_FORMAT_NTSC, 4, 29.97, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Muxpress mux;
    ASSERT_NE(mux.filter, nullptr);
    PresetPtr p(kiv::CreatePreset(2, 1));
    // The cast is unchecked and relies on type 2 with the custom flag giving an MpegPreset.
    auto* mpeg = static_cast<kiv::MpegPreset*>(p.get());
    ASSERT_EQ(p->SetFrameWidth(640), S_OK);
    ASSERT_EQ(p->SetFrameBothFields(c.both), S_OK);
    p->SetPerformance(9);
    // A motion search record with zero ranges is made usable.
    VideoEncoderSettings* own = reinterpret_cast<VideoEncoderSettings*>(mpeg->mutable_video_settings());
    // own points into the preset and not at a copy, so the checks after Apply can see what Apply
    // changed there.
    own->motion_search_records[7] = MotionSearchRecord{};
    // Set directly in the block to show that its contents reach the encoder.
    own->gop_size = 6;
    MessageLog log;
    p->SetListener(&log);
    ASSERT_EQ(p->Apply(mux.filter, c.standard), S_OK);

    const VideoEncoderSettings video = VideoOf(mux);
    EXPECT_EQ(video.mpeg_type, 2);
    EXPECT_EQ(video.gop_size, 6);
    EXPECT_EQ(video.encoded_width, 640);
    // Source and encoded size are expected to be equal, in width and in height.
    EXPECT_EQ(video.source_width, 640);
    EXPECT_EQ(video.encoded_height, c.height);
    EXPECT_EQ(video.source_height, c.height);
    EXPECT_EQ(video.video_format, c.format);
    EXPECT_EQ(video.frame_rate_code, c.rate_code);
    EXPECT_DOUBLE_EQ(video.frame_rate, c.rate);
    // The preset's own block no longer has zero search ranges (the encoder
    // then adjusts the ranges to the performance level).
    const MotionSearchRecord& r = own->motion_search_records[7];
    EXPECT_EQ(r.range_h, 1);
    EXPECT_EQ(r.range_v, 1);
    EXPECT_EQ(r.refine_h, 1);
    EXPECT_EQ(r.refine_v, 1);
    // The ranges rise from 0 to 1 while the reserved field stays 0, so the record is corrected
    // field by field and not filled with ones.
    EXPECT_EQ(r.reserved0[0], 0);
    // Apply stores the values it derives from the standard in the preset's block too, so applying
    // a preset changes the preset.
    EXPECT_EQ(own->encoded_height, c.height);
    EXPECT_EQ(own->video_format, c.format);

    ComRef<IBcVideoEncoderSettings> vs(mux.Get<IBcVideoEncoderSettings>(IID_IBcVideoEncoderSettings));
    LONG mode = -1, selector = -1, level = -1, extra = -1;
    ASSERT_EQ(vs->GetVideoMode(&mode), S_OK);
    EXPECT_EQ(mode, c.mode);
    ASSERT_EQ(vs->GetPerformance(&selector, &level, &extra), S_OK);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(SystemType(mux), 2);

    EXPECT_EQ(ParamOf(mux, IID_IBcVideoEncoderParams, 80), 1);
    EXPECT_EQ(ParamOf(mux, IID_IBcVideoEncoderParams, 97), 1);
    // Compared with the preset's own value, so the check holds whatever default the preset starts
    // with.
    EXPECT_EQ(ParamOf(mux, IID_IBcVideoEncoderParams, 48), LONG(mpeg->hcrop()));
    EXPECT_EQ(ParamOf(mux, IID_IBcAudioEncoderParams, BC_PARAM_FREQUENCY_MASK), LONG(mpeg->audio_frequency_code()));
    EXPECT_EQ(ParamOf(mux, IID_IBcAudioEncoderParams, 80), 1);
    // MPEG-2 audio frames carry a CRC.
    EXPECT_EQ(AudioOf(mux).error_protection, 1);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0], "Preset 'Custom (MPEG2)' activated: Performance =9, Video Mode=" + std::to_string(c.mode) +
                                ", MPEG Type=2");
  }
}

// Runs the transfer the other way: the encoder is set up by hand, then a preset reads it. The
// values are chosen to differ from what a custom preset of type 2 starts as, at least in type and
// name.
TEST_F(PresetTest, ReadFromEncoderTakesTheEncodersConfiguration) {
  Muxpress mux;
  ASSERT_NE(mux.filter, nullptr);
  ComRef<IBcVideoEncoderSettings> vs(mux.Get<IBcVideoEncoderSettings>(IID_IBcVideoEncoderSettings));
  ComRef<IBcVideoEncoderParams> vp(mux.Get<IBcVideoEncoderParams>(IID_IBcVideoEncoderParams));
  ComRef<IBcAudioEncoderParams> ap(mux.Get<IBcAudioEncoderParams>(IID_IBcAudioEncoderParams));
  ASSERT_EQ(vs->ApplyDefaults(3, 0), S_OK);
  ASSERT_EQ(vs->SetPerformance(0, 17, 0), S_OK);
  // Code 48 is read back as hcrop and 49 as vcrop; 16 and 8 differ, so swapped codes would show.
  ASSERT_EQ(vp->SetParam(48, 16), S_OK);
  ASSERT_EQ(vp->SetParam(49, 8), S_OK);
  ASSERT_EQ(vp->SetParam(32, 3), S_OK);
  ASSERT_EQ(vp->SetParam(96, 1), S_OK);
  ASSERT_EQ(ap->SetParam(BC_PARAM_FREQUENCY_MASK, 2), S_OK);
  ASSERT_EQ(ap->SetParam(96, 1), S_OK);

  PresetPtr p(kiv::CreatePreset(2, 1));
  auto* mpeg = static_cast<kiv::MpegPreset*>(p.get());
  ASSERT_EQ(mpeg->ReadFromEncoder(mux.filter), S_OK);
  // The preset was created as type 2, so the 3 must come from the encoder, and the name follows
  // the type.
  EXPECT_EQ(p->type(), 3u);
  EXPECT_EQ(p->GetName(), "Custom (SVCD)");
  EXPECT_EQ(p->GetPerformance(), 17u);
  EXPECT_EQ(p->frame_width(), 480u);
  EXPECT_EQ(p->both_fields(), 1u);
  EXPECT_EQ(p->GetSampleRate(), 44100u);
  EXPECT_EQ(mpeg->hcrop(), 16u);
  EXPECT_EQ(mpeg->vcrop(), 8u);
  EXPECT_EQ(mpeg->encoder_options(), 3u);
  EXPECT_EQ(mpeg->timestamps_video(), 1u);
  EXPECT_EQ(mpeg->timestamps_audio(), 1u);
  EXPECT_EQ(mpeg->audio_frequency_code(), 2u);
  const VideoEncoderSettings video = VideoOf(mux);
  // Compares whole blocks, which also covers the fields that have no check of their own above.
  EXPECT_EQ(memcmp(&video, mpeg->video_settings(), sizeof video), 0);
  const AudioEncoderSettings audio = AudioOf(mux);
  EXPECT_EQ(memcmp(&audio, mpeg->audio_settings(), sizeof audio), 0);

  // The encoder allows higher levels than a preset keeps.
  ASSERT_EQ(vs->SetPerformance(0, 200, 0), S_OK);
  ASSERT_EQ(mpeg->ReadFromEncoder(mux.filter), S_OK);
  // 200 is cut down to 63 and not refused; the read itself still answers S_OK.
  EXPECT_EQ(p->GetPerformance(), 63u);

  // ApplyAudioFormat hands the frequency code back.
  ASSERT_EQ(ap->SetParam(BC_PARAM_FREQUENCY_MASK, 7), S_OK);
  // The encoder's code was just changed to 7, so the 2 found afterwards must have been written by
  // this call from what the preset read earlier.
  EXPECT_EQ(p->ApplyAudioFormat(mux.filter), S_OK);
  EXPECT_EQ(ParamOf(mux, IID_IBcAudioEncoderParams, BC_PARAM_FREQUENCY_MASK), 2);
}

// Each stand-alone encoder lacks some interfaces of the system encoder, so the error code and the
// settings left behind show how far a preset got.
TEST_F(PresetTest, StandAloneEncodersStopThePresetWhereAnInterfaceIsMissing) {
  FilterInstance vid("Vidpress.ax", CLSID_BcMpegVideoEncoder);
  FilterInstance aud("Audpress.ax", CLSID_BcMpegAudioEncoder);
  ASSERT_NE(vid.filter, nullptr);
  ASSERT_NE(aud.filter, nullptr);

  // The custom preset gives the video encoder its settings, then needs the
  // system-stream interface that only the system encoder has.
  PresetPtr custom(kiv::CreatePreset(2, 1));
  auto* mpeg = static_cast<kiv::MpegPreset*>(custom.get());
  reinterpret_cast<VideoEncoderSettings*>(mpeg->mutable_video_settings())->gop_size = 5;
  MessageLog log;
  custom->SetListener(&log);
  EXPECT_EQ(custom->Apply(vid.filter, kPal), E_NOINTERFACE);
  // The steps done before the failure are not undone: the encoder keeps the new settings although
  // Apply reported an error.
  EXPECT_EQ(VideoOf(vid).gop_size, 5);
  // The full PAL height shows that the block had been adapted to the standard before it was handed
  // over.
  EXPECT_EQ(VideoOf(vid).encoded_height, 576);
  // The audio encoder has no video settings interface at all.
  EXPECT_EQ(custom->Apply(aud.filter, kPal), E_NOINTERFACE);
  // Covers both failed calls above: activation is not reported when Apply stops early.
  EXPECT_TRUE(log.infos.empty());
  // Its audio part alone configures the audio encoder.
  EXPECT_EQ(mpeg->ApplyAudio(aud.filter), S_OK);
  EXPECT_EQ(AudioOf(aud).error_protection, 1);
  EXPECT_EQ(ParamOf(aud, IID_IBcAudioEncoderParams, BC_PARAM_FREQUENCY_MASK), LONG(mpeg->audio_frequency_code()));
  // The opposite pairing fails, since the video encoder lacks an interface the audio part needs.
  EXPECT_EQ(mpeg->ApplyAudio(vid.filter), E_NOINTERFACE);

  // A plain preset's video steps need the encoder's input connected.
  PresetPtr dvd(kiv::CreatePreset(4, 0));
  EXPECT_EQ(dvd->Apply(vid.filter, kPal), E_UNEXPECTED);
  // Without video settings it goes on to the system settings, which fail.
  EXPECT_EQ(dvd->Apply(aud.filter, kPal), E_NOINTERFACE);
  // Called on its own, the system step gives the same error, which ties the result of the Apply
  // above to that step.
  EXPECT_EQ(dvd->ApplySystemSettings(aud.filter), E_NOINTERFACE);
  // Reading back needs the video interfaces.
  EXPECT_EQ(mpeg->ReadFromEncoder(aud.filter), E_NOINTERFACE);
  // Both kinds of preset reject a null encoder with E_POINTER, a different code from that for a
  // missing interface.
  EXPECT_EQ(dvd->Apply(nullptr, kPal), E_POINTER);
  EXPECT_EQ(custom->Apply(nullptr, kPal), E_POINTER);
}

TEST_F(PresetTest, AviPresetLeavesAnEncoderWithoutCompressDialogsAlone) {
  // The MJPEG compressor that setup installs gives the AVI preset a state;
  // an encoder without IAMVfwCompressDialogs (Muxpress) has none to take.
  PresetPtr avi(kiv::CreatePreset(kiv::kPresetTypeAvi, 1));
  auto* a = static_cast<kiv::AviPreset*>(avi.get());
  // The state must not be empty, or the S_OK from Apply below would prove little: a preset without
  // state has nothing to send to any encoder.
  EXPECT_FALSE(a->codec_state().empty());
  IBaseFilter* f = nullptr;
  ASSERT_EQ(a->CreateEncoder(&f), S_OK) << "the compressor is found by its name";
  ASSERT_NE(f, nullptr);
  // CreateEncoder gave the test a reference; the instance was wanted just to show that it can be
  // made.
  f->Release();
  Muxpress mux;
  ASSERT_NE(mux.filter, nullptr);
  // Taken before Apply, so the comparison below can show that success here means the encoder's
  // video settings were left as they were.
  const VideoEncoderSettings before = VideoOf(mux);
  EXPECT_EQ(avi->Apply(mux.filter, kPal), S_OK);
  const VideoEncoderSettings after = VideoOf(mux);
  EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
