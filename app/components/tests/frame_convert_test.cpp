#include "app/components/frame_convert.h"

#include <gtest/gtest.h>

namespace kiv::app {
namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(FrameConvert, HeaderAndImageSizes) {
  struct Case { int w, h; size_t bytes; } cases[] = {{352, 288, 304182}, {720, 576, 1244214}, {2, 1, 62}};
  for (const Case& c : cases) {
    std::vector<uint8_t> src(size_t(c.w) * c.h * 2, 128);
    std::vector<uint8_t> img = ConvertYuy2ToBmp(src.data(), src.size(), c.w, c.h);
    ASSERT_EQ(img.size(), c.bytes) << c.w;
    EXPECT_EQ(img[0], 'B');
    EXPECT_EQ(img[1], 'M');
    EXPECT_EQ(Get32(img, 2), c.bytes);
    EXPECT_EQ(Get32(img, 10), 54u);
    EXPECT_EQ(Get32(img, 14), 40u);
    EXPECT_EQ(Get32(img, 18), uint32_t(c.w));
    EXPECT_EQ(Get32(img, 22), uint32_t(c.h));
    EXPECT_EQ(img[28], 24);
    EXPECT_EQ(Get32(img, 34), c.bytes - 54);
  }
}

TEST(FrameConvert, NoRangeExpansionAndBothOrders) {
  // Black and white as the capture gives them (Y 16 and 235, neutral chroma).
  const uint8_t yuy2[] = {16, 128, 235, 128};
  const uint8_t uyvy[] = {128, 16, 128, 235};
  for (auto img : {ConvertYuy2ToBmp(yuy2, 4, 2, 1), ConvertUyvyToBmp(uyvy, 4, 2, 1)}) {
    ASSERT_EQ(img.size(), 62u);
    EXPECT_EQ(std::vector<uint8_t>(img.begin() + 54, img.begin() + 60),
              (std::vector<uint8_t>{16, 16, 16, 235, 235, 235}));
    EXPECT_EQ(img[60], 0);  // padding
  }
}

TEST(FrameConvert, RowsBottomUpAndChromaOfTheNextPair) {
  // Two rows of one pair each: a red-ish top row, neutral bottom row.
  const uint8_t src[] = {100, 90, 100, 240, /* next row */ 50, 128, 50, 128};
  std::vector<uint8_t> img = ConvertYuy2ToBmp(src, sizeof src, 2, 2);
  ASSERT_EQ(img.size(), 54u + 2 * 8);
  // Stored row 0 is the picture's bottom row.
  EXPECT_EQ(img[54], 50);
  EXPECT_EQ(img[54 + 5], 50) << "the last pair of the frame uses its own chroma";
  // Top row (stored last): first pixel u=-38, v=112; the second averages with the next pair (0, 0).
  const uint8_t* top = &img[54 + 8];
  EXPECT_EQ(top[2], 255) << "red clamped";  // 100 + (45931*112 + 30*38) >> 15 = 257
  EXPECT_EQ(top[0], 100 + ((58050 * -38 - 90 * 112) >> 15));
  EXPECT_EQ(top[3 + 2], 100 + ((45931 * 56 - 30 * -19) >> 15));
  EXPECT_TRUE(ConvertYuy2ToBmp(src, 7, 2, 2).empty()) << "a short source";
  EXPECT_TRUE(ConvertYuy2ToBmp(src, sizeof src, 0, 2).empty());
}

}  // namespace
}  // namespace kiv::app
