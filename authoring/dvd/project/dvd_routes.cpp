// The dispatcher's DVD routes: the project operations and the build.
#include "dvd_build.h"
#include "dvd_project.h"
#include "project.h"

namespace dw {

// The routes below only forward: records travel as integers in the dispatcher's common signature,
// and the project operations cast them back and check them, so results and messages pass through
// unchanged.
int dvd_add_menu(dvd_engine_context* ctx, uintptr_t menu, uintptr_t p2) { return DvdAddMenu(ctx, menu, p2); }
int dvd_add_button(dvd_engine_context* ctx, uintptr_t button, uintptr_t p2) { return DvdAddButton(ctx, button, p2); }
int dvd_add_null_menu(dvd_engine_context* ctx, uintptr_t p1, uintptr_t p2) { return DvdAddNullMenu(ctx, p1, p2); }
int dvd_add_intro(dvd_engine_context* ctx, uintptr_t intro, uintptr_t p2) { return DvdAddIntro(ctx, intro, p2); }
int dvd_remove_last_menu(dvd_engine_context* ctx, uintptr_t p1, uintptr_t p2) {
  return DvdRemoveLastMenu(ctx, p1, p2);
}
int dvd_remove_buttons(dvd_engine_context* ctx, uintptr_t p1, uintptr_t p2) { return DvdRemoveButtons(ctx, p1, p2); }
int dvd_clear_project(dvd_engine_context* ctx, uintptr_t p1, uintptr_t p2) { return DvdClearProject(ctx, p1, p2); }
int dvd_build(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags) {
  return DvdBuild(ctx, output_name, flags);
}

// Returns 0 both for a last menu without buttons and for a project without menus. In the latter
// case menu_count - 1 wraps, DvdMenuAt returns null, and the test of menu_count and m prevents the
// dereference.
int DvdButtonCountOfLastMenu(dvd_engine_context* ctx) {
  const DvdProjectMenu* m = DvdMenuAt(ctx, ctx->menu_count - 1);
  return ctx->menu_count && m ? static_cast<int>(m->button_count) : 0;
}

}  // namespace dw
