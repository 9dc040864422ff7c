// Packed 4:2:2 pictures (YUY2, UYVY) to RGB for a video renderer. Portable.
//
// Colours are those of ITU-R BT.601 in studio range: luma 16..235 and
// chroma 16..240 map to 0..255 per channel (values outside are clamped).
// Both pixels of a 4:2:2 pair use the pair's chroma.
//
// Layouts:
//   source: rows from the top of the picture down, source_stride bytes
//           apart, two pixels in four bytes (YUY2: Y0 U Y1 V; UYVY: U Y0 V Y1);
//   destination: blue, green, red (and a fourth byte set to 0 for RGB32),
//           destination_stride bytes from one row of memory to the next;
//           bottom_up puts the picture's last row first (a plain DIB).
// width is even and at least 2, height at least 1; strides are at least a
// row's bytes. Nothing is checked here: the filter checks the media types.
#ifndef KIV_COLORCONV_COLOUR_CONVERT_H
#define KIV_COLORCONV_COLOUR_CONVERT_H

#include <stddef.h>
#include <stdint.h>

namespace kiv::csc {

enum class PackedYuv { kYUY2, kUYVY };

struct RgbLayout {
  int bytes_per_pixel;  // 3 (RGB24) or 4 (RGB32)
  ptrdiff_t stride;     // bytes from one row in memory to the next
  bool bottom_up;
};

void ConvertPicture(PackedYuv format, const uint8_t* source, ptrdiff_t source_stride, int width, int height,
                    uint8_t* destination, const RgbLayout& layout);

// The stride of an uncompressed DIB row: width pixels rounded up to 4 bytes.
inline ptrdiff_t DibStride(int width, int bytes_per_pixel) {
  return (ptrdiff_t(width) * bytes_per_pixel + 3) & ~ptrdiff_t(3);
}

}  // namespace kiv::csc

#endif
