// The library's entries as a test calls them: through LoadLibrary and
// ordinals in the Windows build, linked directly in the host build.
#ifndef KIV_PARSEWELL_TESTS_BINDING_H
#define KIV_PARSEWELL_TESTS_BINDING_H

#include "parsewell_api.h"

#ifdef _WIN32
#include <windows.h>
#else
extern "C" {
// These signatures have to agree with the PW_* pointer types, because Load assigns the functions
// without a cast in the host build. A mismatch there is a compile error, whereas the casts of the
// Windows build would hide it.
int32_t pw_init(ParsewellBlock*);
int32_t pw_open(ParsewellBlock*);
int32_t pw_close(ParsewellBlock*);
int32_t pw_select_audio(ParsewellBlock*, int32_t);
int32_t pw_audio_read_range(ParsewellBlock*, int16_t*, int32_t, int32_t);
int32_t pw_audio_decode(ParsewellBlock*, int16_t*, int32_t);
int32_t pw_analyse(ParsewellBlock*);
}
#endif

namespace kiv::test {

// A table of entry points that looks the same to a test in both builds. The pointers are null
// until Load has returned true.
struct ParsewellApi {
  PW_Init init = nullptr;
  PW_Open open = nullptr;
  PW_Close close = nullptr;
  PW_SelectAudio select_audio = nullptr;
  PW_AudioReadRange read_range = nullptr;
  PW_AudioDecode decode = nullptr;
  PW_Analyse analyse = nullptr;

  bool Load() {
#ifdef _WIN32
    HMODULE m = LoadLibraryA("Parsewell.dll");
    if (!m) return false;
    // MAKEINTRESOURCEA puts the ordinal where GetProcAddress expects a name. An ordinal that the
    // DLL does not export gives null.
    auto get = [m](int n) { return reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(n))); };
    init = reinterpret_cast<PW_Init>(get(PARSEWELL_INIT));
    open = reinterpret_cast<PW_Open>(get(PARSEWELL_OPEN));
    close = reinterpret_cast<PW_Close>(get(PARSEWELL_CLOSE));
    select_audio = reinterpret_cast<PW_SelectAudio>(get(PARSEWELL_SELECT_AUDIO));
    read_range = reinterpret_cast<PW_AudioReadRange>(get(PARSEWELL_AUDIO_READ_RANGE));
    decode = reinterpret_cast<PW_AudioDecode>(get(PARSEWELL_AUDIO_DECODE));
    analyse = reinterpret_cast<PW_Analyse>(get(PARSEWELL_ANALYSE));
#else
    init = pw_init; open = pw_open; close = pw_close; select_audio = pw_select_audio;
    read_range = pw_audio_read_range; decode = pw_audio_decode; analyse = pw_analyse;
#endif
    // A single missing entry fails the whole load, so tests can call any member without checking
    // it.
    return init && open && close && select_audio && read_range && decode && analyse;
  }
};

}  // namespace kiv::test

#endif
