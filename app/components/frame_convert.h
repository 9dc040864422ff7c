// Packed 4:2:2 frames (YUY2: Y0 U Y1 V; UYVY: U Y0 V Y1 per pixel pair) as a
// 24-bit Windows bitmap file image in memory: a 54-byte header, then the rows
// bottom-up, blue-green-red, each padded to a multiple of 4 bytes. Portable.
#ifndef KIV_APP_COMPONENTS_FRAME_CONVERT_H
#define KIV_APP_COMPONENTS_FRAME_CONVERT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::app {

constexpr int kBmpHeaderSize = 54;

// The zero-filled image of a width x height frame with its header written.
std::vector<uint8_t> PrepareBmpImage(int width, int height);

// The image of a frame; source holds width * height * 2 bytes, rows from the
// top. Empty when the sizes are not positive or the source is too short.
std::vector<uint8_t> ConvertYuy2ToBmp(const uint8_t* source, size_t size, int width, int height);
std::vector<uint8_t> ConvertUyvyToBmp(const uint8_t* source, size_t size, int width, int height);

}  // namespace kiv::app

#endif
