// Writing decoded 4:2:0 frames into the output formats.
#include <gtest/gtest.h>

#include "picture_out.h"

namespace {

using kiv::decodra::WriteFrame;
using kiv::videodec::Frame;

// A 6x4 frame (stride 8) whose samples tell where they came from.
Frame MakeFrame(bool progressive) {
  Frame f;
  f.width = 6;
  f.height = 4;
  f.stride = 8;
  f.progressive_frame = progressive;
  f.y.resize(8 * 4);
  f.cb.resize(4 * 2);
  f.cr.resize(4 * 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) f.y[y * 8 + x] = uint8_t(y * 40 + x);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      f.cb[y * 4 + x] = uint8_t(100 + y * 10 + x);
      f.cr[y * 4 + x] = uint8_t(200 + y * 10 + x);
    }
  return f;
}

TEST(PictureOut, PackedFormatsPlaceEverySample) {
  struct Case {
    const char* label;
    uint32_t fourcc;
    int y0, u, y1, v;  // byte positions in a 4-byte pixel pair
  } cases[] = {
      {"YUY2", kiv::decodra::kYUY2, 0, 1, 2, 3},
      {"UYVY", kiv::decodra::kUYVY, 1, 0, 3, 2},
  };
  Frame f = MakeFrame(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> out(12 * 4);
    ASSERT_TRUE(WriteFrame(f, c.fourcc, 6, 4, 12, false, out.data(), out.size()));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; x += 2) {
        const uint8_t* p = &out[y * 12 + x * 2];
        EXPECT_EQ(p[c.y0], f.y[y * 8 + x]);
        EXPECT_EQ(p[c.y1], f.y[y * 8 + x + 1]);
        EXPECT_EQ(p[c.u], f.cb[(y / 2) * 4 + x / 2]);
        EXPECT_EQ(p[c.v], f.cr[(y / 2) * 4 + x / 2]);
      }
  }
}

TEST(PictureOut, Yv12PutsVBeforeU) {
  Frame f = MakeFrame(true);
  std::vector<uint8_t> out(6 * 4 * 3 / 2);
  ASSERT_TRUE(WriteFrame(f, kiv::decodra::kYV12, 6, 4, 6, false, out.data(), out.size()));
  EXPECT_EQ(out[6 * 1 + 5], f.y[8 + 5]);
  const uint8_t* v = out.data() + 24;
  const uint8_t* u = v + 6;
  EXPECT_EQ(v[3 + 2], f.cr[4 + 2]);
  EXPECT_EQ(u[3 + 2], f.cb[4 + 2]);
}

// RGB24: bottom row first, blue-green-red, rows padded to 4 bytes; black,
// white and the primaries of studio-range YCbCr come out full range.
TEST(PictureOut, Rgb24IsBottomUpBgr) {
  struct Case {
    const char* label;
    uint8_t y, cb, cr;
    int b, g, r;
  } cases[] = {
      {"black", 16, 128, 128, 0, 0, 0},      {"white", 235, 128, 128, 255, 255, 255},
      {"red", 81, 90, 240, 0, 0, 255},       {"green", 145, 54, 34, 0, 255, 0},
      {"blue", 41, 240, 110, 255, 0, 0},     {"below black clamps", 0, 128, 128, 0, 0, 0},
  };
  const size_t row = kiv::decodra::RgbRowBytes(6);
  ASSERT_EQ(row, 20u);
  EXPECT_EQ(kiv::decodra::ImageSize(kiv::decodra::kRGB24, 6, 4), 80u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Frame f = MakeFrame(true);
    // The colour in the top-left 2x2 block only; the rest stays as made.
    f.y[0] = f.y[1] = f.y[8] = f.y[9] = c.y;
    f.cb[0] = c.cb;
    f.cr[0] = c.cr;
    std::vector<uint8_t> out(row * 4, 0xEE);
    ASSERT_TRUE(WriteFrame(f, kiv::decodra::kRGB24, 6, 4, int(row), false, out.data(), out.size()));
    for (int line : {3, 2}) {  // the top two rows are the last two in memory
      const uint8_t* p = &out[line * row];
      EXPECT_NEAR(p[0], c.b, 2);
      EXPECT_NEAR(p[1], c.g, 2);
      EXPECT_NEAR(p[2], c.r, 2);
    }
    EXPECT_EQ(out[3 * row + 18], 0) << "padding is cleared";
  }
  std::vector<uint8_t> small(row * 4 - 1);
  EXPECT_FALSE(WriteFrame(MakeFrame(true), kiv::decodra::kRGB24, 6, 4, int(row), false, small.data(), small.size()));
}

