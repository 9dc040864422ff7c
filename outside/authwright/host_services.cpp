/*
 * Finds each client service by name at the moment of use and does without it when the client has
 * none. The lookup and the progress state are globals shared by all contexts. A job calls
 * ProgressBegin, then ProgressStage ahead of the steps of each part, and ProgressEnd last.
 */
#include "host_services.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "authwright_api.h"

namespace kiv::authwright {
namespace {

ResourceCallback g_host = nullptr;
int g_from = 0, g_to = 100, g_reported = 0;

template <class Fn>
Fn HostService(const char* name) {
  return g_host ? reinterpret_cast<Fn>(g_host(name)) : nullptr;
}

// Handlers run inside this call and may enter AuthwrightDispatch again, which is why Dispatch
// keeps its `busy` mark.
void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // left for the thread's own loop
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void Print(const char* service, const char* format, va_list ap) {
  auto fn = HostService<res_printf_t>(service);
  if (!fn) return;
  // Longer than the client keeps: the client cuts the text to its own size.
  char text[4096];
  vsnprintf(text, sizeof text, format, ap);
  // The finished text goes out as an argument, not as the format, so a percent sign in a file name
  // is not interpreted a second time.
  fn("%s", text);
}

void __cdecl DroppedProgress(int, const char*, ...) {}
void __cdecl DroppedOverall(int) {}
int __cdecl DiscwrightYield() { return Cancelled() ? 1 : 0; }

}  // namespace

void SetHost(ResourceCallback host) { g_host = host; }

void Error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  Print("err_printf", format, ap);
  va_end(ap);
}

void Info(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  Print("inf_printf", format, ap);
  va_end(ap);
}

// The three replaced names are tested before the client is asked; with the client's own functions
// the engine's progress would bypass the stages.
void* __cdecl DiscwrightLookup(const char* name) {
  if (!name) return nullptr;
  if (strcmp(name, "prg_printf") == 0) return reinterpret_cast<void*>(&DroppedProgress);
  if (strcmp(name, "overall_prg") == 0) return reinterpret_cast<void*>(&DroppedOverall);
  if (strcmp(name, "yield") == 0) return reinterpret_cast<void*>(&DiscwrightYield);
  return g_host ? g_host(name) : nullptr;
}

void ProgressBegin() {
  g_from = 0, g_to = 100, g_reported = 0;
  PumpMessages();
  if (auto fn = HostService<res_prg_printf_t>("prg_printf")) fn(0, "");
}

void ProgressStage(int from, int to) {
  g_from = from;
  g_to = to;
}

void ProgressStep(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // Scales into the stage: 50 percent of a stage from 40 to 80 gives 40 + 40 * 50 / 100 = 60.
  int job = g_from + (g_to - g_from) * percent / 100;
  if (job >= 100) job = 99;  // 100 closes the progress: only ProgressEnd sends it
  PumpMessages();
  if (job <= g_reported) return;
  g_reported = job;
  if (auto fn = HostService<res_prg_printf_t>("prg_printf")) fn(job, "");
}

void ProgressEnd() {
  if (auto fn = HostService<res_prg_printf_t>("prg_printf")) fn(100, "");
}

// A client without a "yield" service can never cancel.
bool Cancelled() {
  PumpMessages();
  auto fn = HostService<aw_yield_t>("yield");
  return fn && fn() != 0;
}

}  // namespace kiv::authwright
