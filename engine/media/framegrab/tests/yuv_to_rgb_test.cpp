// The fixed-point YUY2 / UYVY conversion: single pixels from worked values,
// the chroma of the second pixel, the bottom-up row order, and UYVY as the
// same conversion with its own byte order.
#include <gtest/gtest.h>

#include <vector>

#include "yuv_to_rgb.h"

namespace kiv {
namespace {

struct Bgr {
  int b, g, r;
  bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};
std::ostream& operator<<(std::ostream& os, const Bgr& p) { return os << p.b << "," << p.g << "," << p.r; }

Bgr PixelOf(int y, int u, int v) {
  uint8_t out[3];
  YuvPixelToBgr(y, u - 128, v - 128, out);
  return {out[0], out[1], out[2]};
}

TEST(YuvToRgb, PixelsFromWorkedValues) {
  struct Case {
    const char* label;
    int y, u, v;
    Bgr expected;
  } cases[] = {
      {"grey", 128, 128, 128, {128, 128, 128}},
      // R = 255 + 178 clamps; G = 255 + (-2969006 >> 15) = 255 - 91; B = 255 + (-11430 >> 15) = 254.
      {"red clamps, shifts round down", 255, 128, 255, {254, 164, 255}},
      {"black stays black", 0, 128, 128, {0, 0, 0}},
      // u = v = -128: R = 16 - 180 and B = 16 - 227 clamp at 0; G = 16 + 135.
      {"low red and blue clamp at 0", 16, 0, 0, {0, 151, 0}},
      // u = 112, v = -18: B = 41 + 198, G = 41 - 26, R = 41 - 26.
      {"blue", 41, 240, 110, {239, 15, 15}},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelOf(c.y, c.u, c.v), c.expected) << c.label;
}

// A 4 x 2 frame: two groups a row, every byte chosen so the pixels differ.
const uint8_t kYuy2Frame[] = {
    // row 0: Y0 U Y1 V | Y0 U Y1 V
    100, 90, 110, 200, 120, 130, 140, 60,
    // row 1
    50, 240, 60, 16, 200, 16, 210, 240,
};

Bgr At(const std::vector<uint8_t>& rgb, int width, int row_in_memory, int x) {
  const uint8_t* p = rgb.data() + (row_in_memory * width + x) * 3;
  return {p[0], p[1], p[2]};
}

TEST(YuvToRgb, Yuy2RowsGoBottomUpAndTheSecondPixelAveragesChroma) {
  std::vector<uint8_t> rgb(4 * 2 * 3, 0xEE);
  Yuy2ToRgb24(kYuy2Frame, rgb.data(), 4, 2);
  // Source row 0 is destination row 1 in memory.
  EXPECT_EQ(At(rgb, 4, 1, 0), PixelOf(100, 90, 200));
  // u' = (-38 + 2) / 2 = -18, v' = (72 + -68) / 2 = 2 (truncating).
  EXPECT_EQ(At(rgb, 4, 1, 1), PixelOf(110, 128 - 18, 128 + 2));
  EXPECT_EQ(At(rgb, 4, 1, 2), PixelOf(120, 130, 60));
  // The end of a row averages with the next row's first group: u' = (2 + 112) / 2, v' = (-68 + -112) / 2.
  EXPECT_EQ(At(rgb, 4, 1, 3), PixelOf(140, 128 + 57, 128 - 90));
  EXPECT_EQ(At(rgb, 4, 0, 0), PixelOf(50, 240, 16));
  EXPECT_EQ(At(rgb, 4, 0, 1), PixelOf(60, 128 + (112 - 112) / 2, 128 + (-112 + 112) / 2));
  EXPECT_EQ(At(rgb, 4, 0, 2), PixelOf(200, 16, 240));
  // The frame's last group has no next group: its own chroma.
  EXPECT_EQ(At(rgb, 4, 0, 3), PixelOf(210, 16, 240));
}

TEST(YuvToRgb, UyvyIsTheSameConversionInItsByteOrder) {
  std::vector<uint8_t> uyvy(sizeof kYuy2Frame);
  for (size_t i = 0; i < sizeof kYuy2Frame; i += 4) {
    uyvy[i] = kYuy2Frame[i + 1];
    uyvy[i + 1] = kYuy2Frame[i];
    uyvy[i + 2] = kYuy2Frame[i + 3];
    uyvy[i + 3] = kYuy2Frame[i + 2];
  }
  std::vector<uint8_t> a(4 * 2 * 3), b(4 * 2 * 3);
  Yuy2ToRgb24(kYuy2Frame, a.data(), 4, 2);
  UyvyToRgb24(uyvy.data(), b.data(), 4, 2);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace kiv
