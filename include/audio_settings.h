// The audio encoder's parameter block: 36 bytes of little-endian 32-bit
// fields. Fields with a name are read or written by the system; those marked
// "codec" belong to the audio codec library and are filled by its defaults
// function (audcodec_defaults).
#ifndef KIV_AUDIO_SETTINGS_H
#define KIV_AUDIO_SETTINGS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// MPEG-1 audio modes (field mode).
enum {
  AUDIO_MODE_STEREO = 0,
  AUDIO_MODE_JOINT_STEREO = 1,
  AUDIO_MODE_DUAL_CHANNEL = 2,
  AUDIO_MODE_SINGLE_CHANNEL = 3,
};

typedef struct AudioEncoderSettings {
  int32_t mode;              // 0: AUDIO_MODE_*; 3 = one input channel
  int32_t layer;             // 4: 1 (Layer I) or 2 (Layer II)
  int32_t psy_model;         // 8: codec: 1 = psychoacoustic bit allocation, 0 = by signal level only
  int32_t bitrate_index;     // 12: MPEG-1 audio bit-rate index 1-14
  int32_t emphasis;          // 16: header emphasis 0 none, 1 50/15 us, 3 CCITT J.17
  int32_t copyright;         // 20: header copyright bit
  int32_t error_protection;  // 24: 1 = frames carry a CRC
  int32_t original;          // 28: codec: header original/copy bit
  int32_t mpeg_type;         // 32: codec: the type (0-4) the defaults were made for
} AudioEncoderSettings;

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(AudioEncoderSettings) == 36, "audio settings block is 36 bytes");
static_assert(offsetof(AudioEncoderSettings, layer) == 4);
static_assert(offsetof(AudioEncoderSettings, bitrate_index) == 12);
static_assert(offsetof(AudioEncoderSettings, emphasis) == 16);
static_assert(offsetof(AudioEncoderSettings, error_protection) == 24);
#endif

#endif
