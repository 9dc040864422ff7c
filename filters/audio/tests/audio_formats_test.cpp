// The audio format rules: bit rates, accepted rates, frame durations.
#include <gtest/gtest.h>

#include "audio_formats.h"

namespace {

TEST(AudioFormats, BitRatesByLayerAndIndex) {
  struct Case {
    int layer, index;
    uint32_t rate;
  };
  const Case cases[] = {
      {1, 1, 32000},  {1, 2, 64000},   {1, 14, 448000}, {2, 1, 32000},  {2, 2, 48000}, {2, 5, 80000},
      {2, 10, 192000}, {2, 14, 384000}, {3, 10, 192000},  // other layers use the Layer II column
      {0, 13, 320000}, {1, 0, 224000},  {2, 15, 224000},  {2, -3, 224000},
  };
  for (const Case& c : cases) EXPECT_EQ(AudioBitRate(c.layer, c.index), c.rate) << c.layer << "/" << c.index;
}

TEST(AudioFormats, FrequencyBitsAndFrameDurations) {
  EXPECT_EQ(FrequencyBit(32000), 1u);
  EXPECT_EQ(FrequencyBit(44100), 2u);
  EXPECT_EQ(FrequencyBit(48000), 4u);
  EXPECT_EQ(FrequencyBit(22050), 0u);
  EXPECT_EQ(AudioFrameDuration(2, 48000), 240000);
  EXPECT_EQ(AudioFrameDuration(1, 32000), 120000);
  EXPECT_EQ(AudioFrameDuration(2, 44100), 261224);
  EXPECT_EQ(AudioFrameDuration(0, 48000), 240000);  // not Layer I: 1152 samples
}

}  // namespace
