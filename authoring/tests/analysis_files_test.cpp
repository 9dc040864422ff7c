// Analysis of real disc files (made with ffmpeg at build time) through the parser: each is
// accepted for its own disc kind and refused for the others.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "analysis.h"
#include "discwright_api.h"
#include "dvd_records.h"
#include "ffmpeg_fixture.h"
#include "test_util.h"

using namespace dw;
using dwtest::g_printed;

namespace {

// One disc file and what the analysis should report for it. own_kind is the single disc kind that
// must accept it; width, height and audio_format are compared only in that case.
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

// Indexed by disc kind, so the order has to follow the kind numbers 0 to 2 that the test below
// counts through. Each entry is used as a snprintf format with the path as its one argument.
const char* const kNotCompliant[3] = {"File %s is not DVD compliant", "File %s is not SVCD compliant",
                                      "File %s is not VCD compliant"};

// Runs each file against all three kinds, with a new context for each pair, because an accepted
// file also writes the TV system into the context's settings.
TEST(AnalyseFiles, EachDiscFileFitsOnlyItsOwnKind) {
  for (const FileCase& f : kFiles) {
    SCOPED_TRACE(f.target);
    std::string path = dwtest::Fixture(std::string(f.target) + ".mpg");
    ASSERT_TRUE(dwtest::FileExists(path)) << path;
    for (uint32_t kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(kind);
      auto* ctx = dwtest::NewContextWithSettings(kind, nullptr);
      // A DVD project gets the audio type that suits the file, 5 for the AC-3 one and 2 for the
      // Layer II ones. The DVD pass over the VCD and SVCD files is thus refused for the disc kind
      // and not for an audio mismatch.
      ctx->settings.audio_type = kind == DVD_AUTHOR_DVD ? f.audio_type : 2;
      VideoInfo v{};
      AudioInfo a{};
      // Giving the same path twice asks for the audio inside the video file itself.
      int result = AnalyseInput(ctx, &v, &a, path.c_str(), path.c_str(), false);
      if (kind == f.own_kind) {
        EXPECT_EQ(result, 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
        EXPECT_EQ(v.width, f.width);
        EXPECT_EQ(v.height, f.height);
        EXPECT_EQ(v.stream_id, 0x1E0u);
        EXPECT_EQ(a.format, f.audio_format);
        EXPECT_GT(a.frame_bytes, 0u);
        // Tells NTSC heights from PAL ones: 480 and 240 are multiples of 240 and expect TV system
        // 0, while 576 leaves 96 and 288 leaves 48, so both expect 1.
        EXPECT_EQ(ctx->settings.tv_system, f.height % 240 == 0 ? 0 : 1);
      } else {
        EXPECT_EQ(result, 1);
        char expect[600];
        snprintf(expect, sizeof expect, kNotCompliant[kind], path.c_str());
        // Comparing the whole list also proves that the refusal printed exactly one message.
        EXPECT_EQ(g_printed.errors, std::vector<std::string>{expect});
      }
      dwtest::DestroyContext(ctx);
    }
  }
}

// Here the audio path differs from the video path, so the record must describe music.mp2 and not
// the audio stream inside the video file.
TEST(AnalyseFiles, ASeparateMpegAudioFileIsTakenFromTheParser) {
  std::string video = dwtest::Fixture("pal-vcd.mpg"), music = dwtest::Fixture("music.mp2");
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_VCD, nullptr);
  VideoInfo v{};
  AudioInfo a{};
  ASSERT_EQ(AnalyseInput(ctx, &v, &a, video.c_str(), music.c_str(), false), 0)
      << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
  EXPECT_EQ(a.format, kAudioLayer2);
  EXPECT_EQ(a.sample_rate, 44100u);
  // The division gives 626.94 and the fraction is dropped, so this is the size of a frame without
  // its padding byte.
  EXPECT_EQ(a.frame_bytes, 626u);  // 144 * 192000 / 44100
  dwtest::DestroyContext(ctx);
}

// Passes no audio record or name, so the one refusal expected can only come from the video input.
// The wording of the message is left open.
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

// WAV files named as a DVD menu's audio, through the dispatcher and the
// outside parser: the parser accepts WAV files, and the disc's own WAV rules
// then decide.
std::vector<std::string> g_dispatch_errors;
// Has the shape of printf because the engine calls it through the pointer it was given for
// "err_printf". It has no context argument, so the text goes to a global list; anything beyond
// 1023 characters is cut.
void RecordDispatchError(const char* format, ...) {
  char t[1024];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  g_dispatch_errors.push_back(t);
}
// Called by the engine with the name of each service it wants. Null for all other names means that
// only the error output is replaced by the test.
void* DispatchServices(const char* name) {
  return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(RecordDispatchError) : nullptr;
}

// Builds an engine for each file and audio type, adds one menu and checks both the result and the
// menu count. Audio types 2 and 4 must give the same outcome for every file.
TEST(AnalyseFiles, WavFilesAsMenuAudioThroughTheDispatcher) {
  struct Case {
    const char* file;
    const char* error;  // nullptr: taken
  } cases[] = {
      {"canonical.wav", nullptr},
      {"left-tone.wav", nullptr},  // a LIST chunk before "data"
      {"tone-22k.wav", "Only 41.1, 48 and 96kHz PCM audio is supported"},
      {"tone-24bit.wav", "Only 16-bit PCM audio is supported"},
  };
  dwtest::ScratchDir dir;
  const std::string video = dwtest::Fixture("pal-dvd.mpg"), work = dir.Path("");
  for (uint8_t audio_type : {2, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + " audio type " + std::to_string(audio_type));
      void* h = nullptr;
      ASSERT_EQ(BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(DispatchServices), 0), 0);
      dvd_engine_settings s;
      // Fills the whole settings record, which is uninitialised until here; the fields changed
      // below must therefore be set after this call.
      BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_DVD);
      s.audio_type = audio_type;
      s.work_folder = work.c_str();
      ASSERT_EQ(BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
      // Kept in a named string because the menu record holds only a pointer, which must stay valid
      // during the add call.
      const std::string wav = dwtest::Fixture(c.file);
      dvd_menu_record m{};
      m.input_name = video.c_str();
      m.audio_name = wav.c_str();
      // The list is global and would otherwise carry messages over from the case before.
      g_dispatch_errors.clear();
      const int result = BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0);
      if (c.error) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(g_dispatch_errors, std::vector<std::string>{c.error});
        // A refused menu must leave no trace in the project, so the count has to be 0 still.
        EXPECT_EQ(BCDVDEngine(h, BCDVD_GET_MENU_COUNT, 0, 0), 0);
      } else {
        EXPECT_EQ(result, 0) << (g_dispatch_errors.empty() ? "" : g_dispatch_errors[0]);
        EXPECT_EQ(BCDVDEngine(h, BCDVD_GET_MENU_COUNT, 0, 0), 1);
      }
      BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
    }
  }
}

