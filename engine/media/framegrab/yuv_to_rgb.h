// Packed 4:2:2 video to 24-bit RGB in 32-bit fixed point (no floating
// point). Portable.
//
// The source is rows from the top down, 2 x width bytes a row, one group of
// four bytes for two pixels (YUY2: Y0 U Y1 V; UYVY: U Y0 V Y1). The
// destination is width x height x 3 bytes, rows from the bottom of the
// picture up (a bottom-up DIB without row padding), blue, green, red.
// The first pixel of a group uses its group's chroma, the second the average
// of its group's and the next group's (the next row's first group at the end
// of a row); the frame's last group has no next group and uses its own.
// width and height must be at least 1; nothing is checked.
#ifndef KIV_ENGINE_MEDIA_FRAMEGRAB_YUV_TO_RGB_H
#define KIV_ENGINE_MEDIA_FRAMEGRAB_YUV_TO_RGB_H

#include <stdint.h>

namespace kiv {

void Yuy2ToRgb24(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height);
void UyvyToRgb24(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height);

// One pixel: writes blue, green, red of luma y with chroma u, v (each already
// less 128).
void YuvPixelToBgr(int32_t y, int32_t u, int32_t v, uint8_t* bgr);

}  // namespace kiv

#endif
