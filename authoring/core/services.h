// The services a context takes from the client's resource callback, with the
// library's replacements for those the callback does not serve.
#ifndef KIV_AUTHORING_SERVICES_H
#define KIV_AUTHORING_SERVICES_H

#include "bufstream.h"

namespace dw {

typedef int (*res_yield_t)();
typedef void (*res_overall_t)(int percent);

struct Services {
  res_yield_t yield;           // 0 to go on, non-zero cancels the running build
  res_printf_t err_printf;     // every error message
  res_prg_printf_t prg_printf; // per-file progress (percent first and last)
  res_overall_t overall_prg;   // overall build progress 0-100
  res_printf_t wrn_printf;
  res_printf_t inf_printf;
  res_malloc_t malloc;
  res_free_t free;
  ResourceCallback resource;   // handed to every outside codec instance
};

// Asks callback (may be null) for "malloc", "free", "err_printf",
// "prg_printf", "overall_prg", "wrn_printf", "inf_printf" and "yield", in
// that order, and replaces what it does not serve. Without a callback the
// context keeps DefaultResourceCallback for the outside libraries.
// alloc is the malloc service already looked up (it is asked for first,
// before the context exists).
void BindServices(Services* out, ResourceCallback callback, res_malloc_t alloc);
res_malloc_t LookupMalloc(ResourceCallback callback);
res_printf_t LookupErrPrintf(ResourceCallback callback);  // null when not served

// The library's own resource callback: writes each requested name and a line
// break to standard output, serves "malloc", "free" (the run-time heap),
// "err_printf", "prg_printf", "wrn_printf", "inf_printf" (do nothing) and
// "yield" (returns 0); for any other name writes "NotInitialized: <name>" and
// a line break to standard output and returns null.
void* DefaultResourceCallback(const char* name);

}  // namespace dw

#endif
