// For fuzz targets that decode MPEG video: caps the picture size of every
// sequence header in a buffer, so that a header with a huge picture does not
// make each input slow (and large) while size changes stay possible.
// Portable, header only.
#ifndef KIV_TESTS_FUZZ_VIDEO_LIMITS_H
#define KIV_TESTS_FUZZ_VIDEO_LIMITS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace kiv::test {

// Width and height of each sequence header (start code 0xB3) are masked
// with mask (0xFF: below 256x256, 0x1FF: below 512x512), and the size
// extension bits of each MPEG-2 sequence extension are cleared.
inline void CapSequenceSizes(std::vector<uint8_t>& video, uint32_t mask = 0xFF) {
  for (size_t i = 0; i + 7 <= video.size(); ++i) {
    if (video[i] || video[i + 1] || video[i + 2] != 1) continue;
    if (video[i + 3] == 0xB5 && (video[i + 4] >> 4) == 1) {
      video[i + 5] &= 0xFE;  // horizontal_size_extension, high bit
      video[i + 6] &= 0x1F;  // its low bit and vertical_size_extension
      continue;
    }
    if (video[i + 3] != 0xB3) continue;
    uint8_t* h = &video[i + 4];
    const uint32_t width = (uint32_t(h[0]) << 4 | h[1] >> 4) & mask;
    const uint32_t height = (uint32_t(h[1] & 0x0F) << 8 | h[2]) & mask;
    h[0] = uint8_t(width >> 4);
    h[1] = uint8_t((width & 0x0F) << 4 | height >> 8);
    h[2] = uint8_t(height);
  }
}

}  // namespace kiv::test

#endif
