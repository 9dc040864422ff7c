// Standard tables of baseline JPEG (ISO/IEC 10918-1): the zig-zag order and
// the example quantisation tables of Annex K.1, in natural (row-major) order.
#ifndef KIV_MJPEG_JPEG_TABLES_H
#define KIV_MJPEG_JPEG_TABLES_H

#include <stdint.h>

namespace kiv::mjpeg {

// kZigzag[i]: natural index of the i-th coefficient in zig-zag order.
extern const uint8_t kZigzag[64];
// Annex K.1 tables K.1 (luminance) and K.2 (chrominance).
extern const uint8_t kLumaQuant[64];
extern const uint8_t kChromaQuant[64];

}  // namespace kiv::mjpeg

#endif
