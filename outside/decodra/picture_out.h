// Writes a decoded 4:2:0 frame into an output buffer of one of the video
// decoder's formats. Portable.
#ifndef KIV_DECODRA_PICTURE_OUT_H
#define KIV_DECODRA_PICTURE_OUT_H

#include <stddef.h>
#include <stdint.h>

#include "decoder.h"

namespace kiv::decodra {

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t kYUY2 = FourCC('Y', 'U', 'Y', '2');
constexpr uint32_t kUYVY = FourCC('U', 'Y', 'V', 'Y');
constexpr uint32_t kYV12 = FourCC('Y', 'V', '1', '2');
// RGB24 has no FourCC (its compression is BI_RGB, 0); the format list names
// it by the first field of its subtype GUID.
constexpr uint32_t kRGB24 = 0xE436EB7D;

struct OutputFormat {
  uint32_t fourcc;
  int bits;        // per pixel
  bool planar;     // 4:2:0 planes (Y, then V, then U for YV12)
  bool rgb;        // 24-bit blue, green, red, bottom row first, rows padded to 4 bytes
};
constexpr int kFormatCount = 4;
// The formats in the order the decoder offers them.
extern const OutputFormat kOutputFormats[kFormatCount];
const OutputFormat* FindFormat(uint32_t fourcc);

// Bytes of one RGB24 row: 3 per pixel, padded to a multiple of 4.
size_t RgbRowBytes(int width);

// Bytes of one width x height image in the format; 0 for an unknown format
// or odd sizes that the format cannot hold.
size_t ImageSize(uint32_t fourcc, int width, int height);

// Writes the top-left width x height of the frame (clipped to the frame)
// into dst, rows of stride bytes (the luma stride for planar formats), top
// row first (RGB24: bottom row first, colours from BT.601 studio range). With deinterlace the luma of an interlaced frame is blended
// (each row with its two neighbours, 1-2-1) so that the two fields'
// motion does not comb. False for an unknown format or a dst too small.
bool WriteFrame(const videodec::Frame& f, uint32_t fourcc, int width, int height, int stride, bool deinterlace,
                uint8_t* dst, size_t dst_size);

}  // namespace kiv::decodra

#endif
