/*
 * Describes a picture as planes and runs one vertical filter over each of them. A caller sizes its
 * buffers with PictureBytes, has PicturePlanes fill the descriptors, then calls DeinterlacePlane
 * on the first PlaneCount of them. PictureBytes and PicturePlanes must agree on padding and
 * offsets, or the filter would run past the buffers.
 */
#include "deinterlace.h"

#include <string.h>

namespace kiv::deint {

void DeinterlacePlane(const Plane& p, Mode mode, bool keep_bottom) {
  const int n = p.row_bytes;
  auto src = [&](int y) { return p.src + ptrdiff_t(y) * p.stride; };
  auto dst = [&](int y) { return p.dst + ptrdiff_t(y) * p.stride; };
  if (mode == Mode::kWeave || p.rows < 2) {
    for (int y = 0; y < p.rows; ++y) memcpy(dst(y), src(y), size_t(n));
    return;
  }
  if (mode == Mode::kBlend) {
    for (int y = 0; y < p.rows; ++y) {
      // At the first and last line the missing neighbour is replaced by the opposite one, so the
      // weights still add up to 4. This needs two rows, which the early return ensures.
      const uint8_t* a = src(y > 0 ? y - 1 : y + 1);
      const uint8_t* b = src(y);
      const uint8_t* c = src(y + 1 < p.rows ? y + 1 : y - 1);
      uint8_t* o = dst(y);
      // The 2 rounds to nearest: a line of 200 between lines of 40 gives (40 + 400 + 40 + 2) >> 2
      // = 120.
      for (int x = 0; x < n; ++x) o[x] = uint8_t((a[x] + 2 * b[x] + c[x] + 2) >> 2);
    }
    return;
  }
  const int kept = keep_bottom ? 1 : 0;
  for (int y = 0; y < p.rows; ++y) {
    if ((y & 1) == kept) {
      memcpy(dst(y), src(y), size_t(n));
      continue;
    }
    const int above = y - 1, below = y + 1;
    const bool has_above = above >= 0, has_below = below < p.rows;
    uint8_t* o = dst(y);
    if (has_above && has_below) {
      const uint8_t* a = src(above);
      const uint8_t* c = src(below);
      for (int x = 0; x < n; ++x) o[x] = uint8_t((a[x] + c[x] + 1) >> 1);
    } else {
      // An edge line copies its only kept neighbour: of six rows with the even ones kept, row 5
      // repeats row 4.
      memcpy(o, src(has_above ? above : below), size_t(n));
    }
  }
}

int PlaneCount(Format f) { return f == Format::kYV12 || f == Format::kI420 ? 3 : 1; }

size_t PictureBytes(Format f, int width, int height) {
  switch (f) {
    case Format::kYUY2:
    case Format::kUYVY: return size_t(width) * 2 * height;
    case Format::kYV12:
    case Format::kI420: return size_t(width) * height * 3 / 2;
    case Format::kRGB24: return size_t((width * 3 + 3) & ~3) * height;
    case Format::kRGB32: return size_t(width) * 4 * height;
  }
  return 0;
}

bool PicturePlanes(Format f, int width, int height, const uint8_t* src, uint8_t* dst, Plane planes[3]) {
  if (width <= 0 || height <= 0) return false;
  switch (f) {
    case Format::kYUY2:
    case Format::kUYVY:
      planes[0] = {src, dst, width * 2, height, ptrdiff_t(width) * 2};
      return true;
    case Format::kRGB24: {
      // Rounds up to a multiple of 4: 15 pixels are 45 bytes in a 48-byte line. Padding in dst
      // stays unwritten.
      const int stride = (width * 3 + 3) & ~3;
      planes[0] = {src, dst, width * 3, height, stride};
      return true;
    }
    case Format::kRGB32:
      planes[0] = {src, dst, width * 4, height, ptrdiff_t(width) * 4};
      return true;
    case Format::kYV12:
    case Format::kI420: {
      if (width % 2 || height % 2) return false;
      // For 32 x 16, luma is 512 and chroma 128, so the planes start at 0, 512 and 640.
      const size_t luma = size_t(width) * height, chroma = luma / 4;
      planes[0] = {src, dst, width, height, width};
      planes[1] = {src + luma, dst + luma, width / 2, height / 2, width / 2};
      planes[2] = {src + luma + chroma, dst + luma + chroma, width / 2, height / 2, width / 2};
      return true;
    }
  }
  return false;
}

}  // namespace kiv::deint
