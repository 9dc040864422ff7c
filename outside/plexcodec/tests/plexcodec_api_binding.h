// The library's entries as a test calls them: through LoadLibrary and
// ordinals in the Windows build, linked directly in the host build.
#ifndef KIV_PLEXCODEC_TESTS_BINDING_H
#define KIV_PLEXCODEC_TESTS_BINDING_H

#include "plexcodec_api.h"

#ifdef _WIN32
#include <windows.h>
#else
extern "C" {
// Load assigns these to the PX_ pointer types, so a declaration that does not match its type fails
// to compile.
void plex_defaults(PlexSettings*, int32_t);
void* plex_create(ResourceCallback, const PlexSettings*);
int32_t plex_start(void*, const void*, bufstream_t*);
int32_t plex_add_stream(void*, const void*, bufstream_t*);
int32_t plex_finish(void*, int32_t);
void plex_free(void*);
}
#endif

namespace kiv::test {

// The entries as function pointers, so that the tests read the same in both builds. They are null
// until Load has run, so a test asserts its result before any other call.
struct PlexcodecApi {
  PX_Defaults defaults = nullptr;
  PX_Create create = nullptr;
  PX_Start start = nullptr;
  PX_AddStream add_stream = nullptr;
  PX_Finish finish = nullptr;
  PX_Free free = nullptr;

  bool Load() {
#ifdef _WIN32
    HMODULE m = LoadLibraryA("Plexcodec.dll");
    if (!m) return false;
    // Looks an entry up by its ordinal, passed in place of a name.
    auto get = [m](int n) { return reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(n))); };
    defaults = reinterpret_cast<PX_Defaults>(get(PLEXCODEC_DEFAULTS));
    create = reinterpret_cast<PX_Create>(get(PLEXCODEC_CREATE));
    start = reinterpret_cast<PX_Start>(get(PLEXCODEC_START));
    add_stream = reinterpret_cast<PX_AddStream>(get(PLEXCODEC_ADD_STREAM));
    finish = reinterpret_cast<PX_Finish>(get(PLEXCODEC_FINISH));
    free = reinterpret_cast<PX_Free>(get(PLEXCODEC_FREE));
#else
    defaults = plex_defaults; create = plex_create; start = plex_start;
    add_stream = plex_add_stream; finish = plex_finish; free = plex_free;
#endif
    // One missing entry makes the whole load fail, so a test does not go on to call a null
    // pointer.
    return defaults && create && start && add_stream && finish && free;
  }
};

// 82-byte stream settings with the type at byte 14.
inline void StreamSettings(uint8_t out[82], uint32_t type, uint8_t id = 0) {
  // Everything not set below stays zero, whatever the caller's buffer held before.
  for (int i = 0; i < 82; ++i) out[i] = 0;
  out[0] = id;
  // Written byte by byte, low byte first, since offset 14 is not aligned for a 32-bit store.
  out[14] = uint8_t(type); out[15] = uint8_t(type >> 8); out[16] = uint8_t(type >> 16); out[17] = uint8_t(type >> 24);
}

}  // namespace kiv::test

#endif
