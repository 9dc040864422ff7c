// Project and build entry points per disc kind, as the dispatcher routes
// them. Each takes the context and the message's two parameters, reports
// every failure once through err_printf and returns 0 or 1.
#ifndef KIV_AUTHORING_PROJECT_H
#define KIV_AUTHORING_PROJECT_H

#include <stdint.h>

#include "context.h"

namespace dw {

typedef int (*ProjectFn)(dvd_engine_context* ctx, uintptr_t p1, uintptr_t p2);

int dvd_add_menu(dvd_engine_context* ctx, uintptr_t menu, uintptr_t);
int dvd_add_button(dvd_engine_context* ctx, uintptr_t button, uintptr_t);
int dvd_add_null_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int dvd_add_intro(dvd_engine_context* ctx, uintptr_t intro, uintptr_t);
int dvd_remove_last_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int dvd_remove_buttons(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int dvd_clear_project(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int dvd_build(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags);

// VCD shares the SVCD functions except for the build.
int svcd_add_menu(dvd_engine_context* ctx, uintptr_t menu, uintptr_t);
int svcd_add_button(dvd_engine_context* ctx, uintptr_t button, uintptr_t);
int svcd_add_null_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int svcd_remove_last_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int svcd_remove_buttons(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int svcd_clear_project(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int svcd_build(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags);
int vcd_build(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags);
int SvcdButtonCountOfLastMenu(dvd_engine_context* ctx);

// Buttons of the last menu; 0 without menus.
int ButtonCountOfLastMenu(dvd_engine_context* ctx);
int DvdButtonCountOfLastMenu(dvd_engine_context* ctx);

// Clears the project of the context's current disc kind.
void ClearProject(dvd_engine_context* ctx);

}  // namespace dw

#endif
