// Lincodec: packs 16-bit PCM into DVD-Video linear PCM (Lincodec.dll).
//
// Use: #2 fills the settings; the caller sets `channels_minus_1`; #3 makes an
// instance for a sample rate (48000 or 96000 Hz); #4 binds the output
// bufstream (the writing side of the multiplexer's audio FIFO) and announces
// the format to the multiplexer; #5 takes interleaved 16-bit samples in any
// amount and writes whole linear PCM frames (1/600 s each: big-endian
// samples) with an AUX_TIMESTAMP record after each; #6 writes the last frame
// (completed with silence) unless aborting; #1 frees.
//
// Results: 0 success, -1 failure (reported through err_printf).
#ifndef KIV_LINCODEC_API_H
#define KIV_LINCODEC_API_H

#include <stddef.h>
#include <stdint.h>

#include "bufstream.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  LINCODEC_FREE = 1,
  LINCODEC_DEFAULTS = 2,
  LINCODEC_CREATE = 3,
  LINCODEC_START = 4,
  LINCODEC_PUT = 5,
  LINCODEC_FINISH = 6,
  LIN_SETTINGS_SIZE = 32,
  // Side information sent before the first frame: 12 bytes, sample rate,
  // channels, bits per sample.
  LIN_AUX_FORMAT = 0xd0100,
};

typedef struct LinSettings {
  int32_t channels_minus_1;  // 0x00 set by the caller: channels - 1 (0-7)
  int32_t mpeg_type;         // 0x04 from #2
  int32_t bits;              // 0x08 16
  uint32_t reserved[5];
} LinSettings;

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(LinSettings) == LIN_SETTINGS_SIZE, "Lincodec settings are 32 bytes");
#endif

typedef void (*LC_Free)(void* instance);
typedef void (*LC_Defaults)(LinSettings* settings, int32_t mpeg_type);
// flag: 1 when the samples arrive big-endian already (linear PCM taken from
// a program stream, or silence), 0 for little-endian samples (WAV, decoded
// audio).
typedef void* (*LC_Create)(ResourceCallback callback, const LinSettings* settings, int32_t flag, int32_t reserved,
                           int32_t sample_rate);
typedef int32_t (*LC_Start)(void* instance, bufstream_t* output);
typedef int32_t (*LC_Put)(void* instance, const void* pcm, int32_t bytes);
typedef int32_t (*LC_Finish)(void* instance, int32_t abort);

#endif
