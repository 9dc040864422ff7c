// The BT.601 conversion: reference colours in both packed layouts, row
// order, row padding and the fourth byte of RGB32.
#include <gtest/gtest.h>

#include <vector>

#include "colour_convert.h"

namespace {

using kiv::csc::ConvertPicture;
using kiv::csc::PackedYuv;

struct Colour {
  const char* label;
  uint8_t y, u, v;
  uint8_t b, g, r;
};
const Colour kColours[] = {
    {"black", 16, 128, 128, 0, 0, 0},      {"white", 235, 128, 128, 255, 255, 255},
    {"grey", 126, 128, 128, 128, 128, 128}, {"red", 81, 90, 240, 0, 0, 254},
    {"green", 145, 54, 34, 0, 255, 0},     {"blue", 41, 240, 110, 255, 0, 0},
    {"below black", 0, 128, 128, 0, 0, 0}, {"above white", 255, 128, 128, 255, 255, 255},
};

// One pair of pixels of this colour in the layout.
void PutPair(PackedYuv f, uint8_t* p, const Colour& c) {
  if (f == PackedYuv::kYUY2) {
    p[0] = c.y, p[1] = c.u, p[2] = c.y, p[3] = c.v;
  } else {
    p[0] = c.u, p[1] = c.y, p[2] = c.v, p[3] = c.y;
  }
}

void ExpectNear(const uint8_t* bgr, const Colour& c) {
  EXPECT_NEAR(bgr[0], c.b, 2) << "blue";
  EXPECT_NEAR(bgr[1], c.g, 2) << "green";
  EXPECT_NEAR(bgr[2], c.r, 2) << "red";
}

TEST(ColourConvert, ReferenceColoursInBothLayouts) {
  for (PackedYuv f : {PackedYuv::kYUY2, PackedYuv::kUYVY}) {
    for (const Colour& c : kColours) {
      SCOPED_TRACE(testing::Message() << (f == PackedYuv::kYUY2 ? "YUY2 " : "UYVY ") << c.label);
      uint8_t src[4];
      PutPair(f, src, c);
      uint8_t dst[8] = {};
      ConvertPicture(f, src, 4, 2, 1, dst, {4, 8, false});
      ExpectNear(dst, c);
      ExpectNear(dst + 4, c);
      EXPECT_EQ(dst[3], 0);
      EXPECT_EQ(dst[7], 0);
    }
  }
}

// Three rows of different colours, 6 pixels wide: RGB24 rows of 18 bytes
// padded to a stride of 20; the padding is left alone.
TEST(ColourConvert, RowOrderAndPadding) {
  constexpr int kW = 6, kH = 3;
  const Colour* rows[kH] = {&kColours[3], &kColours[4], &kColours[5]};  // red, green, blue
  std::vector<uint8_t> src(kW * 2 * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; x += 2) PutPair(PackedYuv::kYUY2, &src[y * kW * 2 + x * 2], *rows[y]);
  const ptrdiff_t stride = kiv::csc::DibStride(kW, 3);
  ASSERT_EQ(stride, 20);
  for (bool bottom_up : {false, true}) {
    SCOPED_TRACE(bottom_up ? "bottom-up" : "top-down");
    std::vector<uint8_t> dst(stride * kH, 0xAB);
    ConvertPicture(PackedYuv::kYUY2, src.data(), kW * 2, kW, kH, dst.data(), {3, stride, bottom_up});
    for (int y = 0; y < kH; ++y) {
      const int mem_row = bottom_up ? kH - 1 - y : y;
      const uint8_t* row = &dst[mem_row * stride];
      for (int x = 0; x < kW; ++x) ExpectNear(row + x * 3, *rows[y]);
      EXPECT_EQ(row[18], 0xAB);
      EXPECT_EQ(row[19], 0xAB);
    }
  }
}

// Each pixel pair keeps its own chroma: a red pair beside a blue pair does
// not bleed.
TEST(ColourConvert, PairsKeepTheirChroma) {
  uint8_t src[8];
  PutPair(PackedYuv::kUYVY, src, kColours[3]);
  PutPair(PackedYuv::kUYVY, src + 4, kColours[5]);
  uint8_t dst[12];
  ConvertPicture(PackedYuv::kUYVY, src, 8, 4, 1, dst, {3, 12, false});
  ExpectNear(dst + 3, kColours[3]);
  ExpectNear(dst + 6, kColours[5]);
}

}  // namespace