// Audio a DVD refuses, named for what it came with, through the dispatcher
// and the outside parser.
TEST(AnalyseFiles, DvdAudioRefusalsThroughTheDispatcher) {
  // These strings are declared ahead of the table because its rows keep pointers to them and build
  // the expected messages from their paths.
  const std::string dvd = dwtest::Fixture("pal-dvd.mpg"), dvd44 = dwtest::Fixture("pal-dvd-44k.mpg"),
                    ac3_44 = dwtest::Fixture("pal-dvd-44k.ac3"), ac3 = dwtest::Fixture("pal-dvd.ac3");
  struct Case {
    const char* label;
    uint8_t audio_type;
    bool menu;                 // a menu, else a video button (behind a null menu)
    const std::string* video;
    const std::string* audio;  // nullptr: the video file's own
    std::string error;         // empty: taken
  } cases[] = {
      {"AC-3 at 48 kHz", 5, true, &dvd, nullptr, ""},
      {"a separate AC-3 file at 48 kHz", 5, false, &dvd, &ac3, ""},
      {"AC-3 at 44.1 kHz in the program stream", 5, true, &dvd44, nullptr, "File " + dvd44 + " is not DVD compliant"},
      {"a separate AC-3 file at 44.1 kHz", 5, false, &dvd, &ac3_44, "File " + ac3_44 + " is not DVD compliant"},
      {"an AC-3 menu on a Layer II disc", 2, true, &dvd, nullptr,
       "The menu audio type must not be AC3 if the project audio type is not AC3"},
      {"an AC-3 button on a Layer II disc", 2, false, &dvd, nullptr,
       "The button audio type must not be AC3 if the project audio type is not AC3"},
  };
  dwtest::ScratchDir dir;
  const std::string work = dir.Path("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    void* h = nullptr;
    ASSERT_EQ(BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(DispatchServices), 0), 0);
    dvd_engine_settings s;
    BCDVDEngine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&s), DVD_AUTHOR_DVD);
    s.audio_type = c.audio_type;
    s.work_folder = work.c_str();
    ASSERT_EQ(BCDVDEngine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&s), 0), 0);
    g_dispatch_errors.clear();
    int result;
    if (c.menu) {
      dvd_menu_record m{};
      m.input_name = c.video->c_str();
      m.audio_name = c.audio ? c.audio->c_str() : nullptr;
      result = BCDVDEngine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(&m), 0);
    } else {
      // A button needs a menu to belong to, and a null menu provides one without any input file
      // that could be refused first.
      ASSERT_EQ(BCDVDEngine(h, BCDVD_ADD_NULL_MENU, 0, 0), 0);
      dvd_button_record b{};
      b.type = 1;  // video button
      // Gives the button an area; the fields not set here stay zero from the initialiser.
      b.x_end = b.y_end = 10;
      b.input_name = c.video->c_str();
      b.audio_name = c.audio ? c.audio->c_str() : nullptr;
      result = BCDVDEngine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(&b), 0);
    }
    // An empty error text stands for acceptance, so the same field decides both the expected
    // result and whether the message list has one entry or none.
    EXPECT_EQ(result, c.error.empty() ? 0 : 1);
    EXPECT_EQ(g_dispatch_errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    BCDVDEngine(h, BCDVD_DESTROY, 0, 0);
  }
}

