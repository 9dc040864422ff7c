// BCDVDEngine: the library's one export. Messages that do not depend on the
// disc kind are served here; project and build messages go through the
// routing table to the function of the context's disc kind.
#include <string.h>

#include "build_support.h"
#include "default_tables.h"
#include "project.h"
#include "settings.h"

namespace dw {
namespace {

struct KindRoute {
  uint32_t message;
  ProjectFn dvd, svcd, vcd;  // null: answered with 1 without a message
};

const KindRoute kKindRoutes[] = {
    {BCDVD_ADD_MENU, dvd_add_menu, svcd_add_menu, svcd_add_menu},
    {BCDVD_ADD_BUTTON, dvd_add_button, svcd_add_button, svcd_add_button},
    {BCDVD_ADD_NULL_MENU, dvd_add_null_menu, svcd_add_null_menu, svcd_add_null_menu},
    {BCDVD_ADD_INTRO, dvd_add_intro, nullptr, nullptr},
    {BCDVD_REMOVE_LAST_MENU, dvd_remove_last_menu, svcd_remove_last_menu, svcd_remove_last_menu},
    {BCDVD_REMOVE_BUTTONS, dvd_remove_buttons, svcd_remove_buttons, svcd_remove_buttons},
    {BCDVD_CLEAR_PROJECT, dvd_clear_project, svcd_clear_project, svcd_clear_project},
    {BCDVD_BUILD, dvd_build, svcd_build, vcd_build},
};

// Turns a caller's handle into a context, or null when the pointer is null or the magic differs.
// The magic is read through the pointer, so a non-null handle must point to readable memory.
dvd_engine_context* AsContext(void* a1) {
  auto* ctx = static_cast<dvd_engine_context*>(a1);
  return ctx && ctx->magic == kContextMagic ? ctx : nullptr;
}

int InvalidMessage(void* a1, uint32_t message) {
  if (dvd_engine_context* ctx = AsContext(a1)) ctx->svc.wrn_printf("Invalid message = 0x%08X", message);
  return 1;
}

// Here a1 is the address of the caller's handle variable, not a handle. It is written only on
// success, so after a failed allocation the caller's variable keeps its old value.
int Create(void* a1, uintptr_t p1) {
  if (!a1) return 1;
  auto callback = reinterpret_cast<ResourceCallback>(p1);
  res_malloc_t alloc = LookupMalloc(callback);
  auto* ctx = static_cast<dvd_engine_context*>(alloc(sizeof(dvd_engine_context)));
  if (!ctx) return 1;
  memset(ctx, 0, sizeof *ctx);
  BindServices(&ctx->svc, callback, alloc);
  ctx->magic = kContextMagic;
  *static_cast<dvd_engine_context**>(a1) = ctx;
  return 0;
}

void Reset(dvd_engine_context* ctx) {
  ClearProject(ctx);
  memset(&ctx->vcd, 0, sizeof ctx->vcd);
}

int Destroy(dvd_engine_context* ctx) {
  Reset(ctx);
  mpeg_reader_close(ctx, &ctx->video_reader);
  mpeg_reader_close(ctx, &ctx->audio_reader);
  // Temporary files go before the folder, because ReleaseWorkFolder removes it only when it is
  // empty.
  EndTempFiles(ctx);
  ReleaseWorkFolder(ctx);
  ctx->magic = 0;
  // The release function is stored in the very block it frees, so it is read out first.
  res_free_t release = ctx->svc.free;
  release(ctx);
  return 0;
}

int Route(dvd_engine_context* ctx, uint32_t message, uintptr_t p1, uintptr_t p2) {
  for (const KindRoute& r : kKindRoutes) {
    if (r.message != message) continue;
    // Still 0 from the memset in Create until settings are accepted, so a new context is routed to
    // the DVD functions, whose own state checks then refuse.
    uint8_t kind = ctx->settings.author_type;
    if (kind > DVD_AUTHOR_VCD) return InvalidMessage(ctx, message);
    ProjectFn fn = kind == DVD_AUTHOR_DVD ? r.dvd : kind == DVD_AUTHOR_SVCD ? r.svcd : r.vcd;
    return fn ? fn(ctx, p1, p2) : 1;
  }
  return InvalidMessage(ctx, message);
}

// Messages are sorted by what they need of a1: the first switch works without a context, the
// second accepts a dead handle and answers 0, and the rest require a live one. A new message
// belongs in the group that matches its need.
int Dispatch(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2) {
  switch (message) {
    case BCDVD_GET_DEFAULTS:
      return GetDefaultSettings(reinterpret_cast<dvd_engine_settings*>(p1), (uint32_t)p2);
    case BCDVD_CREATE:
      return Create(a1, p1);
    case BCDVD_VALIDATE_SETTINGS:
      // The record comes in p2 and the callback in p1, whereas BCDVD_SET_SETTINGS takes its record
      // in p1.
      return ValidateSettings(reinterpret_cast<const dvd_engine_settings*>(p2),
                              LookupErrPrintf(reinterpret_cast<ResourceCallback>(p1)));
    default:
      break;
  }
  dvd_engine_context* ctx = AsContext(a1);
  switch (message) {
    case BCDVD_RESET:
      if (ctx) Reset(ctx);
      return 0;
    case BCDVD_DESTROY:
      return ctx ? Destroy(ctx) : 0;
    default:
      break;
  }
  // Every other message needs a live handle.
  if (!ctx) return 1;
  switch (message) {
    case BCDVD_SET_SETTINGS:
      // A null record changes nothing and counts as success.
      return p1 ? AcceptSettings(ctx, reinterpret_cast<const dvd_engine_settings*>(p1), ClearProject) : 0;
    case BCDVD_SET_PROGRESS_CALLBACK:
      ctx->progress_user = reinterpret_cast<void*>(p1);
      ctx->progress_callback = reinterpret_cast<dvd_progress_fn>(p2);
      return 0;
    case BCDVD_SET_FILE_CALLBACK:
      ctx->file_user = reinterpret_cast<void*>(p1);
      ctx->file_callback = reinterpret_cast<dvd_file_fn>(p2);
      return 0;
    case BCDVD_GET_MENU_COUNT:
      // The return value is the count itself here, not a status, and likewise for the button
      // count.
      return (int)ctx->menu_count;
    case BCDVD_GET_BUTTON_COUNT:
      return ctx->menu_count ? ButtonCountOfLastMenu(ctx) : 0;
    case BCDVD_GET_DEFAULT_PALETTE:
      // p2 is the size of the caller's buffer and must match exactly: 128 is refused just as 32
      // is.
      if (p2 != 64 || !p1) return InvalidMessage(ctx, message);
      memcpy(reinterpret_cast<void*>(p1), kDefaultMenuPalette, 64);
      return 0;
    case BCDVD_GET_DEFAULT_BUTTON_COLORS:
      if (p2 != 16 || !p1) return InvalidMessage(ctx, message);
      memcpy(reinterpret_cast<void*>(p1), kDefaultButtonColors, 16);
      return 0;
    default:
      return Route(ctx, message, p1, p2);
  }
}

}  // namespace
}  // namespace dw

extern "C" int BCDVDEngine(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2) {
  return dw::Dispatch(a1, message, p1, p2);
}
