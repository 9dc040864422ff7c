// Analysis through the outside parser as the library reaches it (by ordinal
// from Parsewell.dll on Windows, from its static library in the host build),
// on small synthetic program streams.
#include <gtest/gtest.h>

#include "analysis.h"
#include "decoded_audio.h"
#include "synth_stream.h"
#include "test_util.h"

using namespace dw;
using dwtest::g_printed;

namespace {

// Writes a program stream with the given video and 20 silent audio frames, which is 20 * 1152 /
// 48000 = 0.48 seconds of sound, and returns its path. The file lives only as long as the scratch
// folder, so dir must outlast its use.
std::string MakeStream(const dwtest::ScratchDir& dir, const char* name, const kiv::test::VideoParams& v) {
  std::string path = dir.Path(name);
  kiv::test::Bytes audio;
  for (int i = 0; i < 20; ++i) {
    kiv::test::Bytes frame = kiv::test::MakeSilentLayer2Frame(10, 1, 0);  // 192 kbit/s, 48 kHz, stereo
    audio.insert(audio.end(), frame.begin(), frame.end());
  }
  dwtest::WriteFile(path, kiv::test::MakeProgramStream(kiv::test::MakeVideoEs(v), audio));
  return path;
}

// Feeds one file to all three disc kinds. A null error marks the row that must be accepted, and
// only there are the records checked; the other rows check for a single message with the path
// filled in.
TEST(AnalyseWithParser, SyntheticDvdStreamIsAcceptedForDvdOnly) {
  dwtest::ScratchDir dir;
  kiv::test::VideoParams v;  // 720x576 MPEG-2 at 25 Hz, Main profile and level
  std::string path = MakeStream(dir, "dvd.mpg", v);
  struct Row {
    uint32_t kind;
    const char* error;
  } rows[] = {{DVD_AUTHOR_DVD, nullptr}, {DVD_AUTHOR_SVCD, "File %s is not SVCD compliant"},
              {DVD_AUTHOR_VCD, "File %s is not VCD compliant"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    auto* ctx = dwtest::NewContextWithSettings(r.kind, nullptr);
    VideoInfo video{};
    AudioInfo audio{};
    int result = AnalyseInput(ctx, &video, &audio, path.c_str(), path.c_str(), false);
    if (!r.error) {
      ASSERT_EQ(result, 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
      EXPECT_EQ(video.width, 720u);
      EXPECT_EQ(video.height, 576u);
      EXPECT_EQ(video.frame_rate_code, 3u);
      EXPECT_EQ(video.mpeg2, 1u);
      EXPECT_EQ(audio.format, kAudioLayer2);
      EXPECT_EQ(audio.sample_rate, 48000u);
      EXPECT_EQ(audio.frame_bytes, 576u);  // 144 * 192000 / 48000
      EXPECT_EQ(audio.stream_id, 0x1C0u);
      // The context starts without a fixed TV system, and the 576-line file sets it to 1.
      EXPECT_EQ(ctx->settings.tv_system, 1);
    } else {
      EXPECT_EQ(result, 1);
      char expect[600];
      snprintf(expect, sizeof expect, r.error, path.c_str());
      EXPECT_EQ(g_printed.errors, std::vector<std::string>{expect});
    }
    dwtest::DestroyContext(ctx);
  }
}

// Analyses the same 16-picture GOP twice, so the relaxed setting is the only difference between
// refusal and acceptance.
TEST(AnalyseWithParser, LongGopIsNotDvdCompliantUnlessStandardsAreRelaxed) {
  dwtest::ScratchDir dir;
  kiv::test::VideoParams v;
  v.gop_length = 16;
  std::string path = MakeStream(dir, "gop16.mpg", v);
  for (uint8_t relaxed : {0, 1}) {
    auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
    ctx->settings.relaxed_standards = relaxed;
    VideoInfo video{};
    // The null audio record and name leave the video checks as the only ones that can refuse the
    // file.
    EXPECT_EQ(AnalyseInput(ctx, &video, nullptr, path.c_str(), nullptr, false), relaxed ? 0 : 1);
    if (!relaxed) {
      EXPECT_EQ(g_printed.errors, std::vector<std::string>{"File " + path + " is not DVD compliant"});
    }
    dwtest::DestroyContext(ctx);
  }
}

}  // namespace

namespace {

TEST(DecodedAudioSource, DecodesTheWholeFileAgainAfterARewind) {
  dwtest::ScratchDir dir;
  kiv::test::VideoParams v;
  std::string path = MakeStream(dir, "a.mpg", v);  // 20 silent Layer II frames
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  DecodedAudio a;
  ASSERT_EQ(decoded_audio_open(ctx, &a, path.c_str()), 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
  EXPECT_EQ(a.channels, 2);
  EXPECT_EQ(a.sample_rate, 48000);
  // Holds one full read: kDecodeFrames sample frames of two interleaved channels.
  std::vector<int16_t> buf(kDecodeFrames * 2);
  // The first pass rewinds a source that was just opened, the second one that has been read to its
  // end; both must deliver everything.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(decoded_audio_rewind(&a), 0);
    int64_t frames = 0;
    int32_t got;
    while ((got = decoded_audio_read(&a, buf.data())) > 0) {
      frames += got;
      // got counts sample frames, so twice as many values are valid in the buffer.
      for (int i = 0; i < got * 2; ++i) ASSERT_EQ(buf[i], 0) << "silence decodes to zeros";
    }
    // A Layer II frame decodes to 1152 samples per channel, so each pass must total 23040, with
    // nothing lost at the start or end.
    EXPECT_EQ(frames, 20 * 1152) << "pass " << pass;
  }
  decoded_audio_close(ctx, &a);
  // Closing a second time must do no harm, and the same object is then opened again below.
  decoded_audio_close(ctx, &a);

  kiv::test::Bytes video_only = kiv::test::MakeProgramStream(kiv::test::MakeVideoEs(v), {});
  std::string silent = dir.Path("silent.mpg");
  dwtest::WriteFile(silent, video_only);
  g_printed.Clear();
  // Opening has to fail when the stream holds video only, and the message must name the file.
  EXPECT_EQ(decoded_audio_open(ctx, &a, silent.c_str()), 1);
  EXPECT_EQ(g_printed.errors, std::vector<std::string>{"No audio present in file " + silent});
  dwtest::DestroyContext(ctx);
}

}  // namespace
