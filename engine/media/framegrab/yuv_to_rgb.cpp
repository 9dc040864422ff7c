#include "yuv_to_rgb.h"

namespace kiv {

namespace {

// Byte positions of Y0, U, Y1, V inside one group.
struct GroupLayout {
  int y0, u, y1, v;
};
constexpr GroupLayout kYuy2 = {0, 1, 2, 3};
constexpr GroupLayout kUyvy = {1, 0, 3, 2};

uint8_t Clamp(int32_t x) { return static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x); }

void Convert(const GroupLayout& g, const uint8_t* src, uint8_t* dst, int32_t width, int32_t height) {
  const int64_t row_bytes = int64_t{width} * 2;
  const int64_t total = row_bytes * height;
  const int64_t dst_row = int64_t{width} * 3;
  uint8_t* out = dst + (int64_t{height} - 1) * dst_row;
  for (int64_t i = 0; i + 4 <= total; i += 4) {
    if (i > 0 && i % row_bytes == 0) out -= 2 * dst_row;  // start of the row below in the picture
    const uint8_t* group = src + i;
    int32_t u = group[g.u] - 128;
    int32_t v = group[g.v] - 128;
    int32_t u2 = u, v2 = v;
    if (i + 4 < total) {
      const uint8_t* next = group + 4;
      u2 = (u + (next[g.u] - 128)) / 2;
      v2 = (v + (next[g.v] - 128)) / 2;
    }
    YuvPixelToBgr(group[g.y0], u, v, out);
    YuvPixelToBgr(group[g.y1], u2, v2, out + 3);
    out += 6;
  }
}

}  // namespace

void YuvPixelToBgr(int32_t y, int32_t u, int32_t v, uint8_t* bgr) {
  // >> on a negative value shifts in sign bits (rounds toward minus infinity).
  int32_t r = y + ((45931 * v - 30 * u) >> 15);
  int32_t g = y + ((-11258 * u - 23378 * v) >> 15);
  int32_t b = y + (((645 * u - v) * 90) >> 15);
  bgr[0] = Clamp(b);
  bgr[1] = Clamp(g);
  bgr[2] = Clamp(r);
}

void Yuy2ToRgb24(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height) {
  Convert(kYuy2, source, destination, width, height);
}

void UyvyToRgb24(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height) {
  Convert(kUyvy, source, destination, width, height);
}

}  // namespace kiv
