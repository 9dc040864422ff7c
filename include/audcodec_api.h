// Entry points of the audio codec library Audcodec.dll (MPEG-1 audio
// Layer I / II encoder). Exported by ordinal only; plain C functions (cdecl)
// that never throw.
#ifndef KIV_AUDCODEC_API_H
#define KIV_AUDCODEC_API_H

#include <stdint.h>

#include "audio_settings.h"
#include "bufstream.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AudEncoder AudEncoder;  // opaque encoder instance

enum {
  AUD_OK = 0,
  AUD_ERR_ARGUMENT = 1,  // null pointer, bad instance, byte count not whole sample frames
  AUD_ERR_SETTINGS = 2,  // mode, layer, bit rate or sample rate cannot be used
  AUD_ERR_STATE = 3,     // not started, or already finished
  AUD_ERR_OUTPUT = 4,    // the bufstream refused the bytes
};

enum {
  AUDCODEC_ORD_FREE = 1,
  AUDCODEC_ORD_DEFAULTS = 2,
  AUDCODEC_ORD_CREATE = 3,
  AUDCODEC_ORD_START = 4,
  AUDCODEC_ORD_PUT = 5,
  AUDCODEC_ORD_FINISH = 6,
  AUDCODEC_ORD_CHECK = 11,
};

// #1: frees the instance. Null is ignored.
typedef void (*audcodec_free_fn)(AudEncoder* enc);
// #2: fills the whole block with the defaults for the MPEG type (0-4):
// Layer II, stereo; 224 kbit/s (VCD and MPEG-1), 384 kbit/s (MPEG-2, DVD),
// 224 kbit/s (SVCD); CRC on for MPEG-2, SVCD and DVD.
typedef void (*audcodec_defaults_fn)(AudioEncoderSettings* s, int32_t mpeg_type);
// #3: an encoder for interleaved 16-bit PCM at sample_rate (32000, 44100,
// 48000) with one channel for mode 3, else two. Null when the settings or
// the rate cannot be used (reported through the callback's err_printf).
typedef AudEncoder* (*audcodec_create_fn)(ResourceCallback cb, const AudioEncoderSettings* s, int32_t zero, int32_t option,
                                          int32_t sample_rate);
// #4: writes the stream into bs from now on; 0 on success.
typedef int32_t (*audcodec_start_fn)(AudEncoder* enc, bufstream_t* bs);
// #5: encodes whole sample frames of interleaved 16-bit PCM; 0 on success.
typedef int32_t (*audcodec_put_fn)(AudEncoder* enc, const void* pcm, int32_t byte_count);
// #6: pads and writes the last frame (unless abort) before it returns.
typedef int32_t (*audcodec_finish_fn)(AudEncoder* enc, int32_t abort);
// #11: 0 when the settings can be used for the type and sample rate;
// problems are reported through the callback's err_printf.
typedef int32_t (*audcodec_check_fn)(ResourceCallback cb, const AudioEncoderSettings* s, int32_t mpeg_type,
                                     int32_t sample_rate, int32_t zero, int32_t zero2);

void audcodec_free(AudEncoder* enc);
void audcodec_defaults(AudioEncoderSettings* s, int32_t mpeg_type);
AudEncoder* audcodec_create(ResourceCallback cb, const AudioEncoderSettings* s, int32_t zero, int32_t option,
                            int32_t sample_rate);
int32_t audcodec_start(AudEncoder* enc, bufstream_t* bs);
int32_t audcodec_put(AudEncoder* enc, const void* pcm, int32_t byte_count);
int32_t audcodec_finish(AudEncoder* enc, int32_t abort);
int32_t audcodec_check(ResourceCallback cb, const AudioEncoderSettings* s, int32_t mpeg_type, int32_t sample_rate,
                       int32_t zero, int32_t zero2);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
