// The filters' resource callback and printers.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "deliver_bufstream.h"

#ifdef _WIN32
// Declared by hand, so this file does without the Windows headers.
extern "C" __declspec(dllimport) void __stdcall OutputDebugStringA(const char* text);
static void DebugOut(const char* text) { OutputDebugStringA(text); }
#else
static void DebugOut(const char* text) { std::fputs(text, stderr); }
#endif

namespace {

constexpr size_t kPrintBuffer = 256;

// Formats into a fixed buffer, so text beyond 255 characters is cut. The tail is sent separately
// and therefore survives the cut. A null format counts as empty text.
void Emit(const char* format, va_list args, const char* tail) {
  char text[kPrintBuffer];
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  DebugOut(text);
  DebugOut(tail);
}

void ErrPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(format, args, "\n");
  va_end(args);
}

void WrnPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(format, args, "\r\n");
  va_end(args);
}

// The percentage follows the message: 42 gives the tail " 42" and a newline.
void PrgPrintf(int percent, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char tail[24];
  std::snprintf(tail, sizeof tail, " %d\n", percent);
  Emit(format, args, tail);
  va_end(args);
}

void* Malloc(size_t size) { return std::malloc(size); }
void Free(void* block) { std::free(block); }

struct Service {
  const char* name;
  void* function;
};

}  // namespace

// Looks a service up by its exact name and returns it as an untyped pointer, so the caller must
// cast it back to that function's own signature. Warnings and information share one printer. The
// name is printed on each call, found or not; an unknown or null name adds a second line and gives
// null.
extern "C" void* filters_resource_callback(const char* name) {
  static const Service kServices[] = {
      {"malloc", reinterpret_cast<void*>(&Malloc)},        {"free", reinterpret_cast<void*>(&Free)},
      {"err_printf", reinterpret_cast<void*>(&ErrPrintf)}, {"prg_printf", reinterpret_cast<void*>(&PrgPrintf)},
      {"wrn_printf", reinterpret_cast<void*>(&WrnPrintf)}, {"inf_printf", reinterpret_cast<void*>(&WrnPrintf)},
  };
  const char* shown = name ? name : "(null)";
  std::printf("%s\n", shown);
  if (name)
    for (const Service& s : kServices)
      if (std::strcmp(s.name, name) == 0) return s.function;
  std::printf("NotInitialized: %s\n", shown);
  return nullptr;
}

// Adds no line ending; the text must bring its own.
extern "C" void filters_error_print(const char* text) {
  DebugOut("Err:");
  DebugOut(text ? text : "");
}
