// What the disc writers (DVD structures, CD and DVD images) take from the
// authoring context: the client's printers, progress and yield services, and
// how files are opened. Every entry may be null; the helpers below then do
// nothing (printers, progress), go on (yield) or use the stdio file streams of
// disc_streams.h (open_write, open_read).
#ifndef KIV_AUTHORING_DISC_SERVICES_H
#define KIV_AUTHORING_DISC_SERVICES_H

#include <stdarg.h>
#include <stdint.h>

#include "bufstream.h"

struct DiscServices {
  res_printf_t err_printf = nullptr;      // one fixed English text per failure
  res_printf_t inf_printf = nullptr;      // stage messages
  res_prg_printf_t prg_printf = nullptr;  // (percent, format, ...) per-file progress
  void (*overall_prg)(int percent) = nullptr;
  int (*yield)() = nullptr;  // non-zero: the user cancels
  // Overall-progress callback set by the client; replaces overall_prg when set.
  void (*overall_cb)(void* user, int percent) = nullptr;
  void* overall_user = nullptr;
  // Writing stream (created, truncated) and reading stream on a path; null
  // when the file cannot be opened. Paths use backslashes as on the disc's
  // host system; the stdio streams translate them where needed.
  bufstream_t* (*open_write)(const char* path, uint32_t buffer_size) = nullptr;
  bufstream_t* (*open_read)(const char* path, uint32_t buffer_size) = nullptr;

  // Helpers that stand in for missing services.
  void err(const char* format, ...) const;
  void inf(const char* format, ...) const;
  void overall(int percent) const;
  bool cancelled() const { return yield && yield() != 0; }
  bufstream_t* create(const char* path, uint32_t buffer_size) const;
  bufstream_t* open(const char* path, uint32_t buffer_size) const;
};

#endif
