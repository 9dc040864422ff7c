/*
 * Keeps the step counters and the temporary file list in the context for the length of a build.
 * BeginSteps must come first; FileProgress then moves the overall figure within a step, and
 * StepDone closes it.
 */
#include "build_support.h"

#include <string.h>

#include "sysfile.h"

namespace dw {

void ReportOverall(dvd_engine_context* ctx, int percent) {
  if (ctx->progress_callback)
    ctx->progress_callback(ctx->progress_user, percent);
  else
    ctx->svc.overall_prg(percent);
}

void BeginSteps(dvd_engine_context* ctx, uint32_t total) {
  ctx->steps_total = total;
  ctx->steps_done = 0;
  ReportOverall(ctx, 0);
}

void FileProgress(dvd_engine_context* ctx, uint64_t done_bytes, uint64_t total_bytes, int* last_percent,
                  const char* stage_format) {
  // An empty file reports nothing, which also avoids dividing by zero.
  if (total_bytes == 0) return;
  if (done_bytes > total_bytes) done_bytes = total_bytes;
  const int p = (int)(done_bytes * 100 / total_bytes);
  if (p <= *last_percent) return;
  *last_percent = p;
  ctx->svc.prg_printf(p, stage_format, p);
  const uint32_t total = ctx->steps_total ? ctx->steps_total : 1;
  // Finished steps plus this step's share, in whole numbers. With 3 steps, 1 done and p at 50, it
  // is 33 + 50 * 33 / 100 = 49.
  ReportOverall(ctx, (int)(ctx->steps_done * 100 / total + (uint32_t)p * (100 / total) / 100));
}

void StepDone(dvd_engine_context* ctx) {
  ctx->steps_done++;
  const uint32_t total = ctx->steps_total ? ctx->steps_total : 1;
  ReportOverall(ctx, (int)(ctx->steps_done * 100 / total));
}

bool Cancelled(dvd_engine_context* ctx) { return ctx->svc.yield() != 0; }

int AddTempFile(dvd_engine_context* ctx, const char* path) {
  auto* node = static_cast<TempFile*>(ctx->svc.malloc(sizeof(TempFile)));
  if (!node) {
    ctx->svc.err_printf("Unable to allocate memory for a string list item");
    return 1;
  }
  size_t n = path ? strlen(path) + 1 : 1;
  node->path = static_cast<char*>(ctx->svc.malloc(n));
  if (!node->path) {
    // The node is not yet linked, so it is freed here and the list stays as it was.
    ctx->svc.free(node);
    ctx->svc.err_printf("Unable to allocate memory for a string");
    return 1;
  }
  // The list owns its own copy of the path. A null path is stored as an empty string, which
  // EndTempFiles frees without deleting a file.
  memcpy(node->path, path ? path : "", n);
  node->next = ctx->temp_files;
  ctx->temp_files = node;
  return 0;
}

void EndTempFiles(dvd_engine_context* ctx) {
  for (TempFile* node = ctx->temp_files; node;) {
    // Read before the node is freed.
    TempFile* next = node->next;
    if (ctx->settings.delete_temp_files && node->path[0]) DeleteFileAt(node->path);
    ctx->svc.free(node->path);
    ctx->svc.free(node);
    node = next;
  }
  ctx->temp_files = nullptr;
}

}  // namespace dw
