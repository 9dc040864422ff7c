// The detector on the test card's stations: KIV ONE sends an advertisement
// block from 20.48 s to 35.48 s of every minute, framed by black, silent
// separators of 0.48 s; KIV TWO sends none. Fed straight from the broadcast
// generators, and from recordings made by the system encoder and decoded
// again, the detector must mark each block within one second and nothing on
// KIV TWO.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "ad_detector.h"
#include "codectest.h"
#include "recording_scan.h"
#include "station_stream.h"
#include "system_encoder.h"
#include "vidcodec_api.h"
#include "video_defaults.h"
#include "audio_encoder.h"

namespace kiv::spots {
namespace {

using test::PlayStation;
using test::StationStream;

struct Expected {
  double start, end;  // seconds
};

struct Marks {
  std::vector<Block> blocks;
  std::vector<size_t> reported_at;  // pictures given when each block came out
};

Marks Feed(const StationStream& st, bool with_audio, const DetectorOptions& opt = DetectorOptions(),
         const std::vector<Block>* first_pass = nullptr) {
  AdDetector det(opt);
  det.SetHasAudio(with_audio);
  if (first_pass) det.SetFirstPass(*first_pass);
  Marks run;
  PictureStats stats;
  PlayStation(
      st,
      [&](const uint8_t* yuy2, int, int64_t t, int64_t d) {
        PictureView v;
        ASSERT_TRUE(ViewYuy2(yuy2, st.width, st.height, &v));
        MeasurePicture(v, &stats);
        det.AddPicture(stats, t, d);
        for (const Block& b : det.TakeBlocks(false)) {
          run.blocks.push_back(b);
          run.reported_at.push_back(size_t(det.pictures()));
        }
      },
      with_audio ? std::function<void(const int16_t*, int, int64_t)>(
                       [&](const int16_t* pcm, int n, int64_t t) { det.AddAudio(pcm, n, 2, st.rate, t); })
                 : nullptr);
  for (const Block& b : det.TakeBlocks(true)) {
    run.blocks.push_back(b);
    run.reported_at.push_back(size_t(det.pictures()));
  }
  return run;
}

void ExpectBlocks(const std::vector<Block>& got, const std::vector<Expected>& want, double fps) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].first / fps, want[i].start, 1.0) << "frames " << got[i].first << "-" << got[i].last;
    EXPECT_NEAR((got[i].last + 1) / fps, want[i].end, 1.0) << "frames " << got[i].first << "-" << got[i].last;
  }
}

struct Case {
  const char* label;
  uint32_t hz;
  double fps, seconds;
  bool audio;
  std::vector<Expected> blocks;
};

TEST(AdDetector, MarksTheBreaksOfTheTestCardsStations) {
  const Case cases[] = {
      {"KIV ONE, PAL, two breaks", test::kKivOneHz, 25.0, 100, true, {{20.48, 35.48}, {80.48, 95.48}}},
      {"KIV ONE, NTSC", test::kKivOneHz, 30000.0 / 1001, 40, true, {{20.48, 35.48}}},
      {"KIV ONE, picture only", test::kKivOneHz, 25.0, 40, false, {{20.48, 35.48}}},
      {"KIV TWO has no breaks", test::kKivTwoHz, 25.0, 70, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StationStream st;
    st.hz = c.hz;
    st.fps = c.fps;
    st.seconds = c.seconds;
    const Marks run = Feed(st, c.audio);
    ExpectBlocks(run.blocks, c.blocks, c.fps);
    if (c.blocks.size() > 1) {
      // The first block is reported when the programme after it has ended
      // at the next break, long before the end of the recording.
      EXPECT_LT(double(run.reported_at[0]) / c.fps, 81.0);
    }
  }
}

TEST(AdDetector, SecondPassKeepsGoodMarksAndMendsAMissedBlock) {
  StationStream st;
  st.seconds = 100;
  const Marks first = Feed(st, true);
  ASSERT_EQ(first.blocks.size(), 2u);
  // The second pass with the first pass's list gives the same marks.
  const Marks again = Feed(st, true, DetectorOptions(), &first.blocks);
  EXPECT_EQ(again.blocks, first.blocks);
  // Given only the first block, the second is still found: the first
  // trains what advertising looks like.
  const std::vector<Block> one = {first.blocks[0]};
  const Marks mended = Feed(st, true, DetectorOptions(), &one);
  ExpectBlocks(mended.blocks, {{20.48, 35.48}, {80.48, 95.48}}, 25.0);
}

// Synthetic pictures: a grey programme with a fixed pattern, black silent
// separators, and a stretch of the same pattern letterboxed; only the
// border check tells the letterboxed stretch apart.
TEST(AdDetector, BorderCheckMarksLetterboxedStretches) {
  const int w = 64, h = 48;
  std::vector<uint8_t> prog(size_t(w) * h * 2), boxed, black(size_t(w) * h * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      prog[(y * w + x) * 2] = uint8_t(x % 16 < 8 ? 90 : 150);
      prog[(y * w + x) * 2 + 1] = 128;
    }
  boxed = prog;
  for (int y = 0; y < h; ++y)
    if (y < h / 8 + 1 || y >= h - h / 8 - 1)
      for (int x = 0; x < w; ++x) boxed[(y * w + x) * 2] = 16;
  for (size_t i = 0; i < black.size(); i += 2) {
    black[i] = 16;
    black[i + 1] = 128;
  }
  // seconds: programme 0-20, separator, boxed 20.5-35, separator, programme to 60
  auto picture = [&](double t) -> const std::vector<uint8_t>& {
    if ((t >= 20 && t < 20.5) || (t >= 35 && t < 35.5)) return black;
    return t >= 20.5 && t < 35 ? boxed : prog;
  };
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "border check on" : "border check off");
    DetectorOptions opt;
    opt.border_check = check;
    AdDetector det(opt);
    PictureStats s;
    std::vector<Block> blocks;
    for (int i = 0; i < 60 * 25; ++i) {
      PictureView v;
      ViewYuy2(picture(i / 25.0).data(), w, h, &v);
      MeasurePicture(v, &s);
      det.AddPicture(s, int64_t(i) * 400000, 400000);
    }
    for (const Block& b : det.TakeBlocks(true)) blocks.push_back(b);
    if (check)
      ExpectBlocks(blocks, {{20.0, 35.5}}, 25.0);
    else
      EXPECT_TRUE(blocks.empty());
  }
}

