/*
 * Turns one captured video frame into a 24-bit BMP image in memory. PlanBitmap comes first: it
 * checks the frame's layout and sample size and settles the target size. BmpFileSize then gives
 * the buffer size for that target, and WriteBitmapImage fills the buffer without repeating any
 * check, so it must get the same layout and the planned target. YUY2 and UYVY frames pass through
 * a temporary RGB buffer, while RGB frames are read in place.
 */
#include "bitmap_image.h"

#include <string.h>

#include <new>
#include <vector>

#include "yuv_to_rgb.h"

namespace kiv {

namespace {

constexpr uint16_t kBmpFileType = 0x4D42;  // "BM"
constexpr uint32_t kInfoHeaderSize = 40;

// Writes byte by byte, lowest first, so the result is little-endian and the destination needs no
// alignment.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes of one row of a bottom-up RGB24 DIB sample: rows are padded to four.
size_t RgbStride(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// RGB rows count with their padding, the two YUV formats with 2 bytes a pixel. At width 5, an RGB
// row needs 16 bytes (15 rounded up) and a YUV row 10.
size_t SampleBytesNeeded(const FrameLayout& l) {
  size_t rows = static_cast<size_t>(l.height);
  if (l.compression == kCompressionRgb) return RgbStride(l.width) * rows;
  return static_cast<size_t>(l.width) * 2 * rows;
}

void WriteHeaders(const FrameSize& t, uint8_t* out) {
  const uint32_t image = static_cast<uint32_t>(t.width) * static_cast<uint32_t>(t.height) * 3;
  // Clears the header fields that are not set below, such as the compression, where 0 means
  // uncompressed.
  memset(out, 0, kBmpHeadersSize);
  Put16(out + 0, kBmpFileType);
  Put32(out + 2, static_cast<uint32_t>(kBmpHeadersSize) + image);
  Put32(out + 10, static_cast<uint32_t>(kBmpHeadersSize));
  Put32(out + 14, kInfoHeaderSize);
  Put32(out + 18, static_cast<uint32_t>(t.width));
  // A positive height declares the rows bottom-up, the order in which Scale receives and writes
  // them.
  Put32(out + 22, static_cast<uint32_t>(t.height));
  Put16(out + 26, 1);
  Put16(out + 28, 24);
  Put32(out + 34, image);
}

// Source rows bottom-up, stride bytes apart, 3 bytes a pixel.
void Scale(const uint8_t* src, size_t stride, const FrameSize& frame, const FrameSize& t, uint8_t* out) {
  if (frame.width == t.width && frame.height == t.height) {
    for (int32_t r = 0; r < t.height; ++r)
      memcpy(out + static_cast<size_t>(r) * t.width * 3, src + r * stride, static_cast<size_t>(t.width) * 3);
    return;
  }
  // Both steps are at least 1 because PlanBitmap refuses a target larger than the frame. Rounding
  // down keeps every read inside the source: from 640 to 320 the step is 2, and the last target
  // pixel reads columns 638 and 639.
  const int32_t x_step = frame.width / t.width;
  const int32_t y_step = frame.height / t.height;
  for (int32_t r = 0; r < t.height; ++r) {
    const uint8_t* row = src + static_cast<size_t>(r) * y_step * stride;
    uint8_t* to = out + static_cast<size_t>(r) * t.width * 3;
    for (int32_t k = 0; k < t.width; ++k) {
      const uint8_t* px = row + static_cast<size_t>(k) * x_step * 3;
      uint32_t sum[3] = {0, 0, 0};
      for (int32_t i = 0; i < x_step; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += px[i * 3 + c];
      // Averages the x_step neighbours within a single row, channel by channel; the sums are
      // 32-bit because a byte would overflow. Values 10 and 21 give 31 / 2 = 15.
      for (int c = 0; c < 3; ++c) to[k * 3 + c] = static_cast<uint8_t>(sum[c] / static_cast<uint32_t>(x_step));
    }
  }
}

}  // namespace

size_t BmpFileSize(const FrameSize& t) {
  return kBmpHeadersSize + static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 3;
}

// On input, a target with a zero in either dimension asks for the frame's own size, so 320 by 0
// does not scale. Frame problems give E_FAIL and are tested before target problems, which give
// E_INVALIDARG.
HRESULT PlanBitmap(const FrameLayout& layout, size_t sample_size, FrameSize* target) {
  if (!layout.video_info || sample_size == 0) return E_FAIL;
  // Must precede SampleBytesNeeded, which converts both values to size_t, where a negative one
  // would become huge.
  if (layout.width <= 0 || layout.height <= 0) return E_FAIL;
  switch (layout.compression) {
    case kCompressionRgb:
      if (layout.bit_count != 24) return E_FAIL;
      break;
    case kFourccYuy2:
    case kFourccUyvy:
      break;
    default:
      return E_FAIL;
  }
  if (sample_size < SampleBytesNeeded(layout)) return E_FAIL;
  if (target->width < 0 || target->height < 0) return E_INVALIDARG;
  if (target->width != 0 && target->height != 0) {
    if (layout.width < target->width || layout.height < target->height) return E_INVALIDARG;
  } else {
    target->width = layout.width;
    target->height = layout.height;
  }
  return S_OK;
}

bool WriteBitmapImage(const FrameLayout& layout, const uint8_t* sample, const FrameSize& target, uint8_t* out) {
  const FrameSize frame{layout.width, layout.height};
  std::vector<uint8_t> rgb;
  const uint8_t* pixels = sample;
  size_t stride = RgbStride(layout.width);
  if (layout.compression != kCompressionRgb) {
    try {
      // The only step that can make this function return false. It runs before anything is
      // written, so out is untouched in that case.
      rgb.resize(static_cast<size_t>(layout.width) * layout.height * 3);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (layout.compression == kFourccYuy2)
      Yuy2ToRgb24(sample, rgb.data(), layout.width, layout.height);
    else
      UyvyToRgb24(sample, rgb.data(), layout.width, layout.height);
    pixels = rgb.data();
    // The converted rows lie directly one after another, unlike the padded rows of an RGB sample.
    stride = static_cast<size_t>(layout.width) * 3;
  }
  WriteHeaders(target, out);
  Scale(pixels, stride, frame, target, out + kBmpHeadersSize);
  return true;
}

}  // namespace kiv
