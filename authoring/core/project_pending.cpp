// The DVD project operations as far as this library has them yet: the state
// checks that guard every add, and the bookkeeping of an empty project. The
// menu, button and intro records and the build are not written yet: they
// refuse with a message after the state check, so a project can never hold
// an item and the removal operations have nothing to free. The SVCD and VCD
// operations live in vcd/project.
#include "project.h"

namespace dw {

static int NotYet(dvd_engine_context* ctx, const char* what) {
  ctx->svc.err_printf("%s is not available in this version of the library", what);
  return 1;
}

static bool CanAddMenu(dvd_engine_context* ctx, uintptr_t record) {
  return ctx->settings_accepted && record && ctx->menu_count < kMaxMenus;
}

int dvd_add_menu(dvd_engine_context* ctx, uintptr_t menu, uintptr_t) {
  if (!CanAddMenu(ctx, menu)) {
    ctx->svc.err_printf("Invalid state in dvd_add_menu");
    return 1;
  }
  return NotYet(ctx, "dvd_add_menu");
}

int dvd_add_button(dvd_engine_context* ctx, uintptr_t button, uintptr_t) {
  if (!ctx->settings_accepted || !button) {
    ctx->svc.err_printf("invalid state in dvd_add_button");
    return 1;
  }
  if (ctx->menu_count == 0) {
    ctx->svc.err_printf("invalid internal menu state");
    return 1;
  }
  return NotYet(ctx, "dvd_add_button");
}

int dvd_add_null_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  if (!ctx->settings_accepted || ctx->menu_count != 0) {
    ctx->svc.err_printf("Invalid state in dvd_add_null_menu");
    return 1;
  }
  return NotYet(ctx, "dvd_add_null_menu");
}

int dvd_add_intro(dvd_engine_context* ctx, uintptr_t intro, uintptr_t) {
  if (!ctx->settings_accepted || !intro) {
    ctx->svc.err_printf("Invalid state in dvd_add_intro");
    return 1;
  }
  return NotYet(ctx, "dvd_add_intro");
}

int dvd_remove_last_menu(dvd_engine_context*, uintptr_t, uintptr_t) { return 0; }
int dvd_remove_buttons(dvd_engine_context*, uintptr_t, uintptr_t) { return 0; }
int dvd_clear_project(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  ctx->menu_count = 0;
  ctx->null_menu = 0;
  return 0;
}

int dvd_build(dvd_engine_context* ctx, uintptr_t, uintptr_t) { return NotYet(ctx, "The DVD build"); }

int ButtonCountOfLastMenu(dvd_engine_context* ctx) {
  return ctx->settings.author_type == DVD_AUTHOR_DVD ? 0 : SvcdButtonCountOfLastMenu(ctx);
}

void ClearProject(dvd_engine_context* ctx) {
  if (ctx->settings.author_type == DVD_AUTHOR_DVD)
    dvd_clear_project(ctx, 0, 0);
  else
    svcd_clear_project(ctx, 0, 0);
}

}  // namespace dw
