// Standard audio tables: ISO/IEC 11172-3 bit rates and ATSC A/52 frame sizes.
#ifndef KIV_AUTHORING_AUDIO_TABLES_H
#define KIV_AUTHORING_AUDIO_TABLES_H

#include <stdint.h>

namespace dw {

// kbit/s by layer (1-3) and bitrate_index (0 free format, 15 forbidden: 0).
extern const uint16_t kMpegAudioKbps[3][16];
// 16-bit words per AC-3 sync frame by fscod (0 48 kHz, 1 44.1 kHz, 2 32 kHz)
// and frmsizecod >> 1 (0-18).
constexpr uint32_t kAc3FrameSizeRows = 19;
extern const uint16_t kAc3FrameWords[3][kAc3FrameSizeRows];
extern const uint32_t kAc3SampleRates[3];
// Full-bandwidth channels by acmod (the low-frequency channel not counted).
extern const uint8_t kAc3Channels[8];

}  // namespace dw

#endif
