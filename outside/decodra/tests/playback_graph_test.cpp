// Plays ffmpeg-made program streams through reader -> splitter -> decoders
// in the system's graph manager and compares what comes out with ffmpeg's
// own decode of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "outside_filters.h"
#include "playback_graph.h"

namespace {

struct Stream {
  const char* name;
  int width, height;
  int channels;
};
const Stream kStreams[] = {{"mpeg1", 176, 144, 2}, {"mpeg2", 352, 288, 2}};
constexpr REFERENCE_TIME kFrame = 400000;  // 25 fps

std::wstring PathOf(const char* name, const wchar_t* ext) {
  std::wstring p = StreamFolder() + L"\\";
  for (const char* c = name; *c; ++c) p += static_cast<wchar_t>(*c);
  return p + ext;
}

class PlaybackTest : public ::testing::TestWithParam<Stream> {};

TEST_P(PlaybackTest, PlaysToTheEndAndMatchesTheReferenceDecode) {
  const Stream& s = GetParam();
  std::vector<uint8_t> ref = ReadAll(PathOf(s.name, L".yuv"));
  const size_t frame_bytes = size_t(s.width) * s.height * 3 / 2;
  ASSERT_GT(ref.size(), frame_bytes * 10);
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf(s.name, L".mpg"), true, true), S_OK);
  ASSERT_EQ(SUCCEEDED(g.Run()), true);
  ASSERT_TRUE(g.vsink->WaitEndOfStream(20000));
  ASSERT_TRUE(g.asink->WaitEndOfStream(20000));
  g.Stop();

  auto frames = g.vsink->samples();
  ASSERT_EQ(frames.size(), ref.size() / frame_bytes);
  double worst = 99;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].data.size(), size_t(s.width) * s.height * 2) << "frame " << i;
    worst = std::min(worst, PsnrYuy2(frames[i].data.data(), ref.data() + i * frame_bytes, s.width, s.height));
    EXPECT_NEAR(double(frames[i].start), double(i * kFrame), 1000.0) << "frame " << i;
  }
  EXPECT_GT(worst, 45.0);

  // The sound: the same length as ffmpeg's and close to it sample by sample.
  std::vector<uint8_t> pcm_ref = ReadAll(PathOf(s.name, L".pcm"));
  std::vector<int16_t> ours;
  for (const auto& a : g.asink->samples()) {
    const int16_t* p = reinterpret_cast<const int16_t*>(a.data.data());
    ours.insert(ours.end(), p, p + a.data.size() / 2);
  }
  const int16_t* r = reinterpret_cast<const int16_t*>(pcm_ref.data());
  size_t rn = pcm_ref.size() / 2;
  ASSERT_GT(rn, 0u);
  EXPECT_NEAR(double(ours.size()), double(rn), 1152.0 * s.channels);
  double sig = 0, err = 0;
  for (size_t i = 0; i < std::min(rn, ours.size()); ++i) {
    sig += double(r[i]) * r[i];
    err += std::pow(double(r[i]) - ours[i], 2);
  }
  EXPECT_GT(10 * std::log10(sig / std::max(err, 1.0)), 40.0);
}

TEST_P(PlaybackTest, SeekingGivesTheFrameAtThatTime) {
  const Stream& s = GetParam();
  std::vector<uint8_t> ref = ReadAll(PathOf(s.name, L".yuv"));
  const size_t frame_bytes = size_t(s.width) * s.height * 3 / 2;
  PlaybackGraph g;
  ASSERT_EQ(g.Build(PathOf(s.name, L".mpg"), true, false), S_OK);
  IMediaSeeking* seek = g.VideoSeeking();
  ASSERT_NE(seek, nullptr);
  LONGLONG duration = 0;
  ASSERT_EQ(seek->GetDuration(&duration), S_OK);
  EXPECT_NEAR(double(duration), 2e7, 2.0 * kFrame);

  struct Case {
    const char* label;
    const GUID* format;
    LONGLONG position;
    size_t frame;
  } cases[] = {
      {"media time, on a frame", &TIME_FORMAT_MEDIA_TIME, 30 * kFrame, 30},
      {"media time, inside a frame", &TIME_FORMAT_MEDIA_TIME, 17 * kFrame + kFrame / 2, 17},
      {"frame number", &TIME_FORMAT_FRAME, 41, 41},
      {"back to a frame before", &TIME_FORMAT_FRAME, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(seek->SetTimeFormat(c.format), S_OK);
    LONGLONG pos = c.position;
    ASSERT_EQ(seek->SetPositions(&pos, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    LONGLONG cur = -1;
    ASSERT_EQ(seek->GetCurrentPosition(&cur), S_OK);
    EXPECT_EQ(cur, c.position);
    size_t before = g.vsink->samples().size();
    ASSERT_TRUE(SUCCEEDED(g.Run()));
    ASSERT_TRUE(g.vsink->WaitEndOfStream(20000));
    g.Stop();
    auto frames = g.vsink->samples();
    ASSERT_GT(frames.size(), before);
    const auto& first = frames[before];
    // The first frame shown is the one on screen at the target time.
    EXPECT_LE(first.start, 0);
    EXPECT_GT(first.stop, 0);
    EXPECT_GT(PsnrYuy2(first.data.data(), ref.data() + c.frame * frame_bytes, s.width, s.height), 45.0);
    EXPECT_EQ(frames.size() - before, ref.size() / frame_bytes - c.frame);
    ASSERT_EQ(seek->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME), S_OK);
  }
  seek->Release();
}

INSTANTIATE_TEST_SUITE_P(Streams, PlaybackTest, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
