// The system encoder's engine end to end: raw pictures and PCM in, program
// streams out that ffmpeg decodes, with the flash and the tone burst of the
// fixture at the same time; segments and index files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "audio_encoder.h"
#include "codectest.h"
#include "recording_fixture.h"
#include "stream_index.h"
#include "system_encoder.h"
#include "video_defaults.h"
#include "vidcodec_api.h"

namespace kiv::muxpress {
namespace {

using test::FillPcm;
using test::FillYuy2;

// One recording to make. drop_frame counts pictures and audio_gap counts the 50 ms blocks of Feed;
// -1 matches no index, so nothing is left out.
struct Case {
  const char* label;
  int mpeg_type, video_mode;
  int width, height;
  double fps;
  int rate;
  int64_t audio_delay;  // 100 ns: the audio starts this much after the video
  int drop_frame;       // a video frame the source never delivers (-1: none)
  int audio_gap;        // an audio block that is missing (-1: none)
};

// The size is set after FillDefaults so that the preset can't replace it. A segment of 0, the
// default, is what the single-file tests use.
SystemEncoderSetup MakeSetup(const Case& c, const std::string& path, uint64_t segment = 0) {
  SystemEncoderSetup s;
  s.mpeg_type = c.mpeg_type;
  video::FillDefaults(s.video, c.mpeg_type, c.video_mode);
  s.video.encoded_width = c.width;
  s.video.encoded_height = c.height;
  audio::FillDefaults(s.audio, c.mpeg_type);
  s.output.path = path;
  s.output.segment_bytes = segment;
  return s;
}

// Feeds seconds of the fixture; false at the first refused sample.
bool Feed(SystemEncoder& enc, const Case& c, double seconds, double mark_s) {
  // Picture duration in 100 ns units, rounded: 400000 at 25 fps, and 333667 for 333666.67 at
  // 30000/1001. StartEncoder announces the same value, so the two formulas must stay alike.
  const int64_t frame_time = int64_t(1e7 / c.fps + 0.5);
  const int frames = int(seconds * c.fps);
  std::vector<uint8_t> pic(size_t(c.width) * c.height * 2);
  const int block = c.rate / 20;  // 50 ms blocks
  std::vector<int16_t> pcm(size_t(block) * 2);
  // Counts from the first audio sample, not from the first picture; audio_delay is added wherever
  // it becomes a time stamp.
  int64_t next_audio = 0;  // sample frames of source time
  int block_no = 0;
  for (int i = 0; i < frames; ++i) {
    const int64_t t = i * frame_time;
    // Audio up to this picture's time (the source clock is the same).
    while ((next_audio * 10000000) / c.rate + c.audio_delay <= t) {
      // The delay is turned into sample frames and added, so the tone is placed on the video's
      // clock. With 3000000 at 44100 Hz that is 13230 frames: the first block already holds the
      // sound of 0.3 s, and the tone still starts at mark_s.
      FillPcm(pcm.data(), block, 2, next_audio + c.audio_delay * c.rate / 10000000, c.rate, mark_s);
      if (block_no != c.audio_gap &&
          !enc.PutAudio(reinterpret_cast<uint8_t*>(pcm.data()), pcm.size() * 2, true,
                        next_audio * 10000000 / c.rate + c.audio_delay))
        return false;
      // Advances for a withheld block too. The blocks after it keep their true times, and the
      // encoder sees the gap as a jump in the time stamps.
      next_audio += block;
      ++block_no;
    }
    // Skipped only after the audio loop, so a lost picture doesn't take its sound with it. Later
    // pictures keep their times because t comes from i.
    if (i == c.drop_frame) continue;
    FillYuy2(pic.data(), c.width, c.height, i, c.fps, mark_s);
    if (!enc.PutVideo(pic.data(), pic.size(), true, t)) return false;
  }
  return true;
}

// Describes the input just as Feed delivers it: YUY2 takes two bytes a pixel, hence the stride of
// width * 2, and the sound is stereo.
bool StartEncoder(SystemEncoder& enc, const Case& c, const SystemEncoderSetup& s, std::string* err) {
  VideoInput v;
  v.present = true;
  v.width = c.width;
  v.height = c.height;
  v.fourcc = VID_FOURCC('Y', 'U', 'Y', '2');
  v.stride = c.width * 2;
  v.frame_time = int64_t(1e7 / c.fps + 0.5);
  AudioInput a;
  a.present = true;
  a.sample_rate = c.rate;
  a.channels = 2;
  return enc.Start(s, v, a, err);
}

// First presentation times (s) of the flash and of the tone burst, as
// ffmpeg's filters see the decoded stream.
bool MeasureMarks(const std::string& file, double* flash, double* tone, std::string* log) {
  std::string& out = *log;
  // Both filter chains print their values into one log. signalstats gives the mean luma of each
  // picture, and astats with reset=1 gives the level of each audio frame by itself instead of a
  // running figure.
  const std::string cmd = "ffmpeg -hide_banner -v info -nostats -i '" + file +
                          "' -filter_complex \"[0:v]signalstats,metadata=print:key=lavfi.signalstats.YAVG[v];"
                          "[0:a]astats=metadata=1:reset=1,ametadata=print:key=lavfi.astats.Overall.RMS_level[a]\""
                          " -map '[v]' -f null - -map '[a]' -f null -";
  if (kiv::test::RunCommand(cmd, &out) != 0) return false;
  *flash = *tone = -1;
  std::istringstream in(out);
  std::string line;
  double pts = 0;
  while (std::getline(in, line)) {
    const size_t p = line.find("pts_time:");
    // The filters print the time on a line before the values, so the last time seen belongs to the
    // next YAVG or RMS_level. The added 9 is the length of "pts_time:".
    if (p != std::string::npos) pts = atof(line.c_str() + p + 9);
    const size_t y = line.find("YAVG=");
    // The flash fills the picture with 235. Without it the mean stays near 71 at most for a width
    // of 352: grey 60 plus 120 * 32 / 352 for the bar. Only the first hit counts, as *flash is
    // negative until then.
    if (y != std::string::npos && *flash < 0 && atof(line.c_str() + y + 5) > 200) *flash = pts;
    const size_t r = line.find("RMS_level=");
    if (r != std::string::npos && *tone < 0) {
      const std::string v = line.substr(r + 10);
      // Digital silence is printed as an infinite level and skipped. A 12000 sine has an RMS level
      // of about -12 dB, well above the -40 limit.
      if (v.find("inf") == std::string::npos && atof(v.c_str()) > -40) *tone = pts;
    }
  }
  return *flash >= 0 && *tone >= 0;
}

// In the last case picture 30 falls at 1.2 s and audio block 12 at 0.6 s, both before the mark at
// 2.0 s. If the encoder merely closed up the audio gap, the tone would come 50 ms early, more than
// the test allows.
const Case kCases[] = {
    {"mpeg2_pal", 2, 1, 352, 288, 25.0, 48000, 0, -1, -1},
    {"mpeg1_ntsc_audio_late", 0, 0, 352, 240, 30000.0 / 1001, 44100, 3000000, -1, -1},
    {"mpeg2_pal_lost_frame_and_audio", 2, 1, 352, 288, 25.0, 48000, 0, 30, 12},
};

class SystemEncoderCases : public ::testing::TestWithParam<Case> {};

TEST_P(SystemEncoderCases, DecodesInSync) {
  ASSERT_TRUE(kiv::test::HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  const Case& c = GetParam();
  kiv::test::TempDir dir;
  const std::string path = dir.Path("rec.mpeg");
  SystemEncoder enc;
  std::string err;
  ASSERT_TRUE(StartEncoder(enc, c, MakeSetup(c, path), &err)) << err;
  ASSERT_TRUE(Feed(enc, c, 4.0, 2.0)) << enc.error();
  ASSERT_TRUE(enc.Finish(false)) << enc.error();
  // Checked after Finish, when the recording is complete; without segments the whole stream is in
  // this one file.
  EXPECT_EQ(enc.bytes_written(), kiv::test::ReadFile(path).size());

  std::string out;
  ASSERT_EQ(kiv::test::RunCommand("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height "
                                  "-of compact=nk=1 '" + path + "'", &out), 0) << out;
  EXPECT_NE(out.find(c.mpeg_type == 0 ? "mpeg1video" : "mpeg2video"), std::string::npos) << out;
  EXPECT_NE(out.find("mp2"), std::string::npos) << out;
  // Every picture decodes: the source's frames, the lost one repeated.
  ASSERT_EQ(kiv::test::RunCommand("ffmpeg -v error -xerror -i '" + path + "' -f null -", &out), 0) << out;
  // The product is cut to a whole number: 100 pictures at 25 fps, and 119 from 119.88 at
  // 30000/1001.
  EXPECT_NEAR(kiv::test::ProbeCount(path, true), int(4.0 * c.fps), 1);

  double flash, tone;
  std::string log;
  ASSERT_TRUE(MeasureMarks(path, &flash, &tone, &log)) << log.substr(0, 2000);
  // The limit is a little over one 40 ms picture. The tone is timed by the start of its decoded
  // audio frame, 1152 samples or 24 ms at 48 kHz, so an exact zero can't be expected.
  EXPECT_NEAR(tone - flash, 0.0, 0.045) << "flash at " << flash << " s, tone at " << tone << " s";
}

// The label becomes part of the test name, so labels must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Recordings, SystemEncoderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SystemEncoder, SegmentsPlayAloneAndCarryTheirIndex) {
  ASSERT_TRUE(kiv::test::HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  const Case c = kCases[0];
  kiv::test::TempDir dir;
  const std::string path = dir.Path("seg.mpeg");
  SystemEncoder enc;
  std::vector<int> opened;
  // Set before Start so that no file change is missed. The first file isn't announced, which is
  // why the callbacks are compared with files.size() - 1 below.
  enc.on_new_file = [&](int n) { opened.push_back(n); };
  std::string err;
  ASSERT_TRUE(StartEncoder(enc, c, MakeSetup(c, path, 300000), &err)) << err;
  ASSERT_TRUE(Feed(enc, c, 4.0, 2.0)) << enc.error();
  ASSERT_TRUE(enc.Finish(false)) << enc.error();

  const std::vector<std::string> files = enc.files();
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files[0], dir.Path("seg0000.mpeg"));
  EXPECT_EQ(files[1], dir.Path("seg0001.mpeg"));
  ASSERT_EQ(opened.size(), files.size() - 1);
  uint64_t total = 0;
  int pictures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const std::vector<uint8_t> bytes = kiv::test::ReadFile(files[i]);
    total += bytes.size();
    std::string out;
    EXPECT_EQ(kiv::test::RunCommand("ffmpeg -v error -xerror -i '" + files[i] + "' -f null -", &out), 0) << out;
    pictures += kiv::test::ProbeCount(files[i], true);
    for (bool video : {true, false}) {
      // Each segment has its own pair of index files, named after the segment and not after the
      // path given to the encoder.
      const std::vector<uint8_t> idx = kiv::test::ReadFile(ReplaceExtension(files[i], video ? ".vdx" : ".adx"));
      std::vector<index::Entry> entries;
      ASSERT_TRUE(index::ParseIndex(idx.data(), idx.size(), video ? 'V' : 'A', &entries));
      ASSERT_FALSE(entries.empty());
      for (size_t k = 0; k < entries.size(); ++k) {
        // The bound is asserted first because the comparison reads four bytes at that offset.
        // Those bytes are the start code of an MPEG pack, so every entry points to a place where
        // reading can begin.
        ASSERT_LT(entries[k].offset + 4, bytes.size());
        EXPECT_EQ(0, memcmp(&bytes[entries[k].offset], "\x00\x00\x01\xBA", 4)) << "entry " << k;
        if (k) { EXPECT_GT(entries[k].offset, entries[k - 1].offset); }
        // Rising times are demanded of the video index only; rising offsets are demanded of both.
        if (k && video) { EXPECT_GT(entries[k].pts, entries[k - 1].pts); }
      }
    }
  }
  EXPECT_EQ(total, enc.bytes_written());
  // 4.0 s at 25 fps gives exactly 100, so the sum over the segments shows no picture lost or
  // doubled at a file change.
  EXPECT_EQ(pictures, 100);
}

// Each row spoils one property of an otherwise usable setup. Only the missing folder counts as an
// output file failure; the other rows are refusals.
TEST(SystemEncoder, RefusesWhatItCannotEncode) {
  kiv::test::TempDir dir;
  const Case c = kCases[0];
  struct Bad {
    const char* label;
    std::string path;
    int channels;
    int width;
    StartFailure failure;
  } bad[] = {
      {"no file name", "", 2, 352, StartFailure::kRefused},
      {"folder does not exist", dir.Path("none/rec.mpeg"), 2, 352, StartFailure::kOutputFile},
      {"six channels", dir.Path("a.mpeg"), 6, 352, StartFailure::kRefused},
      {"no picture size", dir.Path("b.mpeg"), 2, 0, StartFailure::kRefused},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.label);
    SystemEncoder enc;
    VideoInput v{true, b.width, 288, VID_FOURCC('Y', 'U', 'Y', '2'), b.width * 2, false, 400000};
    AudioInput a{true, 48000, b.channels};
    std::string err;
    // Starts as kNone, which no row expects, so Start has to store a reason.
    StartFailure failure = StartFailure::kNone;
    EXPECT_FALSE(enc.Start(MakeSetup(c, b.path), v, a, &err, &failure));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(failure, b.failure);
    // After a failed Start the encoder must turn samples away, even a null one of length zero.
    EXPECT_FALSE(enc.PutVideo(nullptr, 0, false, 0));
  }
  // A short video sample fails the stream but does not crash it.
  SystemEncoder enc;
  std::string err;
  ASSERT_TRUE(StartEncoder(enc, c, MakeSetup(c, dir.Path("c.mpeg")), &err)) << err;
  // 100 bytes stand in for a picture of 352 * 288 * 2 = 202752. The failure lasts: Finish reports
  // false as well.
  std::vector<uint8_t> small(100);
  EXPECT_FALSE(enc.PutVideo(small.data(), small.size(), true, 0));
  EXPECT_FALSE(enc.error().empty());
  EXPECT_FALSE(enc.Finish(false));
}

// The number goes in before the extension, padded to four digits. The second row has a dot in the
// folder name only, so the number and the new extension are added at the end and "rec.d" stays
// whole.
TEST(RecordingOutput, NamesOfSegmentsAndIndexFiles) {
  const struct {
    const char *in, *segment, *index;
  } rows[] = {
      {"C:\\rec\\film.mpeg", "C:\\rec\\film0003.mpeg", "C:\\rec\\film.vdx"},
      {"C:\\rec.d\\film", "C:\\rec.d\\film0003", "C:\\rec.d\\film.vdx"},
      {"/tmp/~kivts.mpeg", "/tmp/~kivts0003.mpeg", "/tmp/~kivts.vdx"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(SegmentName(r.in, 3), r.segment);
    EXPECT_EQ(ReplaceExtension(r.in, ".vdx"), r.index);
  }
}

}  // namespace
}  // namespace kiv::muxpress
