// What the dispatcher asks of a project whatever its disc kind. The DVD
// operations live in dvd/project, the SVCD and VCD operations in
// vcd/project.
#include "project.h"

namespace dw {

int ButtonCountOfLastMenu(dvd_engine_context* ctx) {
  return ctx->settings.author_type == DVD_AUTHOR_DVD ? DvdButtonCountOfLastMenu(ctx) : SvcdButtonCountOfLastMenu(ctx);
}

void ClearProject(dvd_engine_context* ctx) {
  if (ctx->settings.author_type == DVD_AUTHOR_DVD)
    dvd_clear_project(ctx, 0, 0);
  else
    svcd_clear_project(ctx, 0, 0);
}

}  // namespace dw
