// Standard tables of the audio frame headers.
#ifndef KIV_MPEGPARSE_AUDIO_TABLES_H
#define KIV_MPEGPARSE_AUDIO_TABLES_H

#include <stdint.h>

namespace kiv::mpeg {

// kbit/s by [lsf][layer - 1][bitrate_index]; lsf 1 for MPEG-2 lower rates.
extern const uint16_t kMpegAudioBitrate[2][3][16];
// Hz by [version_id][sampling_frequency]; 0 = reserved.
extern const uint32_t kMpegAudioSampleRate[4][4];
// AC-3 nominal kbit/s by frmsizecod / 2.
extern const uint16_t kAc3Bitrate[19];
// AC-3 full-bandwidth channels by acmod.
extern const uint8_t kAc3Channels[8];

}  // namespace kiv::mpeg

#endif
