// Analysis of real disc files (made with ffmpeg at build time) through the parser: each is
// accepted for its own disc kind and refused for the others.
#include <gtest/gtest.h>

#include "analysis.h"
#include "ffmpeg_fixture.h"
#include "test_util.h"

using namespace dw;
using dwtest::g_printed;

namespace {

struct FileCase {
  const char* target;
  uint32_t own_kind;
  uint8_t audio_type;  // the project audio type that fits the file's audio
  uint32_t width, height, audio_format;
};

const FileCase kFiles[] = {
    {"pal-dvd", DVD_AUTHOR_DVD, 5, 720, 576, kAudioAc3},
    {"pal-svcd", DVD_AUTHOR_SVCD, 2, 480, 576, kAudioLayer2},
    {"pal-vcd", DVD_AUTHOR_VCD, 2, 352, 288, kAudioLayer2},
    {"ntsc-vcd", DVD_AUTHOR_VCD, 2, 352, 240, kAudioLayer2},
};

const char* const kNotCompliant[3] = {"File %s is not DVD compliant", "File %s is not SVCD compliant",
                                      "File %s is not VCD compliant"};

TEST(AnalyseFiles, EachDiscFileFitsOnlyItsOwnKind) {
  for (const FileCase& f : kFiles) {
    SCOPED_TRACE(f.target);
    std::string path = dwtest::Fixture(std::string(f.target) + ".mpg");
    ASSERT_TRUE(dwtest::FileExists(path)) << path;
    for (uint32_t kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(kind);
      auto* ctx = dwtest::NewContextWithSettings(kind, nullptr);
      ctx->settings.audio_type = kind == DVD_AUTHOR_DVD ? f.audio_type : 2;
      VideoInfo v{};
      AudioInfo a{};
      int result = AnalyseInput(ctx, &v, &a, path.c_str(), path.c_str(), false);
      if (kind == f.own_kind) {
        EXPECT_EQ(result, 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
        EXPECT_EQ(v.width, f.width);
        EXPECT_EQ(v.height, f.height);
        EXPECT_EQ(v.stream_id, 0x1E0u);
        EXPECT_EQ(a.format, f.audio_format);
        EXPECT_GT(a.frame_bytes, 0u);
        EXPECT_EQ(ctx->settings.tv_system, f.height % 240 == 0 ? 0 : 1);
      } else {
        EXPECT_EQ(result, 1);
        char expect[600];
        snprintf(expect, sizeof expect, kNotCompliant[kind], path.c_str());
        EXPECT_EQ(g_printed.errors, std::vector<std::string>{expect});
      }
      dwtest::DestroyContext(ctx);
    }
  }
}

TEST(AnalyseFiles, ASeparateMpegAudioFileIsTakenFromTheParser) {
  std::string video = dwtest::Fixture("pal-vcd.mpg"), music = dwtest::Fixture("music.mp2");
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_VCD, nullptr);
  VideoInfo v{};
  AudioInfo a{};
  ASSERT_EQ(AnalyseInput(ctx, &v, &a, video.c_str(), music.c_str(), false), 0)
      << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
  EXPECT_EQ(a.format, kAudioLayer2);
  EXPECT_EQ(a.sample_rate, 44100u);
  EXPECT_EQ(a.frame_bytes, 626u);  // 144 * 192000 / 44100
  dwtest::DestroyContext(ctx);
}

TEST(AnalyseFiles, ANonMpegFileIsRefused) {
  dwtest::ScratchDir dir;
  std::string junk = dir.Path("junk.mpg");
  dwtest::WriteFile(junk, dwtest::RandomBytes(5000, 3));
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  VideoInfo v{};
  EXPECT_EQ(AnalyseInput(ctx, &v, nullptr, junk.c_str(), nullptr, false), 1);
  EXPECT_EQ(g_printed.errors.size(), 1u);
  dwtest::DestroyContext(ctx);
}

}  // namespace
