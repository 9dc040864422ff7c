// The test picture: markers read back in every format and size, noise,
// separators, the advertisement block, motion and the picture controls.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "marker.h"
#include "picture.h"

namespace card {
namespace {

// A format together with a buffer of exactly the size FrameBytes gives for it.
struct Frame {
  FrameFormat f;
  std::vector<uint8_t> bytes;
  explicit Frame(FrameFormat format) : f(format), bytes(FrameBytes(format)) {}
};

// Fails the running test if Render refuses the format, but still returns the frame, whose bytes
// are then the zeros the vector was created with.
Frame Draw(PictureGenerator& g, const Scene& s, FrameFormat f) {
  Frame out(f);
  EXPECT_TRUE(g.Render(s, f, out.bytes.data()));
  return out;
}

// Tunes exactly to the carrier, where Receive reports no noise, at stream time 0, when even the
// station with breaks is in its programme. The frame number is set by hand so that a test can
// choose it.
Scene StationScene(int index, uint32_t frame) {
  Scene s = DescribeScene(Source::kTuner, Stations()[index].carrier_hz, 0);
  s.frame_number = frame;
  return s;
}

// Averages a rectangle through LumaAt, so the same check works in each pixel format. The rectangle
// must lie inside the frame and must not be empty.
double MeanLuma(const Frame& fr, int x0, int y0, int w, int h) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) sum += LumaAt(fr.bytes.data(), fr.f, x, y);
  return sum / (w * h);
}

// One generator draws all the cases, so its planes have to follow each change of size, from
// 720x576 down to 160x120, without disturbing the marker.
TEST(Picture, MarkerReadBackInEveryFormatAndSize) {
  struct Case {
    PixelFormat p;
    int w, h;
  } cases[] = {
      {PixelFormat::kYUY2, 720, 576}, {PixelFormat::kUYVY, 720, 576}, {PixelFormat::kYV12, 720, 576},
      {PixelFormat::kYUY2, 704, 480}, {PixelFormat::kYV12, 480, 576}, {PixelFormat::kUYVY, 352, 288},
      {PixelFormat::kYUY2, 352, 240}, {PixelFormat::kYV12, 160, 120},
  };
  PictureGenerator g;
  for (const Case& c : cases) {
    for (int i = 0; i < StationCount(); ++i) {
      // Counters from 40000 up need the top bit of the 16-bit counter, so losing that bit would
      // show here.
      Frame fr = Draw(g, StationScene(i, 40000 + i), FrameFormat{c.p, c.w, c.h});
      uint8_t marker = 0;
      uint16_t counter = 0;
      ASSERT_TRUE(ReadMarker(fr.bytes.data(), fr.f, &marker, &counter)) << c.w << "x" << c.h << " " << i;
      EXPECT_EQ(marker, Stations()[i].marker);
      EXPECT_EQ(counter, static_cast<uint16_t>(40000 + i));
    }
  }
}

// Each row goes from source, frequency and stream time through DescribeScene to a drawn frame.
// Tuning 300 kHz low gives noise 12 + 24 * 237500 / 937500 = 18, which the marker must survive. 85
// s folds to 25 s of the next period, and 20.1 s lies in the first separator, where no marker may
// be found.
TEST(Picture, SourcesAndSegments) {
  struct Case {
    const char* label;
    Source source;
    uint32_t hz;
    int64_t t;
    bool readable;
    uint8_t marker;
  } cases[] = {
      {"composite", Source::kComposite, 0, 0, true, kMarkerComposite},
      {"S-Video", Source::kSVideo, 0, 0, true, kMarkerSVideo},
      {"the inputs ignore the tuner", Source::kComposite, 300000000, 0, true, kMarkerComposite},
      {"between stations", Source::kTuner, 300000000, 0, false, 0},
      {"slightly detuned", Source::kTuner, 203250000 - 300000, 0, true, 3},
      {"station with breaks, programme", Source::kTuner, 175250000, 10 * kSecond, true, 2},
      {"station with breaks, advert", Source::kTuner, 175250000, 25 * kSecond, true, kMarkerAdvert},
      {"station with breaks, separator", Source::kTuner, 175250000, 20100 * kSecond / 1000, false, 0},
      {"after the break", Source::kTuner, 175250000, 36 * kSecond, true, 2},
      {"next period's break", Source::kTuner, 175250000, 85 * kSecond, true, kMarkerAdvert},
      {"a station without breaks at the break time", Source::kTuner, 471250000, 25 * kSecond, true, 4},
  };
  PictureGenerator g;
  for (const Case& c : cases) {
    Frame fr = Draw(g, DescribeScene(c.source, c.hz, c.t), FrameFormat{PixelFormat::kYUY2, 720, 576});
    uint8_t marker = 0;
    EXPECT_EQ(ReadMarker(fr.bytes.data(), fr.f, &marker, nullptr), c.readable) << c.label;
    // Without a readable marker there is nothing to compare; the marker column of those rows is
    // only a filler.
    if (c.readable) {
      EXPECT_EQ(marker, c.marker) << c.label;
    }
  }
}

