// Plexcodec: the DVD, SVCD, VCD and plain MPEG program-stream multiplexer
// (Plexcodec.dll).
//
// Use: #1 fills the settings for an MPEG type; the caller may then set the
// words named below; #2 makes an instance; #13 binds the output bufstream;
// #15 adds each input (the reading side of a FIFO or pipe, whose aux_info
// entry the multiplexer takes over while it is bound: every side
// information call the producer makes lets the multiplexer read what has
// arrived and write the packs that are complete); #6 finishes (always
// called, also after a failure); #7 frees.
//
// Results: 0 success, -1 failure (reported through the callback's
// err_printf when there is one).
#ifndef KIV_PLEXCODEC_API_H
#define KIV_PLEXCODEC_API_H

#include <stddef.h>
#include <stdint.h>

#include "bufstream.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PLEXCODEC_DEFAULTS = 1,
  PLEXCODEC_CREATE = 2,
  PLEXCODEC_FINISH = 6,
  PLEXCODEC_FREE = 7,
  PLEXCODEC_START = 13,
  PLEXCODEC_ADD_STREAM = 15,

  PLEX_SETTINGS_SIZE = 108,
  PLEX_OPTIONS_SIZE = 100,
  PLEX_STREAM_SETTINGS_SIZE = 82,  // callers pass 80 or 82 bytes; bytes 0-17 are read

  // Stream types (stream settings, byte 14).
  PLEX_STREAM_VIDEO = 0x10000,
  PLEX_STREAM_STILL = 0x10001,
  PLEX_STREAM_AUDIO = 0x20000,
  PLEX_STREAM_SUBPICTURE = 0x40000,
  // Options word 0 (of #13's record): which streams the output will carry.
  PLEX_OPTIONS_VIDEO = 0x10000,
  PLEX_OPTIONS_AUDIO = 0x20000,
};

// MPEG types as in the encoders' settings.
enum { PLEX_TYPE_MPEG1 = 0, PLEX_TYPE_VCD = 1, PLEX_TYPE_MPEG2 = 2, PLEX_TYPE_SVCD = 3, PLEX_TYPE_DVD = 4 };

typedef struct PlexSettings {
  int32_t mpeg_type;       // 0x00 PLEX_TYPE_*
  uint32_t pack_size;      // 0x04 2048, or 2324 for SVCD and VCD (set by #1)
  uint32_t mux_rate;       // 0x08 units of 50 bytes/s (set by #1)
  uint32_t reserved_0c[9]; // 0x0c
  int32_t pulldown;        // 0x30 the video's pulldown mode (0 none)
  uint32_t reserved_34[6]; // 0x34
  int32_t last_item;       // 0x4c DVD: 1 for the last item of a VOB set; SVCD/VCD callers set 1
  uint32_t reserved_50[7]; // 0x50
} PlexSettings;

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(PlexSettings) == PLEX_SETTINGS_SIZE, "Plexcodec settings are 108 bytes");
static_assert(offsetof(PlexSettings, pulldown) == 48, "pulldown word");
static_assert(offsetof(PlexSettings, last_item) == 76, "last-item word");
#endif

// Stream settings: byte 0 the wanted stream id (0 = the multiplexer's
// choice; 0xe1 for a still picture's second video stream), a 32-bit stream
// type at byte 14 (unaligned).

typedef void (*PX_Defaults)(PlexSettings* settings, int32_t mpeg_type);
typedef void* (*PX_Create)(ResourceCallback callback, const PlexSettings* settings);
typedef int32_t (*PX_Start)(void* instance, const void* options, bufstream_t* output);
typedef int32_t (*PX_AddStream)(void* instance, const void* stream_settings, bufstream_t* input);
typedef int32_t (*PX_Finish)(void* instance, int32_t abort);
typedef void (*PX_Free)(void* instance);

#endif
