// The video format rules, case by case.
#include <gtest/gtest.h>

#include "video_formats.h"
#include "video_settings.h"

namespace {

// Each limit belongs to the code above it: 23.89 still gives 0 but 23.9 gives 1, and 64.99 gives 8
// but 65 drops to 0. Code 0 is therefore the answer at both ends, for rates too low and too high
// alike.
TEST(VideoFormats, FrameRateCodeTakesTheFirstLimitAbove) {
  struct Case {
    double rate;
    int code;
  };
  const Case cases[] = {{10, 0},    {23.89, 0}, {23.9, 1}, {23.976, 1}, {24, 2},  {25, 3},
                        {29.97, 4}, {29.99, 5}, {30, 5},   {50, 6},     {59.94, 7}, {60, 8},
                        {64.99, 8}, {65, 0},    {120, 0}};
  for (const Case& c : cases) EXPECT_EQ(FrameRateCode(c.rate), c.code) << c.rate;
}

TEST(VideoFormats, RatesModesAndDefaultsOfCodes) {
  struct Case {
    int code;
    double rate;
    int mode;
  };
  // Codes outside 1 to 8 behave like code 3: the rows for 0, 9 and -1 expect 25.0 and mode 1. The
  // 1001 fractions are spelled out because EXPECT_DOUBLE_EQ allows a few units in the last place,
  // so a plain 29.97 would not match 30000 / 1001 = 29.97003. Code 2 (24.0) has mode 1 although
  // its near neighbour, code 1, has mode 0.
  const Case cases[] = {{0, 25.0, 1},  {1, 24000.0 / 1001, 0}, {2, 24.0, 1}, {3, 25.0, 1},
                        {4, 30000.0 / 1001, 0}, {5, 30.0, 0}, {6, 50.0, 1}, {7, 60000.0 / 1001, 0},
                        {8, 60.0, 0},  {9, 25.0, 1}, {-1, 25.0, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RateForCode(c.code), c.rate) << c.code;
    EXPECT_EQ(VideoModeForCode(c.code), c.mode) << c.code;
  }
  // Height 200 is neither 480 nor 240 and still gets the NTSC rate, so that rate is not tied to
  // the two standard heights.
  EXPECT_DOUBLE_EQ(DefaultRate(480), 30000.0 / 1001);
  EXPECT_DOUBLE_EQ(DefaultRate(240), 30000.0 / 1001);
  EXPECT_DOUBLE_EQ(DefaultRate(200), 30000.0 / 1001);
  EXPECT_DOUBLE_EQ(DefaultRate(576), 25.0);
  EXPECT_DOUBLE_EQ(DefaultRate(288), 25.0);
}

TEST(VideoFormats, MpegTypeFollowsThePictureArea) {
  struct Case {
    int w, h, type;
  };
  // Types 1, 3 and 4 need an exact area. 704x576 is 405504, between the two DVD areas 345600 and
  // 414720, yet gives 2. Among the sizes without a match, 640x288 (184320) gives 0 and 640x480
  // (307200) gives 2.
  const Case cases[] = {
      {352, 288, 1}, {352, 240, 1}, {480, 576, 3}, {480, 480, 3}, {720, 576, 4}, {720, 480, 4},
      {576, 720, 4},  // only the product counts
      {640, 480, 2}, {640, 288, 0}, {320, 240, 0}, {1024, 576, 2}, {704, 576, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(MpegTypeForSize(c.w, c.h), c.type) << c.w << "x" << c.h;
}

TEST(VideoFormats, SizesPerTypeAndMode) {
  struct Case {
    int type, mode, width, height;
    bool valid;
  };
  constexpr int kPal = VIDEO_MODE_PAL, kNtsc = VIDEO_MODE_NTSC;
  // The same size can pass in one mode and fail in the other, as 352x288 does for VCD and 720x576
  // for DVD. The MPEG-1 and MPEG-2 rows use sizes that no other row has, to show that those types
  // are not held to a fixed list.
  const Case cases[] = {
      {.type = VIDEO_TYPE_MPEG1, .mode = kPal, .width = 123, .height = 45, .valid = true},
      {.type = VIDEO_TYPE_MPEG2, .mode = kNtsc, .width = 1920, .height = 1080, .valid = true},
      {.type = VIDEO_TYPE_VCD, .mode = kPal, .width = 352, .height = 288, .valid = true},
      {.type = VIDEO_TYPE_VCD, .mode = kNtsc, .width = 352, .height = 288, .valid = false},
      {.type = VIDEO_TYPE_VCD, .mode = kNtsc, .width = 352, .height = 240, .valid = true},
      {.type = VIDEO_TYPE_SVCD, .mode = kPal, .width = 480, .height = 576, .valid = true},
      {.type = VIDEO_TYPE_SVCD, .mode = kNtsc, .width = 480, .height = 480, .valid = true},
      {.type = VIDEO_TYPE_SVCD, .mode = kPal, .width = 480, .height = 480, .valid = false},
      {.type = VIDEO_TYPE_DVD, .mode = kPal, .width = 720, .height = 576, .valid = true},
      {.type = VIDEO_TYPE_DVD, .mode = kPal, .width = 704, .height = 576, .valid = true},
      {.type = VIDEO_TYPE_DVD, .mode = kPal, .width = 352, .height = 576, .valid = true},
      {.type = VIDEO_TYPE_DVD, .mode = kPal, .width = 352, .height = 288, .valid = true},
      {.type = VIDEO_TYPE_DVD, .mode = kPal, .width = 640, .height = 480, .valid = false},
      {.type = VIDEO_TYPE_DVD, .mode = kNtsc, .width = 720, .height = 480, .valid = true},
      {.type = VIDEO_TYPE_DVD, .mode = kNtsc, .width = 352, .height = 240, .valid = true},
      {.type = VIDEO_TYPE_DVD, .mode = kNtsc, .width = 720, .height = 576, .valid = false},
      {.type = VIDEO_TYPE_DVD + 1, .mode = kPal, .width = 720, .height = 576, .valid = false},  // no such type
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeValidForType(c.type, c.mode, c.width, c.height), c.valid)
        << c.type << "/" << c.mode << " " << c.width << "x" << c.height;
}

TEST(VideoFormats, CompressionCodesMapToEncodedFourCCs) {
  struct Case {
    const char* from;
    const char* to;  // null: not accepted
  };
  const Case cases[] = {
      {"IYUV", "I420"}, {"YUYV", "YUY2"}, {"YUNV", "YUY2"}, {"UYNV", "UYVY"}, {"Y422", "UYVY"},
      {"YUY2", "YUY2"}, {"UYVY", "UYVY"}, {"I420", "I420"}, {"YV12", "YV12"}, {"NV12", nullptr},
      {"MJPG", nullptr},
  };
  // Reads four characters without a length check, so each string passed here must have at least
  // four.
  auto code = [](const char* s) { return MakeFourCC(s[0], s[1], s[2], s[3]); };
  // A null target stands for an expected 0, the value returned for a code that is not accepted.
  for (const Case& c : cases) EXPECT_EQ(FourCCFromCompression(code(c.from)), c.to ? code(c.to) : 0u) << c.from;
  // Zero is BI_RGB in a bitmap header and gives the same 0 as a refused code, so the result alone
  // cannot tell the two apart.
  EXPECT_EQ(FourCCFromCompression(0), 0u);
  for (const char* f : {"BGR3", "BGRA", "BGR4", "R555", "R565"}) EXPECT_TRUE(IsBottomUpFourCC(code(f))) << f;
  for (const char* f : {"YUY2", "UYVY", "YV12", "I420", "VUYA"}) EXPECT_FALSE(IsBottomUpFourCC(code(f))) << f;
  EXPECT_TRUE(IsTwelveBitFourCC(code("YV12")));
  EXPECT_TRUE(IsTwelveBitFourCC(code("I420")));
  EXPECT_FALSE(IsTwelveBitFourCC(code("YUY2")));
}

TEST(VideoFormats, BitRateRanges) {
  struct Case {
    int type;
    uint32_t min, max, deflt;
  };
  const Case cases[] = {{0, 192000, 14000000, 1875456}, {1, 1140000, 1151929, 1150000},
                        {2, 192000, 14000000, 6668288}, {3, 192000, 2600000, 2300000},
                        {4, 192000, 9800000, 6000000}};
  // The range is cleared for each row, and a failed lookup ends the test, because comparing the
  // cleared numbers would only add noise.
  for (const Case& c : cases) {
    BitRateRange r = {};
    ASSERT_TRUE(BitRateRangeForType(c.type, &r)) << c.type;
    EXPECT_EQ(r.minimum, c.min) << c.type;
    EXPECT_EQ(r.maximum, c.max) << c.type;
    EXPECT_EQ(r.deflt, c.deflt) << c.type;
  }
  // Types 5 and -1 lie just outside the valid 0 to 4. The range stays uninitialised because just
  // the return value is checked, and it must not be read after a failure.
  BitRateRange r;
  EXPECT_FALSE(BitRateRangeForType(5, &r));
  EXPECT_FALSE(BitRateRangeForType(-1, &r));
}

}  // namespace
