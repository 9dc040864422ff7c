// The outside codec and multiplexer libraries, reached only through their
// ordinals: one table of entry pointers, filled by LoadCodecLibraries. On
// Windows the libraries are loaded by file name at run time; in the host
// build their portable static libraries fill the same table, so both builds
// call the same code paths. Calling conventions and argument meanings are
// those of the libraries' own headers; here every entry is held as an
// untyped function pointer and cast at its one call site.
#ifndef KIV_AUTHORING_CODEC_LIBS_H
#define KIV_AUTHORING_CODEC_LIBS_H

#include <stdint.h>

namespace dw {

typedef void (*AnyFn)();

enum CodecLibrary { kParsewell, kVidcodec, kAudcodec, kLincodec, kPlexcodec, kCodecLibraryCount };

// Ordinals the library calls, per library.
struct CodecTable {
  AnyFn parsewell[25];   // #1 init, #2 open, #3 close, #6 seek, #7 decode, #24 analyse
  AnyFn vidcodec[8];     // #1 free, #2 defaults, #4 create, #5 set output, #6 finish, #7 picture
  AnyFn audcodec[7];     // #1 free, #2 defaults, #3 create, #4 set output, #5 samples, #6 flush
  AnyFn lincodec[7];     // as Audcodec
  AnyFn plexcodec[16];   // #1 defaults, #2 create, #6 finish, #7 free, #13 output, #15 add stream
  bool loaded[kCodecLibraryCount];
};

// File names of the libraries on Windows ("Parsewell.dll", ...).
const char* CodecLibraryName(CodecLibrary lib);

// Fills the entries of lib once per process; true when every ordinal the
// library calls was found. The table lives as long as the process.
bool LoadCodecLibrary(CodecLibrary lib);
const CodecTable& Codecs();

}  // namespace dw

#endif