TEST(Picture, SeparatorIsBlackAndNoiseIsNot) {
  PictureGenerator g;
  FrameFormat f{PixelFormat::kYV12, 352, 288};
  // 20.2 s lies inside the first separator, which runs from 20 s to 20.48 s.
  Frame black = Draw(g, DescribeScene(Source::kTuner, 175250000, 20200 * kSecond / 1000), f);
  // A YV12 frame starts with width * height luma bytes, which must hold video black, 16. The bytes
  // after them are the two chroma planes, where 128 means no colour.
  for (size_t i = 0; i < static_cast<size_t>(f.width) * f.height; ++i) ASSERT_EQ(black.bytes[i], 16) << i;
  for (size_t i = static_cast<size_t>(f.width) * f.height; i < black.bytes.size(); ++i) ASSERT_EQ(black.bytes[i], 128);
  // The nearest carrier, 67.25 MHz, is 32.75 MHz away, far beyond kCaptureHz.
  Frame noise = Draw(g, DescribeScene(Source::kTuner, 100000000, 0), f);
  double mean = MeanLuma(noise, 0, 0, f.width, f.height);
  EXPECT_GT(mean, 100);
  EXPECT_LT(mean, 156);
  // Flags for the luma values seen in the first 256 pixels of the top row; their sum is the number
  // of different values. A flat grey picture would pass the mean check above but not this one.
  int distinct[256] = {};
  for (int x = 0; x < 256; ++x) distinct[noise.bytes[x]] = 1;
  int n = 0;
  for (int v : distinct) n += v;
  EXPECT_GT(n, 100);
}

// The two scenes differ only in their frame number, so a difference between the frames can come
// from nothing else.
TEST(Picture, MovesFromFrameToFrame) {
  PictureGenerator g;
  FrameFormat f{PixelFormat::kYUY2, 720, 576};
  Frame a = Draw(g, StationScene(3, 100), f);
  Frame b = Draw(g, StationScene(3, 101), f);
  // The moving box sits just above the text band.
  int band = f.height * 2 / 3, box = f.width / 12;
  size_t differing_rows = 0;
  // At 720x576 the band starts at row 384 and the box is 60 high, so rows 324 to 383 are compared,
  // each as 1440 bytes. Every one of them must differ.
  for (int y = band - box; y < band; ++y)
    if (memcmp(&a.bytes[static_cast<size_t>(y) * f.width * 2], &b.bytes[static_cast<size_t>(y) * f.width * 2],
               f.width * 2) != 0)
      ++differing_rows;
  EXPECT_EQ(differing_rows, static_cast<size_t>(box));
}

// Only the second changes between the draws. The third draw returns to the first time and must
// match the first frame byte for byte, so the picture may not depend on what the generator drew
// before.
TEST(Picture, ClockIsDrawn) {
  PictureGenerator g;
  FrameFormat f{PixelFormat::kYUY2, 720, 576};
  Scene s = StationScene(1, 5);
  s.clock = WallClock{10, 20, 30};
  Frame a = Draw(g, s, f);
  s.clock.second = 31;
  Frame b = Draw(g, s, f);
  EXPECT_NE(a.bytes, b.bytes);
  s.clock.second = 30;
  Frame c = Draw(g, s, f);
  EXPECT_EQ(a.bytes, c.bytes);
}

