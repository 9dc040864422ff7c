/*
 * Loads the outside library once per process and connects it to the engine in both directions:
 * callers get its dispatcher, and it gets a table of service functions looked up by name. Its
 * messages and progress go to the listener of the one current object, and the listener's answer to
 * progress is kept for the library to poll through yield. Functions that take g_lock outside the
 * services test g_loaded first, because that lock does not exist before the load.
 */
#include "authwright_library.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace kiv::authoring {
namespace {

constexpr size_t kTextSize = 1024;  // a formatted message holds at most 1023 characters

// Written once under the loader's lock; read without it afterwards.
CRITICAL_SECTION g_lock;
volatile LONG g_loaded = 0;
AwDispatch_fn g_dispatch = nullptr;

// Compared by address only and never dereferenced; g_lock guards it together with g_listener.
const void* g_owner = nullptr;
kiv::EngineListener* g_listener = nullptr;
volatile LONG g_kept_progress = 0;

// The loader's own lock exists before anything can load.
CRITICAL_SECTION* LoaderLock() {
  static CRITICAL_SECTION cs;
  static LONG init = [] {
    InitializeCriticalSection(&cs);
    return 1L;
  }();
  (void)init;
  return &cs;
}

std::string ProgramFolder() {
  HMODULE self = nullptr;
  // Uses this function's address to find its own module, not the host program. The reference count
  // is left unchanged, so nothing has to be released.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&AuthwrightDispatcher), &self);
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(self, path, sizeof path);
  if (n == 0 || n >= sizeof path) return std::string();
  std::string folder(path, n);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// A critical section may be entered again by its own thread, so a listener called under the lock
// can itself reach code that takes it. Other threads wait until the listener returns.
struct Locked {
  Locked() { EnterCriticalSection(&g_lock); }
  ~Locked() { LeaveCriticalSection(&g_lock); }
};

void* __cdecl ServiceMalloc(size_t size) {
  Locked l;
  return malloc(size);
}

void __cdecl ServiceFree(void* block) {
  Locked l;
  free(block);
}

void Raise(LONG kind, const char* format, va_list ap) {
  Locked l;
  if (!g_listener) return;
  char text[kTextSize];
  vsnprintf(text, sizeof text, format ? format : "", ap);
  text[kTextSize - 1] = 0;
  g_listener->OnMessage(kind, text, nullptr);
}

void __cdecl ServiceErr(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  Raise(-1, format, ap);
  va_end(ap);
}

void __cdecl ServiceWrn(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  Raise(kiv::kMessageWarning, format, ap);
  va_end(ap);
}

void __cdecl ServiceInf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  Raise(kiv::kMessageInfo, format, ap);
  va_end(ap);
}

// (percent, ...): the format that may follow is not shown.
void __cdecl ServicePrg(int percent, ...) {
  Locked l;
  if (!g_listener) return;
  HRESULT hr = g_listener->OnProgress(0, 100, percent, nullptr);
  // Answers at 0 and 100 are not kept, so a failure returned at 40 survives the closing 100. A
  // success at 41 would replace it.
  if (percent != 0 && percent != 100) g_kept_progress = hr;
}

int __cdecl ServiceYield() {
  Locked l;
  // Only failure codes are negative: E_ABORT gives 1, while S_OK and S_FALSE give 0.
  return g_kept_progress < 0 ? 1 : 0;
}

void __cdecl ServiceOverall(...) {}

struct Service {
  const char* name;
  void* fn;
};

const Service kServices[] = {
    {"malloc", reinterpret_cast<void*>(&ServiceMalloc)},
    {"free", reinterpret_cast<void*>(&ServiceFree)},
    {"err_printf", reinterpret_cast<void*>(&ServiceErr)},
    {"wrn_printf", reinterpret_cast<void*>(&ServiceWrn)},
    {"inf_printf", reinterpret_cast<void*>(&ServiceInf)},
    {"prg_printf", reinterpret_cast<void*>(&ServicePrg)},
    {"yield", reinterpret_cast<void*>(&ServiceYield)},
    {"overall_prg", reinterpret_cast<void*>(&ServiceOverall)},
};

}  // namespace

AwDispatch_fn AuthwrightDispatcher() {
  if (g_loaded) return g_dispatch;
  EnterCriticalSection(LoaderLock());
  // Tested again under the lock, as another thread may have finished loading while this one
  // waited.
  if (!g_loaded) {
    std::string path = ProgramFolder() + "Authwright.dll";
    HMODULE lib = LoadLibraryA(path.c_str());
    FARPROC entry = lib ? GetProcAddress(lib, MAKEINTRESOURCEA(1)) : nullptr;
    if (entry) {
      // The lock and the dispatcher must be ready before g_loaded is set, since other threads read
      // that flag without a lock.
      InitializeCriticalSection(&g_lock);
      g_dispatch = reinterpret_cast<AwDispatch_fn>(reinterpret_cast<void*>(entry));
      // The library stays loaded for the life of the process.
      InterlockedExchange(&g_loaded, 1);
    } else if (lib) {
      FreeLibrary(lib);
    }
  }
  LeaveCriticalSection(LoaderLock());
  return g_dispatch;
}

void* AuthoringServiceLookup(const char* name) {
  if (!name) return nullptr;
  for (const Service& s : kServices)
    if (strcmp(s.name, name) == 0) return s.fn;
  return nullptr;
}

void SetCurrent(const void* owner, kiv::EngineListener* listener) {
  if (!g_loaded) return;
  Locked l;
  g_owner = owner;
  g_listener = listener;
}

void ClearCurrent(const void* owner) {
  if (!g_loaded) return;
  // Waits for an event in progress on another thread, so once this returns the cleared listener
  // gets no more calls and may be destroyed.
  Locked l;
  if (g_owner == owner) {
    g_owner = nullptr;
    g_listener = nullptr;
  }
}

bool IsOtherCurrent(const void* owner) {
  if (!g_loaded) return false;
  Locked l;
  return g_owner != nullptr && g_owner != owner;
}

void ClearKeptProgress() { InterlockedExchange(&g_kept_progress, 0); }

LONG KeptProgress() { return g_kept_progress; }

}  // namespace kiv::authoring
