// The analysis's view of the outside parser.
#include <string.h>

#include "analysis.h"
#include "codec_libs.h"

namespace dw {

int ParsewellProbe(dvd_engine_context* ctx, const char* path, bool full_services, ParseReport* out) {
  memset(out, 0, sizeof *out);
  if (!LoadCodecLibrary(kParsewell)) {
    if (full_services) ctx->svc.err_printf("Unable to load the input parser %s", CodecLibraryName(kParsewell));
    return 1;
  }
  // Not yet: the parser's report block layout comes with the parser's own
  // header; until it is wired here no file can be analysed.
  if (full_services) ctx->svc.err_printf("The input parser cannot analyse %s in this version of the library", path);
  return 1;
}

}  // namespace dw
