// The uncompressed formats the card's video pins deliver and how a picture
// is laid out in each. Widths are even; YV12 heights are even too.
//   YUY2: packed 4:2:2, Y0 U Y1 V, stride width * 2;
//   UYVY: packed 4:2:2, U Y0 V Y1, stride width * 2;
//   YV12: planar 4:2:0, the Y plane (stride width), then V and then U, each
//         width/2 by height/2.
#ifndef KIV_DEVICES_PIXEL_FORMAT_H
#define KIV_DEVICES_PIXEL_FORMAT_H

#include <stddef.h>
#include <stdint.h>

namespace card {

enum class PixelFormat { kYUY2, kUYVY, kYV12 };

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

struct FrameFormat {
  PixelFormat pixels = PixelFormat::kYUY2;
  int width = 0;
  int height = 0;
};

uint32_t FourCCOf(PixelFormat p);
// False for a FOURCC the card does not deliver.
bool PixelFormatFromFourCC(uint32_t fourcc, PixelFormat* p);
int BitsPerPixel(PixelFormat p);
// Bytes of one frame; 0 for an impossible size (odd width, odd YV12 height,
// not positive).
size_t FrameBytes(const FrameFormat& f);

// The luma of the pixel (x, y) of a frame in format f.
uint8_t LumaAt(const uint8_t* frame, const FrameFormat& f, int x, int y);
// The chroma pair of the pixel (x, y).
void ChromaAt(const uint8_t* frame, const FrameFormat& f, int x, int y, uint8_t* u, uint8_t* v);

}  // namespace card

#endif