// The chunks before a WAV file's samples, as the analysis and the build read them.
TEST(AnalyseFiles, WaveLayoutFindsTheFormatAndDataChunks) {
  struct Case {
    const char* file;
    uint32_t data_offset;
  } cases[] = {{"canonical.wav", 44}, {"left-tone.wav", 78}};
  // Offset 44 is 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. The other
  // file has a LIST chunk before its data, which adds 34 bytes and gives 78.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = dwtest::ReadFile(dwtest::Fixture(c.file));
    WaveLayout w;
    // At most the first 4096 bytes are passed in, so the 192000 data bytes expected below, one
    // second of 16-bit stereo, must come from the chunk header and not from the buffer's length.
    ASSERT_TRUE(ReadWaveLayout(bytes.data(), static_cast<uint32_t>(std::min<size_t>(bytes.size(), 4096)), &w));
    EXPECT_EQ(w.sample_rate, 48000u);
    EXPECT_EQ(w.channels, 2u);
    EXPECT_EQ(w.bits, 16u);
    EXPECT_EQ(w.data_offset, c.data_offset);
    EXPECT_EQ(w.data_bytes, 48000u * 4);
  }
  // The tag differs from RIFF in its last letter, and the bytes after it are zero, so there is no
  // WAVE id either.
  const uint8_t not_wave[64] = {'R', 'I', 'F', 'X'};
  WaveLayout w;
  EXPECT_FALSE(ReadWaveLayout(not_wave, sizeof not_wave, &w));
}

}  // namespace
