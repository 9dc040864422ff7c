#include "app/components/frame_convert.h"

#include <algorithm>

namespace kiv::app {
namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void WritePixel(uint8_t* d, int y, int u, int v) {
  d[0] = Clamp(y + ((58050 * u - 90 * v) >> 15));
  d[1] = Clamp(y + ((-11258 * u - 23378 * v) >> 15));
  d[2] = Clamp(y + ((45931 * v - 30 * u) >> 15));
}

// Byte positions of Y0, U, Y1, V in a pair.
struct Order {
  int y0, u, y1, v;
};

std::vector<uint8_t> Convert(const uint8_t* src, size_t size, int w, int h, Order o) {
  if (w <= 0 || h <= 0 || w % 2 || !src || size < size_t(w) * h * 2) return {};
  std::vector<uint8_t> image = PrepareBmpImage(w, h);
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  const size_t pairs = size_t(w) * h / 2, pairs_per_row = size_t(w) / 2;
  for (size_t p = 0; p < pairs; ++p) {
    const uint8_t* s = src + p * 4;
    const int u = s[o.u] - 128, v = s[o.v] - 128;
    int u2 = u, v2 = v;
    if (p + 1 < pairs) {
      u2 = (u + (s[4 + o.u] - 128)) / 2;
      v2 = (v + (s[4 + o.v] - 128)) / 2;
    }
    const size_t row = p / pairs_per_row, col = p % pairs_per_row;
    uint8_t* d = image.data() + kBmpHeaderSize + (size_t(h) - 1 - row) * stride + col * 6;
    WritePixel(d, s[o.y0], u, v);
    WritePixel(d + 3, s[o.y1], u2, v2);
  }
  return image;
}

}  // namespace

std::vector<uint8_t> PrepareBmpImage(int w, int h) {
  const uint32_t stride = (uint32_t(w) * 3 + 3) & ~uint32_t(3);
  const uint32_t pixels = stride * uint32_t(h);
  std::vector<uint8_t> b(kBmpHeaderSize + pixels, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, kBmpHeaderSize + pixels);
  Put32(b, 10, kBmpHeaderSize);
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(w));
  Put32(b, 22, uint32_t(h));
  b[26] = 1;
  b[28] = 24;
  Put32(b, 34, pixels);
  return b;
}

std::vector<uint8_t> ConvertYuy2ToBmp(const uint8_t* source, size_t size, int width, int height) {
  return Convert(source, size, width, height, {0, 1, 2, 3});
}

std::vector<uint8_t> ConvertUyvyToBmp(const uint8_t* source, size_t size, int width, int height) {
  return Convert(source, size, width, height, {1, 0, 3, 2});
}

}  // namespace kiv::app
