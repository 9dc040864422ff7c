// Input analysis from parser reports: compliance and project checks, the TV
// system choice, the audio that goes with a video, elementary audio files
// and silence.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <map>

#include "analysis.h"
#include "test_util.h"

using namespace dw;
using dwtest::g_printed;

namespace {

// Reports a probe hands out by file name; other names are not recognised.
std::map<std::string, ParseReport> g_reports;
// Takes the place of the outside parser, so tests can describe a file by its report without
// writing one. A name missing from the table returns 1, as for a file the parser does not
// recognise, and leaves out as it was.
int TableProbe(dvd_engine_context*, const char* path, bool, ParseReport* out) {
  auto it = g_reports.find(path);
  if (it == g_reports.end()) return 1;
  *out = it->second;
  return 0;
}

// The baseline for most tests here: a PAL DVD video with Layer II audio that a default DVD project
// accepts. Each test changes the few fields it is about, so a change to a value here reaches many
// expectations below.
ParseReport PalDvd() {
  ParseReport r{};
  r.video_streams = 1;
  // The stream sets are bit masks. Bit 0 here leads to video stream 0x1E0, and bit 1 in
  // mpa_stream_set below leads to audio stream 0x1C1.
  r.video_stream_set = 1;
  r.container = 2;
  r.mpeg2 = 1;
  r.width = 720;
  r.height = 576;
  // Frame rate code 3 is 25 Hz in the MPEG sequence header.
  r.frame_rate_code = 3;
  r.aspect = 2;
  r.profile = 4;
  r.level = 8;
  r.gop_length = 12;
  r.bit_rate_value = 0x3FFFF;
  r.vbv_buffer_size = 112;
  r.bits_per_second = 6000000;
  r.has_audio = r.mpa_present = 1;
  r.mpa_stream_set = 2;  // stream 1
  r.layer = 2;
  r.sample_rate = 48000;
  r.bitrate_index = 11;  // 224 kbit/s
  return r;
}

// Holds the context and the two records that the analysis fills. A test has to call Make before
// Analyse, as ctx is null until then. The records are not reset between calls, so a later Analyse
// in the same test starts with what the earlier one left.
struct AnalysisFixture : ::testing::Test {
  dvd_engine_context* ctx = nullptr;
  VideoInfo video{};
  AudioInfo audio{};
  // Can be called several times in one test: the previous context is destroyed first, so no
  // setting carries over. edit, when given, changes the settings after the defaults are in place.
  void Make(uint32_t kind, void (*edit)(dvd_engine_settings&) = nullptr) {
    if (ctx) dwtest::DestroyContext(ctx);
    ctx = dwtest::NewContextWithSettings(kind, nullptr);
    if (edit) edit(ctx->settings);
  }
  // Clears the messages first, so that the list afterwards belongs to this call alone. The default
  // audio name equals the video name, which selects the audio in the video's own report; null asks
  // for no audio.
  int Analyse(const ParseReport& r, const char* audio_name = "v.mpg", bool still = false) {
    g_printed.Clear();
    return AnalyseReport(ctx, r, &video, &audio, "v.mpg", audio_name, still, TableProbe);
  }
  ~AnalysisFixture() override {
    if (ctx) dwtest::DestroyContext(ctx);
    // The report table is global, so entries left here would be visible to later tests.
    g_reports.clear();
  }
};

// Checks the values derived from the baseline report, which are in 27 MHz ticks for durations and
// in bytes for frame sizes.
TEST_F(AnalysisFixture, CompliantFileFillsTheRecords) {
  Make(DVD_AUTHOR_DVD);
  ASSERT_EQ(Analyse(PalDvd()), 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
  EXPECT_EQ(video.stream_id, 0x1E0u);
  EXPECT_EQ(video.class_code, 2u);
  EXPECT_EQ(video.bit_rate, 4410u);  // variable rate
  // 27000000 / 25 ticks for one picture; the next line expects one and a half times that.
  EXPECT_EQ(video.frame_duration, 1080000);
  EXPECT_EQ(video.frame_and_half, 1620000);
  EXPECT_EQ(audio.format, kAudioLayer2);
  EXPECT_EQ(audio.stream_id, 0x1C1u);
  // 144 * 224000 / 48000 is exactly 672, and the maximum below allows for one padding byte.
  EXPECT_EQ(audio.frame_bytes, 672u);
  EXPECT_EQ(audio.max_frame_bytes, 673u);
  // 1152 samples at 48 kHz last 24 ms, which is 648000 ticks.
  EXPECT_DOUBLE_EQ(audio.frame_duration, 648000.0);
}

// One refusal: settings edits the project, with null for the defaults, and report edits a copy of
// the baseline. Both are plain function pointers, so the lambdas in the table cannot capture
// anything.
struct RefusalCase {
  const char* label;
  uint32_t kind;
  void (*settings)(dvd_engine_settings&);
  void (*report)(ParseReport&);
  const char* error;
};

// Each row breaks one thing and expects result 1 with exactly one message, so a check that prints
// and then lets a later check print as well fails here.
TEST_F(AnalysisFixture, RefusalsPrintOneMessage) {
  // Several rows about audio headers relax the standards, so that the compliance check does not
  // refuse the file before the audio record is built. For rows that trip more than one rule, the
  // text expected also fixes which check answers first.
  const RefusalCase cases[] = {
      {"no video", 0, nullptr, [](ParseReport& r) { r.video_streams = 0; }, "No video streams present in file v.mpg"},
      {"gop 16", 0, nullptr, [](ParseReport& r) { r.gop_length = 16; }, "File v.mpg is not DVD compliant"},
      {"dvd on svcd", 1, nullptr, [](ParseReport&) {}, "File v.mpg is not SVCD compliant"},
      {"dvd on vcd", 2, nullptr, [](ParseReport&) {}, "File v.mpg is not VCD compliant"},
      {"16:9 file, 4:3 project", 0, nullptr, [](ParseReport& r) { r.aspect = 3; },
       "The aspect ratio of the button video file does not match the project aspect ratio"},
      {"4:3 file, 16:9 project", 0, [](dvd_engine_settings& s) { s.aspect_ratio = 1; }, [](ParseReport&) {},
       "The aspect ratio of the button video file does not match the project aspect ratio"},
      {"pal file, ntsc project", 0, [](dvd_engine_settings& s) { s.tv_system = 0; }, [](ParseReport&) {},
       "The frame rate of the button video file does not match the project setting"},
      {"mpeg2 file, mpeg1 project", 0, [](dvd_engine_settings& s) { s.video_type = 0; }, [](ParseReport&) {},
       "The MPEG type of the button video file does not match the project setting"},
      {"ac3 project, mpeg audio", 0, [](dvd_engine_settings& s) { s.audio_type = 5; }, [](ParseReport&) {},
       "The button audio type must be AC3 when the project audio type is AC3"},
      {"ac3 project, silent file", 0, [](dvd_engine_settings& s) { s.audio_type = 5; },
       [](ParseReport& r) { r.has_audio = r.mpa_present = 0; }, "Unable to add null audio to AC3 projects"},
      {"ac3 audio, layer 2 project", 0, nullptr,
       [](ParseReport& r) { r.mpa_present = 0; r.ac3_present = 1; r.fscod = 0; r.frmsizecod = 14; },
       "The button audio type must not be AC3 if the project audio type is not AC3"},
      {"layer 3 audio", 0, [](dvd_engine_settings& s) { s.relaxed_standards = 1; }, [](ParseReport& r) { r.layer = 3; },
       "Layer III audio is not supported (file v.mpg)"},
      {"free-format audio", 0, [](dvd_engine_settings& s) { s.relaxed_standards = 1; },
       [](ParseReport& r) { r.bitrate_index = 0; }, "Unsupported MPEG audio header in file v.mpg"},
      {"zero sample rate", 0, [](dvd_engine_settings& s) { s.relaxed_standards = 1; },
       [](ParseReport& r) { r.sample_rate = 0; }, "Unsupported MPEG audio header in file v.mpg"},
      // A rate no MPEG audio header can name gave a record with a frame of
      // no bytes, which the feeders cannot step through.
      {"impossible sample rate", 0, [](dvd_engine_settings& s) { s.relaxed_standards = 1; },
       [](ParseReport& r) { r.sample_rate = 791621423; }, "Unsupported MPEG audio header in file v.mpg"},
      {"reserved ac3 rate", 0, [](dvd_engine_settings& s) { s.relaxed_standards = 1; s.audio_type = 5; },
       [](ParseReport& r) { r.mpa_present = 0; r.ac3_present = 1; r.fscod = 3; }, "Unsupported AC3 sample rate in file v.mpg"},
      {"24-bit lpcm", 0, [](dvd_engine_settings& s) { s.audio_type = 4; },
       [](ParseReport& r) { r.mpa_present = 0; r.lpcm_present = 1; r.lpcm_sample_size = 1; }, "Only 16-bit PCM audio is supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh context for each row is needed because an analysis can write the TV system into the
    // settings, and a later row would then start with it.
    Make(c.kind, c.settings);
    ParseReport r = PalDvd();
    c.report(r);
    EXPECT_EQ(Analyse(r), 1);
    EXPECT_EQ(g_printed.errors, std::vector<std::string>{c.error});
  }
}

// Combines a long GOP, a 16:9 picture, the wrong TV system and the wrong MPEG type, each of which
// is refused in a strict project by the table above. With relaxed standards all four pass without
// a message.
TEST_F(AnalysisFixture, RelaxedStandardsSkipCompliantAndProjectChecks) {
  Make(DVD_AUTHOR_DVD, [](dvd_engine_settings& s) { s.relaxed_standards = 1; s.tv_system = 0; s.video_type = 0; });
  ParseReport r = PalDvd();
  r.gop_length = 16;
  r.aspect = 3;
  EXPECT_EQ(Analyse(r), 0);
  EXPECT_TRUE(g_printed.errors.empty());
}

// The automatic choice happens before the project checks, so a file that is refused afterwards has
// still fixed the TV system and the default video size. The second half repeats this for NTSC with
// a file that is accepted.
TEST_F(AnalysisFixture, AutomaticTvSystemFollowsTheFirstFileAndSurvivesItsRefusal) {
  Make(DVD_AUTHOR_DVD);  // TV system 3 by default
  EXPECT_EQ(ctx->dvd.default_video.height, 0u);  // unknown until a file sets it
  ctx->settings.video_type = 0;                  // so the PAL file is refused afterwards
  EXPECT_EQ(Analyse(PalDvd()), 1);
  EXPECT_EQ(ctx->settings.tv_system, 1);
  EXPECT_EQ(ctx->dvd.default_video.width, 720u);
  EXPECT_EQ(ctx->dvd.default_video.height, 576u);
  EXPECT_EQ(ctx->dvd.default_video.frame_duration, 1080000);

  // The new context is automatic again; the PAL choice made above went with the old one.
  Make(DVD_AUTHOR_VCD);
  ParseReport r = PalDvd();
  r.mpeg2 = 0;
  r.width = 352;
  r.height = 240;
  r.frame_rate_code = 1;
  r.aspect = 12;
  r.sample_rate = 44100;
  EXPECT_EQ(Analyse(r), 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
  EXPECT_EQ(ctx->settings.tv_system, 0);  // NTSC, and frame-rate code 1 is fine on VCD
  EXPECT_EQ(ctx->dvd.default_video.height, 240u);
}

// Covers where the audio record comes from: the video's own report, nothing at all, or the report
// of a second file.
TEST_F(AnalysisFixture, AudioChoice) {
  Make(DVD_AUTHOR_DVD);
  // Same name as the video but the video has no audio: no audio (silence later).
  ParseReport silent = PalDvd();
  silent.has_audio = silent.mpa_present = 0;
  // A leftover value, to show that the analysis resets the format and does not merely leave it
  // alone.
  audio.format = 7;
  EXPECT_EQ(Analyse(silent), 0);
  EXPECT_EQ(audio.format, kAudioNone);
  // No audio name at all.
  EXPECT_EQ(Analyse(PalDvd(), nullptr), 0);
  EXPECT_EQ(audio.format, kAudioNone);
  // A separate file the parser knows, with and without audio.
  ParseReport music{};
  // No video streams are set: a file named only for its audio does not need a picture.
  music.has_audio = music.mpa_present = 1;
  music.layer = 1;
  music.sample_rate = 44100;
  music.bitrate_index = 12;  // 384 kbit/s
  music.mode = kModeSingle;
  g_reports["music.mp1"] = music;
  EXPECT_EQ(Analyse(PalDvd(), "music.mp1"), 0);
  EXPECT_EQ(audio.format, kAudioLayer1);
  EXPECT_EQ(audio.frame_bytes, 416u);  // 4 * trunc(12 * 384000 / 44100)
  EXPECT_EQ(audio.channels, 1);
  g_reports["video_only.mpg"] = silent;
  // A video without audio was accepted above when it was named for both, but a separate file named
  // for its audio must have some.
  EXPECT_EQ(Analyse(PalDvd(), "video_only.mpg"), 1);
  EXPECT_EQ(g_printed.errors, std::vector<std::string>{"No audio streams present in file video_only.mpg"});
}

// Calls the conversion from report to record directly, so no video or project check takes part.
TEST_F(AnalysisFixture, AudioRecordsFromReports) {
  Make(DVD_AUTHOR_DVD);
  ParseReport ac3{};
  ac3.ac3_present = 1;
  // Only bit 2 is set, which gives sub-stream 0x80 + 2 = 0x82 below.
  ac3.ac3_stream_set = 4;
  ac3.fscod = 0;
  ac3.frmsizecod = 31;  // 448 kbit/s
  ac3.acmod = 7;
  ASSERT_EQ(AudioFromReport(ctx, ac3, "a", &audio), 0);
  // 448000 bits per second over 1536 samples at 48 kHz is 14336 bits, or 1792 bytes. The maximum
  // is one 16-bit word more.
  EXPECT_EQ(audio.frame_bytes, 1792u);
  EXPECT_EQ(audio.max_frame_bytes, 1794u);
  // Coding mode 7 has three front and two rear channels; a low-frequency channel would not be
  // counted here.
  EXPECT_EQ(audio.channels, 5);
  EXPECT_EQ(audio.substream_id, 0x82);
  EXPECT_DOUBLE_EQ(audio.frame_duration, 864000.0);
  // The last valid frame size code is 37, so this is the first that must be refused and not looked
  // up.
  ac3.frmsizecod = 38;  // past the table
  EXPECT_EQ(AudioFromReport(ctx, ac3, "a", &audio), 1);

  ParseReport pcm{};
  pcm.lpcm_present = 1;
  pcm.lpcm_rate96 = 1;
  pcm.lpcm_channels_minus1 = 1;
  ASSERT_EQ(AudioFromReport(ctx, pcm, "p", &audio), 0);
  EXPECT_EQ(audio.sample_rate, 96000u);
  // 160 stereo samples of 16 bits make 640 bytes. At 96 kHz they last 45000 ticks, the same time
  // as 80 samples at 48 kHz.
  EXPECT_EQ(audio.frame_bytes, 640u);
  EXPECT_EQ(audio.substream_id, 0xA0);
  EXPECT_DOUBLE_EQ(audio.frame_duration, 45000.0);

  ParseReport nothing{};
  g_printed.Clear();
  EXPECT_EQ(AudioFromReport(ctx, nothing, "n", &audio), 1);
  // With no audio kind present the conversion fails silently, so a caller that wants a message has
  // to print its own.
  EXPECT_TRUE(g_printed.errors.empty());
}

// ---- elementary audio files -------------------------------------------------

std::vector<uint8_t> Wav(uint32_t rate, uint16_t channels, uint16_t bits) {
  // Builds a canonical WAV file in memory: a 44-byte header and 400 zero bytes of samples. The
  // arguments are written without any check, so the tests can ask for formats that must be
  // refused.
  std::vector<uint8_t> v(44 + 400, 0);
  auto le32 = [&](size_t at, uint32_t x) { for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i)); };
  auto le16 = [&](size_t at, uint16_t x) { v[at] = uint8_t(x); v[at + 1] = uint8_t(x >> 8); };
  memcpy(v.data(), "RIFF", 4);
  // The RIFF size leaves out the tag and the size field themselves: 444 - 8 = 436.
  le32(4, (uint32_t)v.size() - 8);
  memcpy(v.data() + 8, "WAVEfmt ", 8);
  le32(16, 16);
  le16(20, 1);
  le16(22, channels);
  le32(24, rate);
  // Bytes per second, for example 48000 * 2 * 16 / 8 = 192000.
  le32(28, rate * channels * bits / 8);
  le16(32, uint16_t(channels * bits / 8));
  le16(34, bits);
  memcpy(v.data() + 36, "data", 4);
  le32(40, 400);
  return v;
}

std::vector<uint8_t> Ac3(uint8_t fscod, uint8_t frmsizecod, uint8_t acmod) {
  // Builds the start of an AC-3 frame in a zeroed buffer that is longer than the largest frame the
  // cases expect, 1792 bytes. The checksum in bytes 2 and 3 stays zero.
  std::vector<uint8_t> v(2000, 0);
  v[0] = 0x0B;
  v[1] = 0x77;
  // The rate code takes the top two bits and the size code the low six, so rate 1 with size 8
  // gives 0x48.
  v[4] = uint8_t(fscod << 6 | frmsizecod);
  // Bitstream id 8 sits in the upper five bits of the byte.
  v[5] = 8 << 3;
  v[6] = uint8_t(acmod << 5);
  return v;
}

// One elementary file and its expected record. Rows with an error leave the numbers at zero, since
// only the message, the result and a format of 0 are checked for them; a % in the error stands for
// the file's path.
struct ElementaryCase {
  const char* label;
  std::vector<uint8_t> bytes;
  uint32_t format, rate, frame_bytes, channels;
  double duration;
  const char* error;  // null: accepted
};

TEST(ElementaryAudio, WavAndAc3FilesAndHostileHeaders) {
  dwtest::ScratchDir dir;
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  // WAV frames are sized in blocks of 80 samples, or 160 at 96 kHz: 44.1 kHz mono gives 80 * 2 =
  // 160 bytes. AC-3 size code 8 is 64 kbit/s, which at 44.1 kHz makes 139 whole words, or 278
  // bytes.
  const ElementaryCase cases[] = {
      {"wav 48k stereo", Wav(48000, 2, 16), kAudioLpcm, 48000, 320, 2, 45000.0, nullptr},
      {"wav 44.1k mono", Wav(44100, 1, 16), kAudioLpcm, 44100, 160, 1, 27000000.0 * 80 / 44100, nullptr},
      {"wav 96k stereo", Wav(96000, 2, 16), kAudioLpcm, 96000, 640, 2, 45000.0, nullptr},
      {"wav 22.05k", Wav(22050, 2, 16), 0, 0, 0, 0, 0, "Only 41.1, 48 and 96kHz PCM audio is supported"},
      {"wav 24-bit", Wav(48000, 2, 24), 0, 0, 0, 0, 0, "Only 16-bit PCM audio is supported"},
      {"wav no channels", Wav(48000, 0, 16), 0, 0, 0, 0, 0, "Unsupported channel count in file %"},
      {"wav 200 channels", Wav(48000, 200, 16), 0, 0, 0, 0, 0, "Unsupported channel count in file %"},
      {"ac3 448k 3/2", Ac3(0, 30, 7), kAudioAc3, 48000, 1792, 5, 864000.0, nullptr},
      {"ac3 44.1k mono", Ac3(1, 8, 1), kAudioAc3, 44100, 278, 1, 27000000.0 * 1536 / 44100, nullptr},
      {"ac3 reserved rate", Ac3(3, 8, 2), 0, 0, 0, 0, 0, "Unsupported AC3 sample rate in file %"},
      {"ac3 size code past the table", Ac3(0, 63, 2), 0, 0, 0, 0, 0, "Invalid AC3 frame size code in file %"},
      {"unknown", std::vector<uint8_t>(200, 0x42), 0, 0, 0, 0, 0, "File % in an unknown file type"},
      {"too short", {'R', 'I', 'F', 'F'}, 0, 0, 0, 0, 0, "File % in an unknown file type"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.Path("a" + std::to_string(n++));
    dwtest::WriteFile(path, c.bytes);
    AudioInfo a;
    // Filled with a nonzero pattern so that a field the analysis forgets to set shows up. The
    // format must read 0 after a refusal too.
    memset(&a, 0x5A, sizeof a);
    g_printed.Clear();
    int result = AnalyseElementaryAudio(ctx, path.c_str(), &a);
    if (c.error) {
      EXPECT_EQ(result, 1);
      std::string expect = c.error;
      size_t pct = expect.find('%');
      // Some messages do not name the file, so the path goes in only where a % is found.
      if (pct != std::string::npos) expect.replace(pct, 1, path);
      EXPECT_EQ(g_printed.errors, std::vector<std::string>{expect});
      EXPECT_EQ(a.format, 0u);
    } else {
      ASSERT_EQ(result, 0) << (g_printed.errors.empty() ? "" : g_printed.errors[0]);
      EXPECT_EQ(a.format, c.format);
      EXPECT_EQ(a.sample_rate, c.rate);
      EXPECT_EQ(a.frame_bytes, c.frame_bytes);
      EXPECT_EQ(a.channels, c.channels);
      EXPECT_EQ(a.bits, 16);
      EXPECT_NEAR(a.frame_duration, c.duration, 1e-6);
    }
  }
  g_printed.Clear();
  AudioInfo a;
  // A file that cannot be opened has its own message, distinct from that for an unknown type.
  EXPECT_EQ(AnalyseElementaryAudio(ctx, dir.Path("missing").c_str(), &a), 1);
  EXPECT_EQ(g_printed.errors, std::vector<std::string>{"Unable to open file " + dir.Path("missing")});
  dwtest::DestroyContext(ctx);
}

// The report table has no entry for the WAV file, so the probe refuses it and the analysis must
// fall back to reading the header itself.
TEST(ElementaryAudio, ASeparateFileTheParserRefusesIsReadDirectly) {
  dwtest::ScratchDir dir;
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  std::string wav = dir.Path("voice.wav");
  dwtest::WriteFile(wav, Wav(48000, 2, 16));
  ParseReport r = PalDvd();
  VideoInfo v;
  AudioInfo a;
  EXPECT_EQ(AnalyseReport(ctx, r, &v, &a, "v.mpg", wav.c_str(), false, TableProbe), 0);
  EXPECT_EQ(a.format, kAudioLpcm);
  // Container 0 marks an elementary file, to be read without selecting a stream.
  EXPECT_EQ(a.container, 0);
  dwtest::DestroyContext(ctx);
}

// Checks the silent LPCM record for each disc kind: 48 kHz on DVD, 44.1 kHz on SVCD and VCD. An
// AC-3 project gets an error, as silence is made only as LPCM.
TEST(Silence, FollowsTheDiscKindAndIsRefusedForAc3Projects) {
  struct Row {
    uint32_t kind;
    uint8_t audio_type;
    int result;
    uint32_t rate;
    double duration;
  } rows[] = {
      {.kind = DVD_AUTHOR_DVD, .audio_type = 2, .result = 0, .rate = 48000, .duration = 45000.0},
      {.kind = DVD_AUTHOR_SVCD, .audio_type = 2, .result = 0, .rate = 44100, .duration = 27000000.0 * 80 / 44100},
      {.kind = DVD_AUTHOR_VCD, .audio_type = 2, .result = 0, .rate = 44100, .duration = 27000000.0 * 80 / 44100},
      {.kind = DVD_AUTHOR_DVD, .audio_type = 5, .result = 1, .rate = 0, .duration = 0},
  };
  for (const Row& r : rows) {
    auto* ctx = dwtest::NewContextWithSettings(r.kind, nullptr);
    ctx->settings.audio_type = r.audio_type;
    AudioInfo a{};
    EXPECT_EQ(MakeSilence(ctx, &a), r.result);
    if (r.result == 0) {
      EXPECT_EQ(a.format, kAudioLpcm);
      EXPECT_EQ(a.silent, 1);
      EXPECT_EQ(a.channels, 2);
      // 80 stereo samples of 16 bits, at either rate; only the duration changes with the rate.
      EXPECT_EQ(a.frame_bytes, 320u);
      EXPECT_EQ(a.sample_rate, r.rate);
      EXPECT_NEAR(a.frame_duration, r.duration, 1e-6);
    } else {
      EXPECT_EQ(g_printed.errors, std::vector<std::string>{"Unable to add null audio to AC3 projects"});
    }
    // A record that has audio is left alone.
    AudioInfo mp2{};
    mp2.format = kAudioLayer2;
    // Must succeed in the AC-3 row as well: a record that already has audio is accepted whatever
    // the project's audio type.
    EXPECT_EQ(MakeSilence(ctx, &mp2), 0);
    EXPECT_EQ(mp2.silent, 0);
    dwtest::DestroyContext(ctx);
  }
}

}  // namespace

namespace {

// Checks the video record a project uses when no file has supplied one. The SVCD row uses TV
// system 2 and expects the same 576 lines and 25 Hz that system 1 gives in the other rows.
TEST(DefaultVideo, FollowsTheDiscKindAndTvSystem) {
  struct Row {
    uint32_t kind;
    uint8_t tv;
    uint32_t width, height, frc;
    int64_t ticks;
    uint32_t bit_rate, max_bit_rate, class_code, mpeg2, vbv;
  } rows[] = {
      {.kind = DVD_AUTHOR_DVD, .tv = 0, .width = 720, .height = 480, .frc = 4, .ticks = 900900, .bit_rate = 8000000,
       .max_bit_rate = 8000000, .class_code = kClassDvd, .mpeg2 = 1, .vbv = 112},
      {.kind = DVD_AUTHOR_DVD, .tv = 1, .width = 720, .height = 576, .frc = 3, .ticks = 1080000, .bit_rate = 8000000,
       .max_bit_rate = 8000000, .class_code = kClassDvd, .mpeg2 = 1, .vbv = 112},
      {.kind = DVD_AUTHOR_SVCD, .tv = 2, .width = 480, .height = 576, .frc = 3, .ticks = 1080000, .bit_rate = 2375000,
       .max_bit_rate = 2420000, .class_code = kClassSvcd, .mpeg2 = 1, .vbv = 112},
      {.kind = DVD_AUTHOR_VCD, .tv = 0, .width = 352, .height = 240, .frc = 4, .ticks = 900900, .bit_rate = 1150000,
       .max_bit_rate = 1151929, .class_code = kClassVcd, .mpeg2 = 0, .vbv = 20},
      {.kind = DVD_AUTHOR_VCD, .tv = 1, .width = 352, .height = 288, .frc = 3, .ticks = 1080000, .bit_rate = 1150000,
       .max_bit_rate = 1151929, .class_code = kClassVcd, .mpeg2 = 0, .vbv = 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << "/" << int(r.tv));
    auto* ctx = dwtest::NewContextWithSettings(r.kind, nullptr);
    ctx->settings.tv_system = r.tv;
    ctx->settings.aspect_ratio = 1;
    VideoInfo v;
    // The pattern makes sure that the zeros expected for pulldown and stream_id are written by the
    // call and were not there before.
    memset(&v, 0x5A, sizeof v);
    ProjectDefaultVideo(ctx, &v);
    EXPECT_EQ(v.width, r.width);
    EXPECT_EQ(v.height, r.height);
    EXPECT_EQ(v.frame_rate_code, r.frc);
    // NTSC is 27000000 * 1001 / 30000 = 900900 ticks a picture and PAL is 1080000. Both are even,
    // so the half below is exact: 450450 and 540000.
    EXPECT_EQ(v.frame_duration, r.ticks);
    EXPECT_EQ(v.half_frame, r.ticks / 2);
    EXPECT_EQ(v.frame_and_half, r.ticks + r.ticks / 2);
    EXPECT_EQ(v.bit_rate, r.bit_rate);
    EXPECT_EQ(v.max_bit_rate, r.max_bit_rate);
    EXPECT_EQ(v.class_code, r.class_code);
    EXPECT_EQ(v.mpeg2, r.mpeg2);
    EXPECT_EQ(v.vbv_buffer_size, r.vbv);
    // Expects the project's aspect setting of 1 in every row, whatever the disc kind.
    EXPECT_EQ(v.aspect, 1u);
    EXPECT_EQ(v.picture_structure, 1u);
    EXPECT_EQ(v.pulldown, 0u);
    EXPECT_EQ(v.stream_id, 0u);
    dwtest::DestroyContext(ctx);
  }
}

}  // namespace
