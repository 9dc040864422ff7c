// A baseline JPEG encoder for the MJPEG compressor: one YUY2 picture into
// one JPEG image (4:2:2 sampling, 8-bit, sequential Huffman coding), as the
// frames of an MJPG AVI stream are. The Huffman tables are computed for each
// picture from its own symbols (ISO/IEC 10918-1 Annex K.2) and written with
// it, so every frame decodes on its own. Not done: other input formats,
// restart markers, progressive coding.
#ifndef KIV_MJPEG_JPEG_ENCODER_H
#define KIV_MJPEG_JPEG_ENCODER_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace kiv::mjpeg {

struct PictureIn {
  const uint8_t* yuy2;  // Y0 U Y1 V, top row first
  int width;            // even, 2..65535
  int height;           // 1..65535
  int stride;           // bytes per row, >= 2 * width
};

// Quality 1-100 (the IJG scaling of the Annex K tables; 50 gives them as
// they stand).
constexpr int kDefaultQuality = 75;

// The largest image Encode can write for a picture of this size.
size_t MaxImageBytes(int width, int height);

// Encodes the picture into out (replacing its contents). False for a
// picture outside the limits above; out is then empty.
bool Encode(const PictureIn& picture, int quality, std::vector<uint8_t>* out);

}  // namespace kiv::mjpeg

#endif
