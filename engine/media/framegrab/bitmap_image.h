// One decoded video frame turned into the complete image of a 24-bit ".bmp"
// file, scaled down to a target size. Portable: the graph's sample and its
// format come in as plain values.
//
// The file image: BITMAPFILEHEADER (14 bytes) and BITMAPINFOHEADER (40 bytes)
// with width w, height h (positive: bottom-up), 1 plane, 24 bits, BI_RGB,
// image size w x h x 3 and zero resolution and colour fields, then the pixels,
// rows from the bottom up, blue green red, 3 x w bytes a row without padding.
#ifndef KIV_ENGINE_MEDIA_FRAMEGRAB_BITMAP_IMAGE_H
#define KIV_ENGINE_MEDIA_FRAMEGRAB_BITMAP_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include "kivtypes.h"

namespace kiv {

struct FrameSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The frame as the connected media type describes it.
struct FrameLayout {
  bool video_info = false;  // format type FORMAT_VideoInfo
  int32_t width = 0;        // biWidth
  int32_t height = 0;       // biHeight
  uint32_t compression = 0; // biCompression: 0 (BI_RGB), 'YUY2' or 'UYVY'
  uint16_t bit_count = 0;   // biBitCount
};

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kFourccYuy2 = 0x32595559;
constexpr uint32_t kFourccUyvy = 0x59565955;
constexpr size_t kBmpHeadersSize = 54;

// 54 + w x h x 3.
size_t BmpFileSize(const FrameSize& target);

// Checks a sample against its layout and settles the target:
//   E_FAIL       not FORMAT_VideoInfo, an empty sample, a frame size of 0 or
//                less, RGB of another bit count than 24, another compression,
//                or a sample shorter than its frame;
//   E_INVALIDARG a target value below 0, or a target larger than the frame
//                in either direction (no enlargement);
//   S_OK         *target is the size to write (the frame's own size when a
//                target value was 0).
HRESULT PlanBitmap(const FrameLayout& layout, size_t sample_size, FrameSize* target);

// Writes the file image of a planned sample into out (BmpFileSize(target)
// bytes). YUY2 and UYVY are converted first (yuv_to_rgb.h). Each target row
// samples one source row (row r x yStep, counted from the bottom) and each
// target pixel averages xStep source pixels of it, xStep = W / w and
// yStep = H / h; the remainder is dropped. False when the conversion buffer
// cannot be had (out is then untouched).
bool WriteBitmapImage(const FrameLayout& layout, const uint8_t* sample, const FrameSize& target, uint8_t* out);

}  // namespace kiv

#endif
