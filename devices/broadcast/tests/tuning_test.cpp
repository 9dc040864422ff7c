// Channel plans, reception and the PLL as a channel scan sees them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include "channel_plan.h"
#include "reception.h"
#include "stations.h"

namespace card {
namespace {

TEST(ChannelPlan, CarriersOfKnownChannels) {
  struct Case {
    const char* label;
    long country;
    Band band;
    long channel;
    uint32_t hz;
  } cases[] = {
      {"E2", 49, Band::kAntenna, 2, 48250000},
      {"E5", 49, Band::kAntenna, 5, 175250000},
      {"E12", 49, Band::kAntenna, 12, 224250000},
      {"E21", 49, Band::kAntenna, 21, 471250000},
      {"E69", 49, Band::kAntenna, 69, 855250000},
      {"E13 does not exist", 49, Band::kAntenna, 13, 0},
      {"S1 on cable", 49, Band::kCable, 71, 105250000},
      {"S21 on cable", 49, Band::kCable, 91, 303250000},
      {"S21 not on the air", 49, Band::kAntenna, 91, 0},
      {"US 4", 1, Band::kAntenna, 4, 67250000},
      {"US 5", 1, Band::kAntenna, 5, 77250000},
      {"US 14 air", 1, Band::kAntenna, 14, 471250000},
      {"US 14 cable", 1, Band::kCable, 14, 121250000},
      {"US 23 cable", 1, Band::kCable, 23, 217250000},
      {"Japan uses the 525-line plan here", 81, Band::kAntenna, 7, 175250000},
      {"channel 0", 1, Band::kAntenna, 0, 0},
      {"negative channel", 49, Band::kAntenna, -5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ChannelFrequency(c.country, c.band, c.channel), c.hz) << c.label;
}

TEST(ChannelPlan, RangeCoversTheRuns) {
  long min = 0, max = 0;
  ChannelRange(49, Band::kCable, &min, &max);
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 111);
  ChannelRange(1, Band::kAntenna, &min, &max);
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 69);
}

// Every station can be found by channel number: its carrier lies within the
// near range of a channel's carrier, so that channel tuning catches it.
TEST(ChannelPlan, EveryStationSitsNearAChannel) {
  for (int i = 0; i < StationCount(); ++i) {
    bool found = false;
    for (long country : {1L, 49L})
      for (long ch = 0; ch < 120 && !found; ++ch) {
        int64_t d = static_cast<int64_t>(ChannelFrequency(country, Band::kAntenna, ch)) - Stations()[i].carrier_hz;
        found = llabs(d) <= 250000;
      }
    EXPECT_TRUE(found) << Stations()[i].name;
  }
}

TEST(Reception, PllAroundACarrier) {
  const uint32_t c = 203250000;  // a station with no neighbour within 25 MHz
  struct Case {
    const char* label;
    int32_t tuned_minus_carrier;
    int pll;
    bool locked, hlock, colour;
  } cases[] = {
      {"on the carrier", 0, 0, true, true, true},
      {"just inside the lock", 62500, 0, true, true, true},
      {"just outside, tuned high", 62501, -1, false, true, true},
      {"tuned low", -500000, 1, false, true, true},
      {"far low", -1500000, 2, false, true, false},
      {"far high", 2000000, -2, false, true, false},
      {"edge of capture", 2500000, -2, false, true, false},
      {"lost", 2500001, 0, false, false, false},
  };
  for (const Case& k : cases) {
    Reception r = Receive(c + k.tuned_minus_carrier);
    EXPECT_EQ(r.pll_offset, k.pll) << k.label;
    EXPECT_EQ(r.pll_locked, k.locked) << k.label;
    EXPECT_EQ(r.horizontal_lock, k.hlock) << k.label;
    EXPECT_EQ(r.colour, k.colour) << k.label;
    EXPECT_EQ(r.station != nullptr, k.hlock) << k.label;
  }
}

TEST(Reception, NoiseGrowsWithTheOffset) {
  const uint32_t c = 471250000;
  int last = -1;
  for (int32_t d : {0, 100000, 500000, 900000, 1200000, 2400000}) {
    int n = Receive(c - d).noise;
    EXPECT_GT(n, last) << d;
    last = n;
  }
  EXPECT_EQ(Receive(300000000).noise, 255);
}

// A scanner as a capture application drives a tuner: 500 kHz steps; where
// there is a picture with the carrier far above, fine-tune up and down by
// the PLL; continue from where the tuner ended. It must find every station
// once, within the PLL's lock range.
std::vector<uint32_t> ScanLikeAnApplication(uint32_t begin, uint32_t end) {
  std::vector<uint32_t> found;
  uint32_t tuned = 0;
  auto tune = [&](uint32_t f) { tuned = f; };
  auto pll = [&] { return Receive(tuned).pll_offset; };
  for (uint32_t f = begin; f < end; f += 500000) {
    tune(f);
    if (!Receive(tuned).horizontal_lock) continue;
    int p = pll();
    if (p == 2) {
      do { f += 200000; tune(f); } while (pll() > 0);
      do { f -= 100000; tune(f); } while (pll() < 0);
      while (pll() > 0) { f += 50000; tune(f); }
      tune(f + 25000);
      if (pll() != 0) tune(f);
      found.push_back(f);
    }
    if (p == 2 || p == -2) f = tuned;
  }
  return found;
}

TEST(Reception, ScanFindsEachStationOnce) {
  std::vector<uint32_t> found = ScanLikeAnApplication(40000000, 860000000);
  ASSERT_EQ(found.size(), static_cast<size_t>(StationCount()));
  for (int i = 0; i < StationCount(); ++i) {
    EXPECT_LE(llabs(static_cast<int64_t>(found[i]) - Stations()[i].carrier_hz), kLockedHz) << Stations()[i].name;
    EXPECT_TRUE(Receive(found[i]).pll_locked) << Stations()[i].name;
  }
}

}  // namespace
}  // namespace card
