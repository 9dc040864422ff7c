// What a cut keeps: exactly the frames outside every item, whatever their
// order, overlaps or adjacency; and each frame's audio, which at NTSC rates
// must add up over an hour without drifting from the picture.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cut_plan.h"

namespace {

using kiv::cutter::AudioClock;
using kiv::cutter::CutPlan;
using kiv::cutter::ExactFrameRate;

// Builds a plan from the items, asks Keeps about every frame from 0 to frames - 1 and returns the
// dropped ones. The answer ascends whatever order the items came in, so the expected lists must be
// sorted too.
std::vector<int64_t> Dropped(const std::vector<std::pair<int64_t, int64_t>>& items, int64_t frames) {
  kiv::engine::CutRangeList list;
  for (const auto& i : items) list.Append(i.first, i.second);
  CutPlan plan;
  EXPECT_TRUE(plan.Build(list));
  std::vector<int64_t> dropped;
  for (int64_t n = 0; n < frames; ++n)
    if (!plan.Keeps(n)) dropped.push_back(n);
  // The running count must agree with the frame-by-frame answer: with {0, 99} and 150 frames, 100
  // are dropped and KeptBelow(150) has to be 50.
  EXPECT_EQ(plan.KeptBelow(frames), frames - int64_t(dropped.size()));
  return dropped;
}

// Both ends belong to the span, as in a cut item: Span(140, 149) holds ten frames. With a above b
// it is empty.
std::vector<int64_t> Span(int64_t a, int64_t b) {
  std::vector<int64_t> v;
  for (int64_t n = a; n <= b; ++n) v.push_back(n);
  return v;
}

std::vector<int64_t> Join(std::vector<int64_t> a, const std::vector<int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CutPlan, DropsExactlyTheFramesOfEveryItem) {
  const struct {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> items;
    std::vector<int64_t> dropped;
  } cases[] = {
      {"first hundred", {{0, 99}}, Span(0, 99)},
      {"reversed pair stored as one frame", {{10, 5}}, {10}},
      {"adjacent items", {{10, 20}, {21, 30}}, Span(10, 30)},
      {"unsorted", {{50, 60}, {10, 20}}, Join(Span(10, 20), Span(50, 60))},
      {"overlapping", {{10, 30}, {20, 40}}, Span(10, 40)},
      {"nested", {{10, 40}, {20, 30}}, Span(10, 40)},
      {"equal items", {{5, 6}, {5, 6}}, {5, 6}},
      {"beyond the end", {{140, 500}}, Span(140, 149)},
      {"before the start", {{-10, 2}}, Span(0, 2)},
      {"whole file", {{0, 149}}, Span(0, 149)},
  };
  // The 150 frames bound the expected lists: {140, 500} drops 140 to 149 only, and {-10, 2} drops
  // 0 to 2.
  for (const auto& c : cases) EXPECT_EQ(Dropped(c.items, 150), c.dropped) << c.name;
}

TEST(AudioClock, FrameRatesAreTakenAsTheirExactRatios) {
  const struct {
    double rate;
    int64_t num, den;
  } cases[] = {{25.0, 25000, 1000}, {29.97, 30000, 1001}, {30000.0 / 1001, 30000, 1001},
               {23.976, 24000, 1001}, {59.94, 60000, 1001}, {24.0, 24000, 1000}, {30.0, 30000, 1000}};
  for (const auto& c : cases) {
    int64_t num = 0, den = 0;
    ASSERT_TRUE(ExactFrameRate(c.rate, &num, &den)) << c.rate;
    // Cross-multiplied, so that any form of the same ratio passes: 25/1 is as good as 25000/1000.
    EXPECT_EQ(num * c.den, c.num * den) << c.rate;
  }
  int64_t num, den;
  for (double bad : {0.0, -25.0}) EXPECT_FALSE(ExactFrameRate(bad, &num, &den)) << bad;
  AudioClock clock;
  EXPECT_FALSE(clock.Set(8, 48000, 0.0, false));
  EXPECT_FALSE(clock.Set(8, 0, 25.0, false));
}

TEST(AudioClock, FramesShareTheAudioWithoutDrift) {
  const struct {
    int32_t rate;
    double fps;
    // With halving a frame gets half the samples its rate would give: 48000 / 25 is 1920, and the
    // last case expects 960.
    bool halving;
    int64_t frames, samples;  // samples of `frames` frames
    int32_t most;             // the largest share of one frame
  } cases[] = {
      // About an hour at 29.97: 107892 frames are 3599.9964 s; a truncated
      // 1601 samples a frame would lose 64735 of them.
      {48000, 29.97, false, 107892, 172799827, 1602},
      {48000, 25.0, false, 90000, 172800000, 1920},
      {44100, 25.0, false, 25, 44100, 1764},
      {44100, 29.97, false, 30000, 44144100, 1472},
      {48000, 25.0, true, 50, 48000, 960},
  };
  for (const auto& c : cases) {
    AudioClock clock;
    ASSERT_TRUE(clock.Set(8, c.rate, c.fps, c.halving));
    EXPECT_EQ(clock.Start(c.frames), c.samples) << c.rate << " " << c.fps;
    EXPECT_EQ(clock.MaxPerFrame(), c.most) << c.rate << " " << c.fps;
    int64_t sum = 0;
    for (int64_t n = 0; n < 1000; ++n) {
      // A frame's share is the distance between two start positions, so rounding cannot pile up.
      // At 48000 Hz and 29.97 fps a frame is worth 1601.6 samples, and shares alternate between
      // 1601 and 1602.
      const int64_t share = clock.Start(n + 1) - clock.Start(n);
      EXPECT_LE(share, c.most);
      EXPECT_GE(share, c.most - 1);
      sum += share;
    }
    // The differences telescope to Start(1000) - Start(0), so this holds only when the first frame
    // starts at sample 0.
    EXPECT_EQ(sum, clock.Start(1000));
  }
}

}  // namespace
