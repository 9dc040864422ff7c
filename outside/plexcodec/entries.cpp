// The library's exported entries (see include/plexcodec_api.h). Nothing
// throws across them.
#include <new>
#include <string.h>

#include "plex_instance.h"
#include "plexcodec_api.h"

using kiv::plexcodec::PlexInstance;

extern "C" {

void plex_defaults(PlexSettings* s, int32_t type) {
  if (!s) return;
  memset(s, 0, sizeof(*s));
  // A type outside the range falls back to MPEG-2, as KindOf does for the instance, and the pack
  // size and rate below follow the corrected type.
  s->mpeg_type = type >= PLEX_TYPE_MPEG1 && type <= PLEX_TYPE_DVD ? type : PLEX_TYPE_MPEG2;
  const bool cd = s->mpeg_type == PLEX_TYPE_VCD || s->mpeg_type == PLEX_TYPE_SVCD;
  s->pack_size = cd ? 2324 : 2048;
  s->mux_rate = s->mpeg_type == PLEX_TYPE_VCD ? 3528 : s->mpeg_type == PLEX_TYPE_SVCD ? 7056 : 25200;
}

void* plex_create(ResourceCallback cb, const PlexSettings* s) {
  if (!s) return nullptr;
  try {
    return new PlexInstance(cb, *s);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Needs no try block: Start only checks pointers and keeps one, while the entries around it can
// allocate.
int32_t plex_start(void* inst, const void* options, bufstream_t* out) {
  if (!inst) return -1;
  return static_cast<PlexInstance*>(inst)->Start(options, out);
}

int32_t plex_add_stream(void* inst, const void* stream_settings, bufstream_t* in) {
  if (!inst) return -1;
  try {
    return static_cast<PlexInstance*>(inst)->AddStream(stream_settings, in);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// If memory runs out midway, the inputs are still hooked, and plex_free gives them back their own
// entries.
int32_t plex_finish(void* inst, int32_t abort) {
  if (!inst) return -1;
  try {
    return static_cast<PlexInstance*>(inst)->Finish(abort != 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Null is fine here. Without an earlier plex_finish the destructor still writes to the input
// streams, so they must outlive this call.
void plex_free(void* inst) { delete static_cast<PlexInstance*>(inst); }

}  // extern "C"