TEST(AdDetector, PicturesItCannotReadAreRefused) {
  PictureView v;
  uint8_t b[64] = {};
  EXPECT_FALSE(ViewYuy2(b, 8, 8, &v));
  EXPECT_FALSE(ViewI420(b, 17, 16, false, &v));
  EXPECT_FALSE(ViewYuy2(nullptr, 64, 64, &v));
  AdDetector det;
  det.AddAudio(nullptr, 10, 2, 48000, 0);  // ignored
  EXPECT_TRUE(det.TakeBlocks(true).empty()) << "nothing given, nothing marked";
}

// Recordings of the stations by the system encoder, scanned through the
// shared decoders as the scan graph would.
bool Record(const StationStream& st, const std::string& path, std::string* why) {
  muxpress::SystemEncoder enc;
  muxpress::SystemEncoderSetup setup;
  setup.mpeg_type = 0;
  video::FillDefaults(setup.video, 0, 1);
  setup.video.encoded_width = st.width;
  setup.video.encoded_height = st.height;
  setup.video.bit_rate = 600000;
  audio::FillDefaults(setup.audio, 0);
  setup.output.path = path;
  setup.output.write_index = false;
  muxpress::VideoInput v{true, st.width, st.height, VID_FOURCC('Y', 'U', 'Y', '2'), st.width * 2, false,
                         int64_t(1e7 / st.fps + 0.5)};
  muxpress::AudioInput a{true, st.rate, 2};
  if (!enc.Start(setup, v, a, why)) return false;
  bool ok = true;
  PlayStation(
      st,
      [&](const uint8_t* yuy2, int, int64_t t, int64_t) {
        ok = ok && enc.PutVideo(yuy2, size_t(st.width) * st.height * 2, true, t);
      },
      [&](const int16_t* pcm, int n, int64_t t) {
        ok = ok && enc.PutAudio(reinterpret_cast<const uint8_t*>(pcm), size_t(n) * 4, true, t);
      });
  ok = enc.Finish(false) && ok;
  if (!ok) *why = enc.error();
  return ok;
}

TEST(AdDetector, ScansRecordingsOfTheStations) {
  kiv::test::TempDir dir;
  const struct {
    const char* label;
    uint32_t hz;
    double seconds;
    std::vector<Expected> blocks;
  } rows[] = {{"KIV ONE", test::kKivOneHz, 38, {{20.48, 35.48}}}, {"KIV TWO", test::kKivTwoHz, 25, {}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    StationStream st;
    st.hz = r.hz;
    st.seconds = r.seconds;
    st.width = 128;
    st.height = 96;
    const std::string path = dir.Path(std::string(r.label).substr(4) + ".mpg");
    std::string why;
    ASSERT_TRUE(Record(st, path, &why)) << why;
    const ScanResult scan = ScanRecording(path, DetectorOptions());
    ASSERT_TRUE(scan.ok) << scan.error;
    EXPECT_NEAR(double(scan.pictures), r.seconds * 25, 2);
    ExpectBlocks(scan.blocks, r.blocks, 25.0);
  }
}

}  // namespace
}  // namespace kiv::spots
