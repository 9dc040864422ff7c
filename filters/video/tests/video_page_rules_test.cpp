// The video pages' rules as plain functions, case by case.
#include <gtest/gtest.h>

#include <string.h>

#include "video_page_rules.h"

namespace {

TEST(VideoPageRules, StructureText) {
  struct Case {
    int n, m;
    const char* text;
  };
  const Case cases[] = {
      {15, 3, "BBIBBPBBPBBPBBP ..."}, {12, 2, "BIBPBPBPBPBP ..."}, {16, 4, "BBBIBBBPBBBPBBBP ..."},
      {1, 3, "IIIIIIIIIIIIIII ..."},  {0, 1, "IIIIIIIIIIIIIII ..."}, {6, 1, "IPPPPP"},
      {2, 0, "IP"},                   {3, 3, "BBI ..."},
  };
  for (const Case& c : cases) EXPECT_EQ(GopStructureText(c.n, c.m), c.text) << c.n << "/" << c.m;
}

TEST(VideoPageRules, IFrameDistanceIsAMultipleOfThePFrameDistance) {
  struct Case {
    int n, m, fitted;
  };
  // An n that is already a multiple of m is kept, as in 15/3 or 24/8. Otherwise the result is a
  // multiple but not necessarily the nearest one: 15 at distance 2 becomes 12, although 14 is
  // closer, and 10 at distance 4 becomes 16.
  const Case cases[] = {
      {15, 3, 15}, {15, 2, 12}, {15, 4, 16}, {12, 5, 15}, {15, 6, 12}, {15, 7, 14},
      {15, 8, 16}, {7, 1, 7},   {9, 3, 9},   {10, 4, 16}, {24, 8, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(FitIFrameDistance(c.n, c.m), c.fitted) << c.n << "/" << c.m;

  // The choices are multiples of m up to 128: the last for 3 is 42 x 3 = 126, and for 8 it is 16 x
  // 8 = 128. Distance 0 gives the same list as 1. The check for an empty list must come first, as
  // front and back are undefined on an empty vector.
  std::vector<int> threes = IFrameChoices(3);
  ASSERT_FALSE(threes.empty());
  EXPECT_EQ(threes.front(), 3);
  EXPECT_EQ(threes.back(), 126);
  for (int n : threes) EXPECT_EQ(n % 3, 0) << n;
  EXPECT_EQ(IFrameChoices(8).back(), 128);
  EXPECT_EQ(IFrameChoices(1).size(), 128u);
  EXPECT_EQ(IFrameChoices(0), IFrameChoices(1));
}

TEST(VideoPageRules, PFrameDistanceOfSimpleProfile) {
  struct Case {
    int type, profile, max;
  };
  // Profile 5 limits the distance to 1 for types 2, 3 and 4. Types 0 and 1 keep the limit of 8
  // even when the profile field says 5, so both arguments matter.
  const Case cases[] = {{2, 5, 1}, {3, 5, 1}, {4, 5, 1}, {4, 4, 8}, {0, 5, 8}, {1, 5, 8}, {2, 1, 8}};
  for (const Case& c : cases) EXPECT_EQ(MaxPFrameDistance(c.type, c.profile), c.max) << c.type << "/" << c.profile;
}

// A block with a distinct non-zero value in every word, so that a write to a
// wrong offset shows.
VideoEncoderSettings Marked() {
  VideoEncoderSettings s;
  unsigned char* b = reinterpret_cast<unsigned char*>(&s);
  // The bytes run from 0x40 to 0x7c, so no word starts out as 0 or 1. A field that should have
  // been written with 0 or 1 but was skipped therefore cannot pass by accident.
  for (size_t i = 0; i < sizeof s; ++i) b[i] = static_cast<unsigned char>(0x40 + i % 61);
  return s;
}

int32_t Word(const VideoEncoderSettings& s, size_t offset) {
  int32_t v;
  // Copying the bytes reads a word at a plain byte offset without breaking alignment or aliasing
  // rules.
  memcpy(&v, reinterpret_cast<const unsigned char*>(&s) + offset, 4);
  return v;
}

TEST(VideoPageRules, FieldEncodingWritesExactlyItsFields) {
  struct Write {
    size_t offset;
    int32_t value;
  };
  struct Case {
    const char* label;
    int choice;
    std::vector<Write> writes;
  };
  // The numbers are byte offsets into the settings block. The progressive choice writes word 44
  // and leaves 112 alone, while the two field choices do the reverse. Top first and bottom first
  // differ in word 440 alone. An unknown choice must leave the whole block as it was.
  const Case cases[] = {
      {"progressive", kProgressiveFrame, {{44, 0}, {508, 1}, {440, 0}, {444, 1}, {448, 1}, {452, 1}, {504, 0}}},
      {"top first", kTopFieldFirst, {{112, 0}, {508, 0}, {440, 1}, {444, 0}, {448, 0}, {452, 0}, {504, 0}}},
      {"bottom first", kBottomFieldFirst, {{112, 0}, {508, 0}, {440, 0}, {444, 0}, {448, 0}, {452, 0}, {504, 0}}},
      {"unknown", 7, {}},
  };
  for (const Case& c : cases) {
    const VideoEncoderSettings before = Marked();
    VideoEncoderSettings s = before;
    ApplyFieldEncoding(&s, c.choice);
    // The expected block starts from the same marked bytes and receives just the listed writes.
    // Comparing whole blocks then catches a stray write as well as a missing one. If the block's
    // layout changes, the offsets in the table must change with it.
    VideoEncoderSettings expected = before;
    for (const Write& w : c.writes)
      memcpy(reinterpret_cast<unsigned char*>(&expected) + w.offset, &w.value, 4);
    EXPECT_EQ(memcmp(&s, &expected, sizeof s), 0) << c.label;
    for (const Write& w : c.writes) EXPECT_EQ(Word(s, w.offset), w.value) << c.label << " @" << w.offset;
    // Reading the choice back must return what was applied. The unknown row has no writes and so
    // no choice to read back.
    if (!c.writes.empty()) { EXPECT_EQ(ShownFieldEncoding(s), c.choice) << c.label; }
  }
}

TEST(VideoPageRules, ShownFieldEncodingPrefersProgressive) {
  VideoEncoderSettings s = {};
  // Both fields are tested for exactly 1. With progressive_frame at 2 the field flag decides, and
  // a flag of 3 counts as bottom field first, just as 0 does in the table above.
  s.progressive_frame = 1;
  s.field_flags[0] = 1;
  EXPECT_EQ(ShownFieldEncoding(s), kProgressiveFrame);
  s.progressive_frame = 2;
  EXPECT_EQ(ShownFieldEncoding(s), kTopFieldFirst);
  s.field_flags[0] = 3;
  EXPECT_EQ(ShownFieldEncoding(s), kBottomFieldFirst);
}

TEST(VideoPageRules, AspectRatioAndDeinterlaceRepairs) {
  struct Case {
    int type, code, kept;
  };
  // A code out of range is replaced, not clamped. Types 0 and 1 fall back to 12 (15 becomes 12,
  // though 14 is allowed), and types 2 to 4 fall back to 2 (5 becomes 2, though 4 is allowed).
  const Case cases[] = {{0, 14, 14}, {0, 15, 12}, {1, 1, 1}, {1, 99, 12}, {2, 4, 4},
                        {2, 5, 2},   {3, 14, 2},  {4, 3, 3}, {4, 5, 2}};
  for (const Case& c : cases) EXPECT_EQ(FixAspectRatio(c.type, c.code), c.kept) << c.type << "/" << c.code;
  // Just 0, 1 and 2 survive; other values, negative ones included, turn into 0.
  const int deinterlace[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {1000, 0}};
  for (const auto& d : deinterlace) EXPECT_EQ(FixDeinterlace(d[0]), d[1]) << d[0];
}

// An edit is clamped to the type's range and kept in whole kbps: 5000 on a VCD is cut to 1151929
// bits per second and then to 1151000. The average takes precedence over the range of the maximum:
// for type 3, a maximum of 9000 is first limited to 2600 and then raised to the average of 3000.
// Raising the average to 6000 pulls the maximum of 5000 up with it, and the constant rate is not
// touched by either edit.
TEST(VideoPageRules, BitRateEditsClampAndKeepTheMaximumAboveTheAverage) {
  struct Case {
    const char* label;
    int type;
    BitRateField field;
    long kbps;
    double constant, average, maximum;  // expected afterwards
  };
  // Start: constant 2000 kbps, average 3000, maximum 5000.
  const Case cases[] = {
      {"constant in range", 4, kConstantRate, 4000, 4000e3, 3000e3, 5000e3},
      {"constant below", 4, kConstantRate, 10, 192e3, 3000e3, 5000e3},
      {"constant above dvd", 4, kConstantRate, 20000, 9800e3, 3000e3, 5000e3},
      {"vcd rounds down", 1, kConstantRate, 5000, 1151e3, 3000e3, 5000e3},
      {"average raises maximum", 4, kAverageRate, 6000, 2000e3, 6000e3, 6000e3},
      {"maximum below average", 2, kMaximumRate, 1000, 2000e3, 3000e3, 3000e3},
      {"maximum above", 3, kMaximumRate, 9000, 2000e3, 3000e3, 3000e3},
  };
  for (const Case& c : cases) {
    VideoEncoderSettings s = {};
    s.mpeg_type = c.type;
    s.bit_rate = 2000e3;
    s.avg_bit_rate = 3000e3;
    s.max_bit_rate = 5000e3;
    ASSERT_TRUE(EditBitRate(&s, c.field, c.kbps)) << c.label;
    EXPECT_DOUBLE_EQ(s.bit_rate, c.constant) << c.label;
    EXPECT_DOUBLE_EQ(s.avg_bit_rate, c.average) << c.label;
    EXPECT_DOUBLE_EQ(s.max_bit_rate, c.maximum) << c.label;
  }
  // Type 9 has no bit rate range, so the edit is refused and the old rate of 1 must remain.
  VideoEncoderSettings bad = {};
  bad.mpeg_type = 9;
  bad.bit_rate = 1;
  EXPECT_FALSE(EditBitRate(&bad, kConstantRate, 4000));
  EXPECT_DOUBLE_EQ(bad.bit_rate, 1);
}

TEST(VideoPageRules, SearchRangeText) {
  VideoEncoderSettings s = {};
  // The 9s fill members that must not appear in the text. From the first record just the leading
  // pair is shown, so its 2, 2 is left out, while the second record shows both of its pairs.
  s.motion_search_records[0] = {15, 7, {9, 9}, 2, 2, {9, 9}};
  s.motion_search_records[1] = {30, 14, {9, 9}, 3, 1, {9, 9}};
  EXPECT_EQ(SearchRangeText(s), "P: 15,7    B2: 30,14 / 3,1");
}

TEST(VideoPageRules, GeneralPageEnabling) {
  struct Case {
    const char* label;
    PageState state;
    int width, height, mode;
    bool group, radios[5], buffer, send, others;
  };
  // The state lists input connected, output connected, running and the override value, in that
  // order. An output connection locks the type group and the buffer size but not the rest, and a
  // missing input locks the group and the others but leaves the buffer and the send option open.
  // Override 1 opens everything, even while running with an unsuitable size, 2 closes everything,
  // and 3 acts like 0.
  const Case cases[] = {
      {"stopped, input only, PAL DVD size", {true, false, false, 0}, 720, 576, 1,
       true, {true, false, true, false, true}, true, true, true},
      {"640x480 NTSC", {true, false, false, 0}, 640, 480, 0,
       true, {true, false, true, false, false}, true, true, true},
      {"VCD PAL", {true, false, false, 0}, 352, 288, 1, true, {true, true, true, false, true}, true, true, true},
      {"output connected", {true, true, false, 0}, 720, 576, 1,
       false, {false, false, false, false, false}, false, true, true},
      {"no input", {false, false, false, 0}, 720, 576, 1,
       false, {false, false, false, false, false}, true, true, false},
      {"running", {true, false, true, 0}, 720, 576, 1,
       false, {false, false, false, false, false}, false, false, false},
      {"override on while running", {false, true, true, 1}, 640, 480, 0,
       true, {true, true, true, true, true}, true, true, true},
      {"override off", {true, false, false, 2}, 720, 576, 1,
       false, {false, false, false, false, false}, false, false, false},
      {"other override value", {true, false, false, 3}, 720, 576, 1,
       true, {true, false, true, false, true}, true, true, true},
  };
  for (const Case& c : cases) {
    GeneralEnabling e = GeneralPageEnabling(c.state, c.width, c.height, c.mode);
    EXPECT_EQ(e.type_group, c.group) << c.label;
    // The index is the MPEG type itself. 720x576 in PAL therefore allows types 0, 2 and 4, and
    // 640x480 in NTSC just 0 and 2.
    for (int t = 0; t < 5; ++t) EXPECT_EQ(e.type_radio[t], c.radios[t]) << c.label << " type " << t;
    EXPECT_EQ(e.buffer, c.buffer) << c.label;
    EXPECT_EQ(e.send_on_frame, c.send) << c.label;
    EXPECT_EQ(e.others, c.others) << c.label;
  }
}

TEST(VideoPageRules, AdvancedPageEnabling) {
  struct Case {
    PageState state;
    bool enabled;
  };
  // This page needs a connected input and a stopped filter, and unlike the type group it stays
  // enabled when the output is connected. Override 1 wins over a running filter without input, and
  // 2 disables a page that would otherwise be open.
  const Case cases[] = {
      {{true, false, false, 0}, true},  {{true, true, false, 0}, true},  {{false, false, false, 0}, false},
      {{true, false, true, 0}, false},  {{false, false, true, 1}, true}, {{true, false, false, 2}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdvancedPageEnabled(c.state), c.enabled)
        << c.state.input_connected << c.state.output_connected << c.state.running << c.state.override_value;
}

TEST(VideoPageRules, ModeOfFormat) {
  EXPECT_EQ(ModeOfFormat(VIDEO_FORMAT_PAL), VIDEO_MODE_PAL);
  EXPECT_EQ(ModeOfFormat(VIDEO_FORMAT_NTSC), VIDEO_MODE_NTSC);
}

}  // namespace
