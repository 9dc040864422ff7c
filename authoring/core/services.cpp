/*
 * Fills a context's service table so that the rest of the library can call an entry without
 * testing it for null. The allocator is looked up first, because the context itself is allocated
 * with it, and BindServices then receives it as an argument instead of asking again. The other
 * services are asked for by name, and a name answered with null gets a heap or do-nothing
 * function.
 */
#include "services.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace dw {

static void* HeapMalloc(size_t size) { return ::malloc(size); }
static void HeapFree(void* block) { ::free(block); }
static void QuietPrintf(const char*, ...) {}
static void QuietProgress(int, const char*, ...) {}
static void QuietOverall(int) {}
static int GoOn() { return 0; }

template <typename T>
static T Ask(ResourceCallback cb, const char* name) {
  // Converting the callback's void* to a function pointer relies on a platform where both have the
  // same representation. The name must match the type T, as nothing checks it.
  return cb ? reinterpret_cast<T>(cb(name)) : nullptr;
}

res_malloc_t LookupMalloc(ResourceCallback cb) {
  res_malloc_t m = Ask<res_malloc_t>(cb, "malloc");
  return m ? m : HeapMalloc;
}

res_printf_t LookupErrPrintf(ResourceCallback cb) { return Ask<res_printf_t>(cb, "err_printf"); }

void BindServices(Services* s, ResourceCallback cb, res_malloc_t alloc) {
  memset(s, 0, sizeof *s);
  s->malloc = alloc ? alloc : HeapMalloc;
  if (cb) {
    s->free = Ask<res_free_t>(cb, "free");
    s->err_printf = Ask<res_printf_t>(cb, "err_printf");
    s->prg_printf = Ask<res_prg_printf_t>(cb, "prg_printf");
    s->overall_prg = Ask<res_overall_t>(cb, "overall_prg");
    s->wrn_printf = Ask<res_printf_t>(cb, "wrn_printf");
    s->inf_printf = Ask<res_printf_t>(cb, "inf_printf");
    s->yield = Ask<res_yield_t>(cb, "yield");
    s->resource = cb;
  } else {
    s->resource = DefaultResourceCallback;
  }
  // These tests cover two cases at once: no callback at all, where the memset left the entries
  // null, and a callback that returned null for one name.
  if (!s->free) s->free = HeapFree;
  if (!s->err_printf) s->err_printf = QuietPrintf;
  if (!s->prg_printf) s->prg_printf = QuietProgress;
  if (!s->overall_prg) s->overall_prg = QuietOverall;
  if (!s->wrn_printf) s->wrn_printf = QuietPrintf;
  if (!s->inf_printf) s->inf_printf = QuietPrintf;
  if (!s->yield) s->yield = GoOn;
}

void* DefaultResourceCallback(const char* name) {
  if (!name) return nullptr;
  printf("%s\n", name);
  struct Entry {
    const char* name;
    void* fn;
  };
  static const Entry kServed[] = {
      {"malloc", reinterpret_cast<void*>(HeapMalloc)},
      {"free", reinterpret_cast<void*>(HeapFree)},
      {"err_printf", reinterpret_cast<void*>(QuietPrintf)},
      {"prg_printf", reinterpret_cast<void*>(QuietProgress)},
      {"wrn_printf", reinterpret_cast<void*>(QuietPrintf)},
      {"inf_printf", reinterpret_cast<void*>(QuietPrintf)},
      {"yield", reinterpret_cast<void*>(GoOn)},
  };
  for (const Entry& e : kServed)
    if (strcmp(e.name, name) == 0) return e.fn;
  printf("NotInitialized: %s\n", name);
  return nullptr;
}

}  // namespace dw
