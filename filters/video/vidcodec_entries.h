// The entries of Vidcodec.dll that the video encoder filter calls, bound by
// ordinal once per process.
#ifndef KIV_FILTERS_VIDCODEC_ENTRIES_H
#define KIV_FILTERS_VIDCODEC_ENTRIES_H

#include <windows.h>

#include "vidcodec_api.h"

struct VidcodecEntries {
  vidcodec_free_fn free;
  vidcodec_defaults_fn defaults;
  vidcodec_performance_fn performance;
  vidcodec_create_fn create;
  vidcodec_start_fn start;
  vidcodec_finish_fn finish;
  vidcodec_put_frame_fn put_frame;
  vidcodec_check_settings_fn check_settings;
  vidcodec_check_continuation_fn check_continuation;
};

// The bound entries, or null when the library or one of its entries is
// missing; *result (optional) then holds the reason.
const VidcodecEntries* Vidcodec(HRESULT* result = nullptr);

#endif
