// The ".bmp" file image: the checks on a sample, the headers, and the
// down-scaling (row sampling, averaging along rows).
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "bitmap_image.h"

namespace kiv {
namespace {

// The top byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int. The lower three bytes fit.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

FrameLayout Rgb(int w, int h) { return {true, w, h, kCompressionRgb, 24}; }

// Each row gives a layout, a sample size and a requested target, with the expected result and the
// target afterwards. Refused rows expect the target to come back unchanged. A request of {48, 0}
// settles to the full 720 x 576, so a single 0 discards the other value as well.
TEST(BitmapImage, PlanChecksTheSampleAndSettlesTheTarget) {
  const size_t pal = 720 * 576 * 3;
  struct Case {
    const char* label;
    FrameLayout layout;
    size_t size;
    FrameSize target;
    HRESULT hr;
    FrameSize settled;
  } cases[] = {
      {"own size", Rgb(720, 576), pal, {0, 0}, S_OK, {720, 576}},
      {"one value 0 takes the frame's size", Rgb(720, 576), pal, {48, 0}, S_OK, {720, 576}},
      {"thumbnail", Rgb(720, 576), pal, {48, 40}, S_OK, {48, 40}},
      {"no enlargement", Rgb(720, 576), pal, {800, 600}, E_INVALIDARG, {800, 600}},
      {"taller only", Rgb(720, 576), pal, {48, 600}, E_INVALIDARG, {48, 600}},
      {"negative target", Rgb(720, 576), pal, {-48, 40}, E_INVALIDARG, {-48, 40}},
      {"not VideoInfo", {false, 720, 576, 0, 24}, pal, {0, 0}, E_FAIL, {0, 0}},
      {"empty sample", Rgb(720, 576), 0, {0, 0}, E_FAIL, {0, 0}},
      {"short RGB sample", Rgb(720, 576), pal - 1, {0, 0}, E_FAIL, {0, 0}},
      {"short YUY2 sample", {true, 720, 576, kFourccYuy2, 16}, 720 * 576 * 2 - 4, {0, 0}, E_FAIL, {0, 0}},
      {"full YUY2 sample", {true, 720, 576, kFourccYuy2, 16}, 720 * 576 * 2, {0, 0}, S_OK, {720, 576}},
      {"UYVY", {true, 352, 288, kFourccUyvy, 16}, 352 * 288 * 2, {48, 40}, S_OK, {48, 40}},
      {"RGB of 32 bits", {true, 720, 576, kCompressionRgb, 32}, pal * 2, {0, 0}, E_FAIL, {0, 0}},
      {"other compression", {true, 720, 576, 0x30323449, 12}, pal, {0, 0}, E_FAIL, {0, 0}},
      {"zero width", Rgb(0, 576), pal, {0, 0}, E_FAIL, {0, 0}},
      {"negative height", Rgb(720, -576), pal, {0, 0}, E_FAIL, {0, 0}},
      // A DIB row of 3 x 5 bytes is padded to 16.
      {"padded rows", Rgb(5, 2), 30, {0, 0}, E_FAIL, {0, 0}},
      {"padded rows complete", Rgb(5, 2), 32, {0, 0}, S_OK, {5, 2}},
  };
  for (const Case& c : cases) {
    // PlanBitmap writes through its pointer, so it gets a copy and the table keeps the request.
    FrameSize t = c.target;
    EXPECT_EQ(PlanBitmap(c.layout, c.size, &t), c.hr) << c.label;
    EXPECT_EQ(t.width, c.settled.width) << c.label;
    EXPECT_EQ(t.height, c.settled.height) << c.label;
  }
}

// At full size both steps are 1, so the pixel block must equal the sample byte for byte. The
// expected file size is 54 + 720 x 576 x 3 = 1244214.
TEST(BitmapImage, HeadersOfAFullSizeImage) {
  FrameSize t{720, 576};
  EXPECT_EQ(BmpFileSize(t), 1244214u);
  std::vector<uint8_t> sample(720 * 576 * 3);
  // Neighbouring bytes differ by 7, so swapped channels show. A row is 2160 bytes and 2160 x 7
  // leaves 16 modulo 256, so adjacent rows differ too, and a picture written upside down would
  // fail the comparison.
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = uint8_t(i * 7);
  // The non-zero fill proves that the zero header fields are really written and not just left over
  // from the allocation.
  std::vector<uint8_t> file(BmpFileSize(t), 0xAB);
  ASSERT_TRUE(WriteBitmapImage(Rgb(720, 576), sample.data(), t, file.data()));
  // The bytes "BM" read as a little-endian number.
  EXPECT_EQ(Get16(file, 0), 0x4D42);
  EXPECT_EQ(Get32(file, 2), 1244214u);
  EXPECT_EQ(Get32(file, 6), 0u);
  EXPECT_EQ(Get32(file, 10), 54u);
  EXPECT_EQ(Get32(file, 14), 40u);
  EXPECT_EQ(Get32(file, 18), 720u);
  EXPECT_EQ(Get32(file, 22), 576u);
  EXPECT_EQ(Get16(file, 26), 1);
  EXPECT_EQ(Get16(file, 28), 24);
  EXPECT_EQ(Get32(file, 30), 0u);
  EXPECT_EQ(Get32(file, 34), 720u * 576 * 3);
  // Bytes 38 to 53 are the two resolution and two colour fields, four bytes each.
  for (size_t i = 38; i < 54; ++i) EXPECT_EQ(file[i], 0) << i;
  EXPECT_EQ(0, memcmp(file.data() + 54, sample.data(), sample.size()));
}

// A frame whose pixel (x, row) holds x in blue, row in green and x + row in
// red (low bytes), rows bottom-up as in memory.
std::vector<uint8_t> Ramp(int w, int h) {
  // Rows are packed without padding, which matches a DIB only when 3 x w is a multiple of 4, as it
  // is for the widths used below.
  std::vector<uint8_t> s(size_t(w) * h * 3);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &s[(size_t(r) * w + x) * 3];
      p[0] = uint8_t(x), p[1] = uint8_t(r), p[2] = uint8_t(x + r);
    }
  return s;
}

// The steps are whole divisions by the 48 x 40 target: 720 / 48 = 15 and 576 / 40 = 14. The
// remainder is never read, so the last row sampled from the 576 is 39 x 14 = 546.
TEST(BitmapImage, ScalingSamplesRowsAndAveragesAlongThem) {
  struct Case {
    int w, h;
    int x_step, y_step;
  } cases[] = {{720, 576, 15, 14}, {352, 288, 7, 7}, {176, 144, 3, 3}};
  for (const Case& c : cases) {
    std::vector<uint8_t> sample = Ramp(c.w, c.h);
    FrameSize t{48, 40};
    std::vector<uint8_t> file(BmpFileSize(t));
    ASSERT_TRUE(WriteBitmapImage(Rgb(c.w, c.h), sample.data(), t, file.data()));
    for (int r = 0; r < 40; ++r)
      for (int k = 0; k < 48; ++k) {
        const uint8_t* p = &file[54 + (size_t(r) * 48 + k) * 3];
        int src_row = r * c.y_step;
        // Blue averages x over k*step .. k*step+step-1 (all below 256 here).
        int sum_b = 0, sum_r = 0;
        // Each value is cut to its low byte before it is summed, as in the stored pixels. At width
        // 720, pixel 17 covers x = 255 to 269, whose bytes are 255 and 0 to 13: the sum is 346,
        // and 346 / 15 gives 23.
        for (int i = 0; i < c.x_step; ++i) {
          int x = k * c.x_step + i;
          sum_b += uint8_t(x);
          sum_r += uint8_t(x + src_row);
        }
        ASSERT_EQ(p[0], sum_b / c.x_step) << c.w << " row " << r << " px " << k;
        // Green is constant along a row, so it shows which source row was taken: a blend of
        // several rows would give another value. Row 546 is stored as 546 - 512 = 34.
        ASSERT_EQ(p[1], uint8_t(src_row)) << c.w << " row " << r << " px " << k;
        ASSERT_EQ(p[2], sum_r / c.x_step) << c.w << " row " << r << " px " << k;
      }
  }
}

TEST(BitmapImage, Yuy2IsConvertedBeforeScaling) {
  // A grey 4 x 2 YUY2 frame at full size: every pixel 128, 128, 128.
  std::vector<uint8_t> yuy2(4 * 2 * 2, 128);
  // The target equals the frame, so scaling changes nothing and the check sees the conversion
  // alone. Chroma 128 counts as zero, which leaves the luma in all three channels.
  FrameSize t{4, 2};
  std::vector<uint8_t> file(BmpFileSize(t));
  ASSERT_TRUE(WriteBitmapImage({true, 4, 2, kFourccYuy2, 16}, yuy2.data(), t, file.data()));
  for (size_t i = 54; i < file.size(); ++i) EXPECT_EQ(file[i], 128) << i;
}

}  // namespace
}  // namespace kiv
