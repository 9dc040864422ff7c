// The entries of Audcodec.dll that the audio encoder filter calls, bound by
// ordinal once per process.
#ifndef KIV_FILTERS_AUDCODEC_ENTRIES_H
#define KIV_FILTERS_AUDCODEC_ENTRIES_H

#include <windows.h>

#include "audcodec_api.h"

struct AudcodecEntries {
  audcodec_free_fn free;
  audcodec_defaults_fn defaults;
  audcodec_create_fn create;
  audcodec_start_fn start;
  audcodec_put_fn put;
  audcodec_finish_fn finish;
};

// The bound entries, or null when the library or one of its entries is
// missing; *result (optional) then holds the reason.
const AudcodecEntries* Audcodec(HRESULT* result = nullptr);

#endif
