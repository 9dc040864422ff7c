#include "disc_services.h"

#include <stdio.h>

#include "disc_streams.h"

namespace {
// The client's printers are plain C varargs functions; the message is
// formatted here once and handed on as "%s" so it reaches them unchanged.
void forward(res_printf_t sink, const char* format, va_list args) {
  char text[2304];
  vsnprintf(text, sizeof text, format, args);
  sink("%s", text);
}
}  // namespace

void DiscServices::err(const char* format, ...) const {
  if (!err_printf) return;
  va_list args;
  va_start(args, format);
  forward(err_printf, format, args);
  va_end(args);
}

void DiscServices::inf(const char* format, ...) const {
  if (!inf_printf) return;
  va_list args;
  va_start(args, format);
  forward(inf_printf, format, args);
  va_end(args);
}

void DiscServices::overall(int percent) const {
  if (overall_cb)
    overall_cb(overall_user, percent);
  else if (overall_prg)
    overall_prg(percent);
}

bufstream_t* DiscServices::create(const char* path, uint32_t buffer_size) const {
  return open_write ? open_write(path, buffer_size) : open_stdio_write_stream(path, buffer_size);
}

bufstream_t* DiscServices::open(const char* path, uint32_t buffer_size) const {
  return open_read ? open_read(path, buffer_size) : open_stdio_read_stream(path, buffer_size);
}
