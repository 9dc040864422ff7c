// The entries of the four libraries the cutter drives, bound by ordinal:
// Parsewell (the source), Rateshift (the video), Audcodec (the audio) and
// Plexcodec (the multiplex). Tests may fill one with their own functions.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "audcodec_api.h"
#include "bufstream.h"
#include "parsewell_api.h"
#include "plexcodec_api.h"
#include "video_settings.h"

namespace kiv {

// Entries of the four libraries, by ordinal.
struct CutterLibraries {
  HMODULE parsewell = nullptr, rateshift = nullptr, audcodec = nullptr, plexcodec = nullptr;
  bool complete = false;  // every entry of all four is bound

  PW_Init pw_init = nullptr;
  PW_Open pw_open = nullptr;
  PW_Close pw_close = nullptr;
  PW_SelectAudio pw_select_audio = nullptr;
  PW_AudioReadRange pw_read_range = nullptr;

  void (*rs_defaults)(VideoEncoderSettings*, int32_t, int32_t) = nullptr;
  int32_t (*rs_complete)(VideoEncoderSettings*, int32_t, int32_t, int32_t) = nullptr;
  void* (*rs_create)(ResourceCallback, const VideoEncoderSettings*, int32_t, int32_t, int32_t, int32_t) = nullptr;
  int32_t (*rs_output_attach)(void*, bufstream_t*, int32_t, int32_t) = nullptr;
  uint32_t (*rs_input_attach)(void*, const ParsewellBlock*) = nullptr;
  int32_t (*rs_video_put)(void*, int32_t, int32_t, int32_t) = nullptr;
  int32_t (*rs_finish)(void*, int32_t) = nullptr;
  int32_t (*rs_detach)(void*) = nullptr;
  void (*rs_free)(void*) = nullptr;

  audcodec_defaults_fn ac_defaults = nullptr;
  audcodec_check_fn ac_check = nullptr;
  audcodec_create_fn ac_create = nullptr;
  audcodec_start_fn ac_start = nullptr;
  audcodec_put_fn ac_put = nullptr;
  audcodec_finish_fn ac_finish = nullptr;
  audcodec_free_fn ac_free = nullptr;

  PX_Defaults px_defaults = nullptr;
  PX_Create px_create = nullptr;
  PX_Start px_start = nullptr;
  PX_AddStream px_add_stream = nullptr;
  PX_Finish px_finish = nullptr;
  PX_Free px_free = nullptr;

  // Frees the modules that are set.
  ~CutterLibraries();
};

}  // namespace kiv
