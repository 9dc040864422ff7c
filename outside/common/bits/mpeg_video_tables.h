// Fixed tables of MPEG-1/2 video shared by the encoder and the decoder.
#ifndef KIV_OUTSIDE_COMMON_BITS_MPEG_VIDEO_TABLES_H
#define KIV_OUTSIDE_COMMON_BITS_MPEG_VIDEO_TABLES_H

#include <cstdint>

namespace kiv {

// Scan orders: the raster index of each scan position.
extern const uint8_t kZigzagScan[64];
extern const uint8_t kAlternateScan[64];
// Default quantiser matrices in raster order.
extern const uint8_t kDefaultIntraMatrix[64];
extern const uint8_t kDefaultNonIntraMatrix[64];
// Non-linear quantiser scale (q_scale_type 1) by quantiser_scale_code.
extern const uint8_t kNonLinearQuant[32];

}  // namespace kiv

#endif
