// The snapshot's picture: a packed 4:2:2 frame (YUY2 or UYVY, as the capture
// device grabs it) turned into the complete image of a 24-bit ".bmp" file in
// memory, and that image written to a file. Portable, so both builds test it.
//
// The file image (little-endian): "BM", file size 54 + S x H, 0, pixel offset
// 54; BITMAPINFOHEADER of 40 bytes with W, H (positive: bottom-up), 1 plane,
// 24 bits, no compression, S x H, then zeros; the pixel rows from the bottom
// of the picture up, blue green red, each row S = W x 3 rounded up to a
// multiple of 4 bytes, the padding 0. The pixels are the engine's fixed-point
// conversion (engine/media/framegrab/yuv_to_rgb.h): the second pixel of a
// pair averages its chroma with the next pair's.
#ifndef KIV_APP_FORMS_SNAPSHOT_IMAGE_H
#define KIV_APP_FORMS_SNAPSHOT_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::app {

constexpr size_t kBmpPixelOffset = 54;

// S: one stored row, W x 3 rounded up to 4 bytes.
size_t BmpRowStride(int32_t width);
// 54 + S x H.
size_t BmpImageSize(int32_t width, int32_t height);

// Sizes *image to the whole file image, zero-fills it and writes the two
// headers; the pixels start at kBmpPixelOffset. False (image untouched) when
// width or height is below 1 or the image would pass 2 GB.
bool PrepareBmpStream(std::vector<uint8_t>* image, int32_t width, int32_t height);

// Converts a frame of width x height pixels, rows from the top, 2 x width
// bytes a row: YUY2 pairs are Y0 U Y1 V, UYVY pairs U Y0 V Y1. False (image
// untouched) when the size is refused by PrepareBmpStream, the width is odd
// (a pair would straddle two rows) or source_size is below 2 x width x height.
bool ConvertYuy2ToBmp(const uint8_t* source, size_t source_size, std::vector<uint8_t>* image,
                      int32_t width, int32_t height);
bool ConvertUyvyToBmp(const uint8_t* source, size_t source_size, std::vector<uint8_t>* image,
                      int32_t width, int32_t height);

// Writes the image to the file (replacing it). False when the file cannot be
// written completely; a partly written file is removed.
bool SaveBmpFile(const std::string& path, const std::vector<uint8_t>& image);

}  // namespace kiv::app

#endif
