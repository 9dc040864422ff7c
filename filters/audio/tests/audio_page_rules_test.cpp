// The audio page's rules as plain functions.
#include <gtest/gtest.h>

#include "audio_page_rules.h"

namespace {

TEST(AudioPageRules, BitRateChoicesByLayerAndChannels) {
  struct Case {
    const char* label;
    int layer, channels;
    std::vector<int> kbps, indexes;
  };
  const Case cases[] = {
      {"layer I mono", 1, 1, {96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"layer I stereo", 1, 2, {128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"layer II mono", 2, 1, {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"layer II stereo", 2, 2, {64, 96, 112, 128, 160, 192, 224, 256, 320, 384}, {4, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"unknown channels count as stereo", 2, 0, {64, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {4, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  for (const Case& c : cases) {
    std::vector<AudioBitRateChoice> choices = AudioBitRateChoices(c.layer, c.channels);
    std::vector<int> kbps, indexes;
    for (const AudioBitRateChoice& e : choices) {
      kbps.push_back(e.kbps);
      indexes.push_back(e.index);
    }
    EXPECT_EQ(kbps, c.kbps) << c.label;
    EXPECT_EQ(indexes, c.indexes) << c.label;
  }
}

TEST(AudioPageRules, AStoredIndexNotOfferedHasNoPosition) {
  std::vector<AudioBitRateChoice> stereo2 = AudioBitRateChoices(2, 2);
  EXPECT_EQ(AudioBitRatePosition(stereo2, 5), -1);  // 80 kbps
  EXPECT_EQ(AudioBitRatePosition(stereo2, 4), 0);
  EXPECT_EQ(AudioBitRatePosition(stereo2, 6), 1);
  EXPECT_EQ(AudioBitRatePosition(stereo2, 14), 9);
  EXPECT_EQ(AudioBitRatePosition(stereo2, 0), -1);
  EXPECT_EQ(AudioBitRatePosition(AudioBitRateChoices(1, 2), 3), -1);
}

TEST(AudioPageRules, FrequencyMask) {
  struct Case {
    bool a, b, c;
    long mask;
  };
  const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                        {false, false, true, 4},  {true, true, true, 7},   {true, false, true, 5}};
  for (const Case& c : cases) EXPECT_EQ(FrequencyMask(c.a, c.b, c.c), c.mask) << c.a << c.b << c.c;
}

TEST(AudioPageRules, Enabling) {
  struct Case {
    const char* label;
    bool connected, running;
    int channels;
    long override_value;
    bool main, mono, frequencies;
  };
  const Case cases[] = {
      {"stereo input, stopped", true, false, 2, 0, true, false, false},
      {"mono input, stopped", true, false, 1, 0, true, true, false},
      {"mono input, running", true, true, 1, 0, false, false, false},
      {"no input", false, false, 0, 0, false, false, true},
      {"override on", true, true, 2, 1, true, true, true},
      {"override off", false, false, 1, 2, false, false, false},
  };
  for (const Case& c : cases) {
    AudioEnabling e = AudioPageEnabling(c.connected, c.running, c.channels, c.override_value);
    EXPECT_EQ(e.main, c.main) << c.label;
    EXPECT_EQ(e.mono, c.mono) << c.label;
    EXPECT_EQ(e.frequencies, c.frequencies) << c.label;
  }
}

}  // namespace
