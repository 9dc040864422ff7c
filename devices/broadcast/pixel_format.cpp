/*
 * Maps pixel formats to their FOURCC codes and sizes, and finds the luma and chroma bytes of one
 * pixel in a frame. FrameBytes decides which sizes are possible; the two readers do no bounds
 * checks and rely on a frame of such a size and on coordinates inside it.
 */
#include "pixel_format.h"

#include <initializer_list>

namespace card {

uint32_t FourCCOf(PixelFormat p) {
  switch (p) {
    case PixelFormat::kYUY2: return FourCC('Y', 'U', 'Y', '2');
    case PixelFormat::kUYVY: return FourCC('U', 'Y', 'V', 'Y');
    case PixelFormat::kYV12: return FourCC('Y', 'V', '1', '2');
  }
  return 0;
}

bool PixelFormatFromFourCC(uint32_t fourcc, PixelFormat* p) {
  for (PixelFormat f : {PixelFormat::kYUY2, PixelFormat::kUYVY, PixelFormat::kYV12})
    if (FourCCOf(f) == fourcc) {
      *p = f;
      return true;
    }
  return false;
}

int BitsPerPixel(PixelFormat p) { return p == PixelFormat::kYV12 ? 12 : 16; }

size_t FrameBytes(const FrameFormat& f) {
  if (f.width <= 0 || f.height <= 0 || (f.width & 1)) return 0;
  if (f.pixels == PixelFormat::kYV12 && (f.height & 1)) return 0;
  // The width is widened to size_t first, so the product is not computed in int.
  return static_cast<size_t>(f.width) * f.height * BitsPerPixel(f.pixels) / 8;
}

uint8_t LumaAt(const uint8_t* frame, const FrameFormat& f, int x, int y) {
  switch (f.pixels) {
    case PixelFormat::kYUY2: return frame[(static_cast<size_t>(y) * f.width + x) * 2];
    case PixelFormat::kUYVY: return frame[(static_cast<size_t>(y) * f.width + x) * 2 + 1];
    case PixelFormat::kYV12: return frame[static_cast<size_t>(y) * f.width + x];
  }
  return 0;
}

void ChromaAt(const uint8_t* frame, const FrameFormat& f, int x, int y, uint8_t* u, uint8_t* v) {
  // Clearing the lowest bit of x picks the first pixel of the pair that shares chroma: x = 4 and x
  // = 5 both lead to byte 8 of the row.
  size_t pair = (static_cast<size_t>(y) * f.width + (x & ~1)) * 2;
  switch (f.pixels) {
    case PixelFormat::kYUY2:
      *u = frame[pair + 1];
      *v = frame[pair + 3];
      return;
    case PixelFormat::kUYVY:
      *u = frame[pair];
      *v = frame[pair + 2];
      return;
    case PixelFormat::kYV12: {
      size_t luma = static_cast<size_t>(f.width) * f.height;
      // Each chroma sample covers 2 by 2 pixels. In a 16x8 frame luma takes 128 bytes, so V starts
      // at 128 and U at 128 + 32 = 160.
      size_t c = static_cast<size_t>(y / 2) * (f.width / 2) + x / 2;
      *v = frame[luma + c];
      *u = frame[luma + luma / 4 + c];
      return;
    }
  }
}

}  // namespace card
