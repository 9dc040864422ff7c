// What every build shares: the progress convention, cancellation through the
// yield service, and the list of temporary files that is cleared at the end
// of every build.
#ifndef KIV_AUTHORING_BUILD_SUPPORT_H
#define KIV_AUTHORING_BUILD_SUPPORT_H

#include <stdint.h>

#include "context.h"

namespace dw {

// Sets the step total, zero steps done, and reports overall progress 0.
void BeginSteps(dvd_engine_context* ctx, uint32_t total);

// Per-file progress while a stage works on one input. Reports
// prg_printf(p, stage_format, p) and the overall progress each time another
// whole percent p of the file's bytes is done; *last_percent (start it at
// -1) remembers the last reported percent.
void FileProgress(dvd_engine_context* ctx, uint64_t done_bytes, uint64_t total_bytes, int* last_percent,
                  const char* stage_format);

// One step finished: done += 1 and overall progress done * 100 / total.
void StepDone(dvd_engine_context* ctx);

// Overall progress to the message-5 callback when set, else "overall_prg".
void ReportOverall(dvd_engine_context* ctx, int percent);

// true when the client asked to cancel (yield answered non-zero).
bool Cancelled(dvd_engine_context* ctx);

// Remembers a temporary file of the running build. 0, or 1 after "Unable to
// allocate memory for a string list item" / "... for a string".
int AddTempFile(dvd_engine_context* ctx, const char* path);

// End of a build: deletes every listed non-empty path when settings byte 14
// asks for it (failures ignored) and frees the list.
void EndTempFiles(dvd_engine_context* ctx);

}  // namespace dw

#endif
