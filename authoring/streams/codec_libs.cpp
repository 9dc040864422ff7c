/*
 * Fills one process-wide table of codec entry points, indexed by library ordinal, and hands it out
 * read-only through Codecs. On Windows the pointers come from DLLs opened at run time; elsewhere
 * they are the addresses of linked functions placed in the same slots. Describe supplies the file
 * name, destination slots and ordinals for either route. A library must be loaded successfully
 * before its slots are called, since they start out null.
 */
#include "codec_libs.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "audcodec_api.h"
#include "lincodec_api.h"
#include "parsewell_api.h"
#include "plexcodec_api.h"
#include "vidcodec_api.h"
// The stand-ins' portable static libraries, linked into the host build.
extern "C" {
void lin_free(void*);
void lin_defaults(LinSettings*, int32_t);
void* lin_create(ResourceCallback, const LinSettings*, int32_t, int32_t, int32_t);
int32_t lin_start(void*, bufstream_t*);
int32_t lin_put(void*, const void*, int32_t);
int32_t lin_finish(void*, int32_t);
void plex_defaults(PlexSettings*, int32_t);
void* plex_create(ResourceCallback, const PlexSettings*);
int32_t plex_start(void*, const void*, bufstream_t*);
int32_t plex_add_stream(void*, const void*, bufstream_t*);
int32_t plex_finish(void*, int32_t);
void plex_free(void*);
int32_t pw_init(ParsewellBlock*);
int32_t pw_open(ParsewellBlock*);
int32_t pw_close(ParsewellBlock*);
int32_t pw_audio_read_range(ParsewellBlock*, int16_t*, int32_t, int32_t);
int32_t pw_audio_decode(ParsewellBlock*, int16_t*, int32_t);
int32_t pw_analyse(ParsewellBlock*);
}
#endif

namespace dw {
namespace {

CodecTable g_table;

// The slots point into g_table, so writing through them fills the shared table directly.
struct Wanted {
  CodecLibrary lib;
  const char* file;
  AnyFn* slots;
  int slot_count;
  int ordinals[6];
};

// slot_count is the highest ordinal plus one, because slots are indexed by the ordinal itself:
// Vidcodec uses up to 7 and has 8 slots, with 0 and 3 left null. Values outside the named cases
// fall through to Plexcodec, so LoadCodecLibrary checks the range first.
Wanted Describe(CodecLibrary lib) {
  switch (lib) {
    case kParsewell: return {lib, "Parsewell.dll", g_table.parsewell, 25, {1, 2, 3, 6, 7, 24}};
    case kVidcodec: return {lib, "Vidcodec.dll", g_table.vidcodec, 8, {1, 2, 4, 5, 6, 7}};
    case kAudcodec: return {lib, "Audcodec.dll", g_table.audcodec, 7, {1, 2, 3, 4, 5, 6}};
    case kLincodec: return {lib, "Lincodec.dll", g_table.lincodec, 7, {1, 2, 3, 4, 5, 6}};
    default: return {kPlexcodec, "Plexcodec.dll", g_table.plexcodec, 16, {1, 2, 6, 7, 13, 15}};
  }
}

}  // namespace

const char* CodecLibraryName(CodecLibrary lib) { return Describe(lib).file; }

bool LoadCodecLibrary(CodecLibrary lib) {
  if (lib < 0 || lib >= kCodecLibraryCount) return false;
  if (g_table.loaded[lib]) return true;
  Wanted w = Describe(lib);
#ifdef _WIN32
  HMODULE module = LoadLibraryA(w.file);
  if (!module) return false;
  for (int ord : w.ordinals) {
    // GetProcAddress accepts an ordinal in place of a name when the value fits in the low 16 bits
    // of the pointer.
    FARPROC p = GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ord)));
    if (!p) {
      FreeLibrary(module);
      // Entries found before the missing one would point into the released module, so the whole
      // row is cleared. The loaded flag stays false and a later call tries again.
      for (int k = 0; k < w.slot_count; ++k) w.slots[k] = nullptr;
      return false;
    }
    w.slots[ord] = reinterpret_cast<AnyFn>(p);
  }
  g_table.loaded[lib] = true;
  return true;
#else
  struct Linked {
    int ordinal;
    AnyFn fn;
  };
  // The cast drops the signature, so a caller must cast back to the function's real type before
  // calling it.
  auto fn = [](auto* f) { return reinterpret_cast<AnyFn>(f); };
  const Linked parsewell[] = {{1, fn(pw_init)}, {2, fn(pw_open)}, {3, fn(pw_close)},
                              {6, fn(pw_audio_read_range)}, {7, fn(pw_audio_decode)}, {24, fn(pw_analyse)}};
  const Linked vidcodec[] = {{1, fn(vidcodec_free)}, {2, fn(vidcodec_defaults)}, {4, fn(vidcodec_create)},
                             {5, fn(vidcodec_start)}, {6, fn(vidcodec_finish)}, {7, fn(vidcodec_put_picture)}};
  const Linked audcodec[] = {{1, fn(audcodec_free)}, {2, fn(audcodec_defaults)}, {3, fn(audcodec_create)},
                             {4, fn(audcodec_start)}, {5, fn(audcodec_put)}, {6, fn(audcodec_finish)}};
  const Linked lincodec[] = {{1, fn(lin_free)}, {2, fn(lin_defaults)}, {3, fn(lin_create)},
                             {4, fn(lin_start)}, {5, fn(lin_put)}, {6, fn(lin_finish)}};
  const Linked plexcodec[] = {{1, fn(plex_defaults)}, {2, fn(plex_create)}, {6, fn(plex_finish)},
                              {7, fn(plex_free)}, {13, fn(plex_start)}, {15, fn(plex_add_stream)}};
  // The rows follow the order of the CodecLibrary enum because lib is the index; a new library
  // needs its row in the same position and exactly six entries for the loop below.
  const Linked* table[] = {parsewell, vidcodec, audcodec, lincodec, plexcodec};
  for (int k = 0; k < 6; ++k) w.slots[table[lib][k].ordinal] = table[lib][k].fn;
  g_table.loaded[lib] = true;
  return true;
#endif
}

const CodecTable& Codecs() { return g_table; }

}  // namespace dw
