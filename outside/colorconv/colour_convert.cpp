/*
 * Converts a picture row by row and pair by pair with integer arithmetic. ConvertPicture picks the
 * byte layout and the memory row, ConvertRow works out the chroma terms once for two pixels, and
 * Pixel adds them to each luma. No state is kept between calls.
 */
#include "colour_convert.h"

namespace kiv::csc {

namespace {

// Byte positions of Y0, U, Y1, V inside a four-byte pair.
struct PairLayout {
  int y0, u, y1, v;
};
constexpr PairLayout kYuy2 = {0, 1, 2, 3};
constexpr PairLayout kUyvy = {1, 0, 3, 2};

// BT.601 studio range in 16.16 fixed point:
//   R = 1.164 (Y-16) + 1.596 (V-128)
//   G = 1.164 (Y-16) - 0.392 (U-128) - 0.813 (V-128)
//   B = 1.164 (Y-16) + 2.017 (U-128)
constexpr int32_t kY = 76309, kRv = 104597, kGu = 25675, kGv = 53279, kBu = 132201;
// One half in 16.16, so that the shift rounds to nearest: white has 219 * 76309 + 32768 =
// 16744439, which shifts down to 255.
constexpr int32_t kHalf = 1 << 15;

uint8_t Clamp16(int32_t x) {
  x >>= 16;
  return static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x);
}

void Pixel(int32_t y, int32_t r_add, int32_t g_add, int32_t b_add, uint8_t* out) {
  const int32_t luma = (y - 16) * kY + kHalf;
  out[0] = Clamp16(luma + b_add);
  out[1] = Clamp16(luma + g_add);
  out[2] = Clamp16(luma + r_add);
}

void ConvertRow(const PairLayout& p, const uint8_t* src, int width, uint8_t* dst, int bpp) {
  for (int x = 0; x < width; x += 2, src += 4) {
    const int32_t u = src[p.u] - 128, v = src[p.v] - 128;
    const int32_t r_add = kRv * v, g_add = -kGu * u - kGv * v, b_add = kBu * u;
    Pixel(src[p.y0], r_add, g_add, b_add, dst);
    if (bpp == 4) dst[3] = 0;
    dst += bpp;
    Pixel(src[p.y1], r_add, g_add, b_add, dst);
    if (bpp == 4) dst[3] = 0;
    dst += bpp;
  }
}

}  // namespace

void ConvertPicture(PackedYuv format, const uint8_t* source, ptrdiff_t source_stride, int width, int height,
                    uint8_t* destination, const RgbLayout& layout) {
  const PairLayout& p = format == PackedYuv::kYUY2 ? kYuy2 : kUyvy;
  for (int row = 0; row < height; ++row) {
    // With bottom_up and a height of 3, source row 0 goes to memory row 2 and row 2 to memory row
    // 0.
    const int out_row = layout.bottom_up ? height - 1 - row : row;
    ConvertRow(p, source + row * source_stride, width, destination + out_row * layout.stride,
               layout.bytes_per_pixel);
  }
}

}  // namespace kiv::csc