TEST(Picture, ControlsChangeThePicture) {
  PictureGenerator g;
  FrameFormat f{PixelFormat::kYUY2, 352, 288};
  Scene s = StationScene(3, 7);  // colour bars
  Frame neutral = Draw(g, s, f);
  // Inside the first bar (white, 75%) and the sixth (red).
  int white_x = f.width / 16, red_x = f.width * 5 / 8 + f.width / 16, y = f.height / 3;
  // At width 352 a bar is 44 pixels wide, so white_x is 22 and red_x is 220 + 22 = 242, the
  // middles of their bars.
  uint8_t u0, v0;
  ChromaAt(neutral.bytes.data(), f, red_x, y, &u0, &v0);

  // 178 - 128 shifts luma by 50.
  s.controls.brightness = 178;
  Frame brighter = Draw(g, s, f);
  EXPECT_NEAR(MeanLuma(brighter, white_x, y, 4, 4), MeanLuma(neutral, white_x, y, 4, 4) + 50, 1);

  // The controls go back to their defaults before each change, so each check sees a single control
  // at work.
  s.controls = PictureControls{};
  s.controls.contrast = 64;
  Frame flat = Draw(g, s, f);
  EXPECT_NEAR(MeanLuma(flat, white_x, y, 4, 4), 16 + (180 - 16) / 2, 1);
  EXPECT_FALSE(ReadMarker(flat.bytes.data(), f, nullptr, nullptr)) << "half contrast greys the marker";

  s.controls = PictureControls{};
  // All four matrix entries become 0, which leaves chroma at exactly 128, while the luma table
  // stays the identity; hence the exact comparisons.
  s.controls.saturation = 0;
  Frame grey = Draw(g, s, f);
  uint8_t u, v;
  ChromaAt(grey.bytes.data(), f, red_x, y, &u, &v);
  EXPECT_EQ(u, 128);
  EXPECT_EQ(v, 128);
  EXPECT_EQ(MeanLuma(grey, red_x, y, 4, 4), MeanLuma(neutral, red_x, y, 4, 4));

  s.controls = PictureControls{};
  s.controls.hue = 0;  // half a turn: every colour becomes its opposite
  Frame turned = Draw(g, s, f);
  ChromaAt(turned.bytes.data(), f, red_x, y, &u, &v);
  // At -180 degrees the matrix negates both distances from 128, so u becomes 128 - (u0 - 128) =
  // 256 - u0, and v likewise.
  EXPECT_NEAR(u, 256 - u0, 1);
  EXPECT_NEAR(v, 256 - v0, 1);

  s.controls = PictureControls{};
  // Default controls must bring back the first frame exactly, which shows that adjustments do not
  // build up in the generator.
  Frame again = Draw(g, s, f);
  EXPECT_EQ(again.bytes, neutral.bytes);
}

// The buffer is filled with 0xEE so that a write to its first byte by a refused call would show.
TEST(Picture, RefusesImpossibleFormats) {
  PictureGenerator g;
  std::vector<uint8_t> buf(1024, 0xEE);
  struct Case {
    const char* label;
    FrameFormat f;
  } cases[] = {
      {"odd width", {PixelFormat::kYUY2, 15, 8}},
      {"odd YV12 height", {PixelFormat::kYV12, 16, 7}},
      {"zero height", {PixelFormat::kUYVY, 16, 0}},
      {"negative width", {PixelFormat::kYUY2, -16, 8}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(g.Render(Scene{}, c.f, buf.data())) << c.label;
    EXPECT_EQ(buf[0], 0xEE) << c.label;
  }
  // This format is possible and needs 256 bytes, so the null frame is the only ground for refusal.
  EXPECT_FALSE(g.Render(Scene{}, FrameFormat{PixelFormat::kYUY2, 16, 8}, nullptr));
  EXPECT_FALSE(ReadMarker(buf.data(), FrameFormat{PixelFormat::kYUY2, 15, 8}, nullptr, nullptr));
}

// YUY2 shares chroma only between horizontal neighbours, so 241 rows are allowed, where YV12 would
// be refused.
TEST(Picture, OddYuy2HeightWorks) {
  PictureGenerator g;
  Frame fr = Draw(g, StationScene(0, 1), FrameFormat{PixelFormat::kYUY2, 320, 241});
  uint8_t m = 0;
  ASSERT_TRUE(ReadMarker(fr.bytes.data(), fr.f, &m, nullptr));
  EXPECT_EQ(m, Stations()[0].marker);
}

// Starting at 0, joining each slot to the one before and ending at the period together rule out
// gaps and overlaps. The block starts at 20.48 s, so 21, 26 and 35 s are 0.52, 5.52 and 14.52 s
// into it: spots 0, 1 and 2.
TEST(Programme, SlotsCoverThePeriod) {
  const ProgrammeSlot* s = ProgrammeSlots();
  EXPECT_EQ(s[0].start, 0);
  for (int i = 1; i < ProgrammeSlotCount(); ++i) EXPECT_EQ(s[i].start, s[i - 1].end) << i;
  EXPECT_EQ(s[ProgrammeSlotCount() - 1].end, kProgrammePeriod);
  EXPECT_EQ(AdvertSpotAt(10 * kSecond), -1);
  EXPECT_EQ(AdvertSpotAt(21 * kSecond), 0);
  EXPECT_EQ(AdvertSpotAt(26 * kSecond), 1);
  EXPECT_EQ(AdvertSpotAt(35 * kSecond), 2);
  EXPECT_EQ(SegmentAt(-5), Segment::kProgramme);
}

}  // namespace
}  // namespace card
