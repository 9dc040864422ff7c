#include "codec_libs.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "parsewell_api.h"
// The stand-ins' portable static libraries, linked into the host build.
extern "C" {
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

struct Wanted {
  CodecLibrary lib;
  const char* file;
  AnyFn* slots;
  int slot_count;
  int ordinals[6];
};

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
    FARPROC p = GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ord)));
    if (!p) {
      FreeLibrary(module);
      for (int k = 0; k < w.slot_count; ++k) w.slots[k] = nullptr;
      return false;
    }
    w.slots[ord] = reinterpret_cast<AnyFn>(p);
  }
  g_table.loaded[lib] = true;
  return true;
#else
  if (lib != kParsewell) return false;  // only the parser's library is linked here so far
  AnyFn* slot = w.slots;
  slot[1] = reinterpret_cast<AnyFn>(pw_init);
  slot[2] = reinterpret_cast<AnyFn>(pw_open);
  slot[3] = reinterpret_cast<AnyFn>(pw_close);
  slot[6] = reinterpret_cast<AnyFn>(pw_audio_read_range);
  slot[7] = reinterpret_cast<AnyFn>(pw_audio_decode);
  slot[24] = reinterpret_cast<AnyFn>(pw_analyse);
  g_table.loaded[lib] = true;
  return true;
#endif
}

const CodecTable& Codecs() { return g_table; }

}  // namespace dw