TEST(PictureOut, DeinterlaceBlendsOnlyInterlacedFrames) {
  for (bool progressive : {true, false}) {
    SCOPED_TRACE(progressive ? "progressive" : "interlaced");
    Frame f = MakeFrame(progressive);
    std::vector<uint8_t> out(12 * 4);
    ASSERT_TRUE(WriteFrame(f, kiv::decodra::kYUY2, 6, 4, 12, true, out.data(), out.size()));
    // Row 1, column 0: neighbours 0 and 80, itself 40 -> 40 either way; column
    // 2 of row 0 (edge: the row above is itself) shows no change either; a
    // comb pattern shows the blend.
    f.y[1 * 8 + 0] = 255;
    ASSERT_TRUE(WriteFrame(f, kiv::decodra::kYUY2, 6, 4, 12, true, out.data(), out.size()));
    int expect = progressive ? 255 : (0 + 2 * 255 + 80 + 2) / 4;
    EXPECT_EQ(out[12 * 1 + 0], expect);
  }
}

TEST(PictureOut, RefusesWhatDoesNotFit) {
  Frame f = MakeFrame(true);
  std::vector<uint8_t> out(12 * 4);
  EXPECT_FALSE(WriteFrame(f, kiv::decodra::kYUY2, 6, 4, 12, false, out.data(), out.size() - 1));
  EXPECT_FALSE(WriteFrame(f, kiv::decodra::kYUY2, 6, 4, 10, false, out.data(), out.size()));
  EXPECT_FALSE(WriteFrame(f, 0x34363248, 6, 4, 12, false, out.data(), out.size()));
  EXPECT_EQ(kiv::decodra::ImageSize(kiv::decodra::kYV12, 6, 3), 0u);
  EXPECT_EQ(kiv::decodra::ImageSize(kiv::decodra::kYUY2, 6, 4), 48u);
}

TEST(PictureOut, WritesOnlyWhatThePlanesHold) {
  // Frames that say a larger size than their planes cover (the fuzzer's
  // find: a size change the decoder did not follow): the rows and columns
  // that exist are written, the rest stays blank, nothing is read past the
  // planes (the host build runs this under AddressSanitizer).
  const struct {
    const char* label;
    int width, height;
  } cases[] = {{"taller", 6, 10}, {"wider than the stride", 12, 4}, {"both", 16, 16}};
  for (const auto& c : cases) {
    for (bool blend : {false, true}) {
      Frame f = MakeFrame(false);
      f.width = c.width;
      f.height = c.height;
      std::vector<uint8_t> out(size_t(16) * 2 * 16, 0xAA);
      ASSERT_TRUE(WriteFrame(f, kiv::decodra::kYUY2, 16, 16, 32, blend, out.data(), out.size())) << c.label;
      EXPECT_EQ(out[0], blend ? uint8_t((0 + 2 * 0 + 40 + 2) >> 2) : 0) << c.label;  // row 0, first sample
      EXPECT_EQ(out[size_t(4) * 32], 0) << c.label << ": row 4 does not exist and stays blank";
      std::vector<uint8_t> yv12(size_t(16) * 16 * 3 / 2);
      EXPECT_TRUE(WriteFrame(f, kiv::decodra::kYV12, 16, 16, 16, blend, yv12.data(), yv12.size())) << c.label;
    }
  }
}

}  // namespace
