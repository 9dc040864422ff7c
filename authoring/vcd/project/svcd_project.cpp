/*
 * Checks the caller's packed menu and button records and copies them into zeroed heap records that
 * the context's menu table then owns. Menus are appended and removed at the end of the table, and
 * buttons go to the last menu, so the order of calls builds the project. Names are copied first
 * and the input files are then analysed through those copies. A record enters the table as its
 * last step, so a refusal frees a half-built record without touching the project. Clearing removes
 * the menus from the end and resets the flags the adding functions set.
 */
#include "svcd_project.h"

#include <string.h>

#include <initializer_list>

#include "analysis.h"
#include "project.h"

namespace dw {

namespace {

// Returns 1 so a check can refuse in one return statement. The text passes through "%s", so a
// percent sign in it is printed as it stands.
int Refuse(dvd_engine_context* ctx, const char* text) {
  ctx->svc.err_printf("%s", text);
  return 1;
}

// A library copy of name, or null for a null name. *failed on a failed
// allocation.
char* CopyName(dvd_engine_context* ctx, const char* name, bool* failed) {
  // A null name is a valid result and leaves *failed alone, so callers must test the flag and not
  // the returned pointer.
  if (!name) return nullptr;
  size_t n = strlen(name) + 1;
  char* out = static_cast<char*>(ctx->svc.malloc(n));
  if (!out) {
    *failed = true;
    return nullptr;
  }
  memcpy(out, name, n);
  return out;
}

void FreeName(dvd_engine_context* ctx, char** name) {
  if (*name) ctx->svc.free(*name);
  *name = nullptr;
}

// Also takes a half-filled button: the record is zeroed when allocated, so names not copied yet
// are null and are skipped.
void FreeButton(dvd_engine_context* ctx, SvcdButton* b) {
  FreeName(ctx, &b->input_name);
  FreeName(ctx, &b->audio_name);
  ctx->svc.free(b);
}

// Frees the buttons, the names and the record, but leaves ctx->menus alone; a caller whose menu is
// already in the table must clear the slot itself.
void FreeMenu(dvd_engine_context* ctx, SvcdMenu* m) {
  for (uint32_t i = 0; i < m->button_count; i++) FreeButton(ctx, m->buttons[i]);
  m->button_count = 0;
  FreeName(ctx, &m->input_name);
  FreeName(ctx, &m->audio_name);
  FreeName(ctx, &m->hires_name);
  ctx->svc.free(m);
}

bool Empty(const char* s) { return !s || !*s; }

// The audio a menu or button plays: its own audio file, else the video
// file when the project has audio, else none.
const char* AudioSource(dvd_engine_context* ctx, const char* audio, const char* video) {
  // An empty string counts as no audio file. With audio "" and video "a.mpg", the result is
  // "a.mpg" when audio_type is nonzero and null when it is 0.
  if (!Empty(audio)) return audio;
  return ctx->settings.audio_type != 0 ? video : nullptr;
}

SvcdMenu* NewMenu(dvd_engine_context* ctx) {
  auto* m = static_cast<SvcdMenu*>(ctx->svc.malloc(sizeof(SvcdMenu)));
  if (m) memset(m, 0, sizeof *m);
  return m;
}

bool CustomNavigation(const dvd_engine_context* ctx) {
  // The flag is read by its byte offset, so this depends on the layout of the settings structure.
  return reinterpret_cast<const uint8_t*>(&ctx->settings)[21] != 0;
}

}  // namespace

SvcdMenu* SvcdMenuAt(dvd_engine_context* ctx, uint32_t index) {
  return index < ctx->menu_count ? static_cast<SvcdMenu*>(ctx->menus[index]) : nullptr;
}

// Counts the buttons of the last menu alone, not of the whole project, and gives 0 when there is
// no menu.
int SvcdButtonCountOfLastMenu(dvd_engine_context* ctx) {
  SvcdMenu* m = ctx->menu_count ? SvcdMenuAt(ctx, ctx->menu_count - 1) : nullptr;
  return m ? int(m->button_count) : 0;
}

int svcd_add_null_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  SvcdMenu* first = SvcdMenuAt(ctx, 0);
  // A null menu may come first or directly after an intro. The count is tested before first is
  // read, because first is null in an empty project.
  bool allowed = ctx->menu_count == 0 || (ctx->menu_count == 1 && first->intro);
  if (!ctx->settings_accepted || !allowed) return Refuse(ctx, "Invalid state in dvd_add_null_menu");
  SvcdMenu* m = NewMenu(ctx);
  if (!m) return Refuse(ctx, "internal menu malloc failed");
  // The default picture supplies the width and height that svcd_add_button later checks this
  // menu's buttons against.
  ProjectDefaultVideo(ctx, &m->video);
  m->null_menu = 1;
  m->still = 1;
  ctx->menus[ctx->menu_count++] = m;
  ctx->null_menu = 1;
  return 0;
}

int svcd_add_menu(dvd_engine_context* ctx, uintptr_t record, uintptr_t) {
  const auto* r = reinterpret_cast<const svcd_menu_record*>(record);
  if (!ctx->settings_accepted || !r || ctx->menu_count >= kMaxMenus)
    return Refuse(ctx, "Invalid state in svcd_add_menu");
  if (r->intro && ctx->menu_count > 0)
    return Refuse(ctx, "Invalid state in svcd_add_menu, an intro must be the first menu added");
  if (Empty(r->input_name)) return Refuse(ctx, "No filename specified for menu");
  // Custom navigation names selection lists by menu index; an index no
  // project can reach would send the descriptor past its lists.
  if (CustomNavigation(ctx)) {
    // Targets 0, 1 and 4 are previous, next and time-out. Return and default (2 and 3) are not
    // held to a menu index here.
    for (int k : {0, 1, 4})
      if (r->targets[k] >= kMaxMenus) {
        ctx->svc.err_printf("Invalid navigation target (%u) for menu, must be %d .. %d", r->targets[k], 0,
                            int(kMaxMenus) - 1);
        return 1;
      }
  }
  SvcdMenu* m = NewMenu(ctx);
  if (!m) return Refuse(ctx, "internal menu malloc failed");
  bool failed = false;
  // The audio name gets its own allocation even when it falls back to the video file, so FreeMenu
  // can free both names independently.
  m->audio_name = CopyName(ctx, AudioSource(ctx, r->audio_name, r->input_name), &failed);
  if (failed) {
    FreeMenu(ctx, m);
    return Refuse(ctx, "audio_name malloc failed");
  }
  m->input_name = CopyName(ctx, r->input_name, &failed);
  if (failed) {
    FreeMenu(ctx, m);
    return Refuse(ctx, "input_name malloc failed");
  }
  if (!Empty(r->hires_name)) {
    m->hires_name = CopyName(ctx, r->hires_name, &failed);
    if (failed) {
      FreeMenu(ctx, m);
      return Refuse(ctx, "vcd_hires_name malloc failed");
    }
  }
  m->kept = r->kept;
  m->still = r->still;
  m->intro = r->intro;
  m->area_flag = r->area_flag;
  memcpy(m->areas, r->areas, sizeof m->areas);
  memcpy(m->targets, r->targets, sizeof m->targets);
  m->wait = r->wait;
  m->loop = r->loop;
  // The high-resolution file is analysed as a still and without audio. The menu is not in the
  // table yet, so a failure just frees it.
  if (AnalyseInput(ctx, &m->video, &m->audio, m->input_name, m->audio_name, m->still != 0) ||
      (m->hires_name && AnalyseInput(ctx, &m->hires_video, nullptr, m->hires_name, nullptr, true))) {
    FreeMenu(ctx, m);
    return 1;
  }
  ctx->menus[ctx->menu_count++] = m;
  return 0;
}

int svcd_add_button(dvd_engine_context* ctx, uintptr_t record, uintptr_t) {
  const auto* r = reinterpret_cast<const svcd_button_record*>(record);
  if (!ctx->settings_accepted || !r) return Refuse(ctx, "invalid state in svcd_add_button");
  // Only a video button needs a file. A chapter button's names are ignored and stay null in the
  // stored record.
  if (r->type == int32_t(SVCD_BUTTON_VIDEO) && Empty(r->input_name))
    return Refuse(ctx, "No filename specified for button");
  SvcdMenu* menu = ctx->menu_count ? SvcdMenuAt(ctx, ctx->menu_count - 1) : nullptr;
  if (!menu || menu->button_count >= kSvcdMaxButtons) return Refuse(ctx, "invalid internal menu state");
  // The limits are made signed so that negative coordinates compare as negative and are refused.
  const int32_t w = int32_t(menu->video.width);
  int32_t h = int32_t(menu->video.height);
  // A null menu is never shown; while the TV system is still to be taken
  // from the first video its default picture has no height, and its buttons
  // are checked against the taller (PAL) picture instead.
  if (menu->null_menu && h == 0) h = ctx->settings.author_type == DVD_AUTHOR_VCD ? 288 : 576;
  if (r->x_start < 0 || r->x_start >= w) {
    ctx->svc.err_printf("Invalid x_start, must be %d .. %d", 0, w - 1);
    return 1;
  }
  // The end must lie beyond the start and inside the picture: with a width of 352 and x_start 10,
  // x_end may be 11 to 351.
  if (r->x_end <= r->x_start || r->x_end >= w) {
    ctx->svc.err_printf("Invalid x_end, must be %d .. %d", r->x_start + 1, w - 1);
    return 1;
  }
  if (r->y_start < 0 || r->y_start >= h) {
    ctx->svc.err_printf("Invalid y_start, must be %d .. %d", 0, h - 1);
    return 1;
  }
  if (r->y_end <= r->y_start || r->y_end >= h) {
    ctx->svc.err_printf("Invalid y_end, must be %d .. %d", r->y_start + 1, h - 1);
    return 1;
  }
  auto* b = static_cast<SvcdButton*>(ctx->svc.malloc(sizeof(SvcdButton)));
  if (!b) return Refuse(ctx, "internal button malloc failed");
  memset(b, 0, sizeof *b);
  bool failed = false;
  if (r->type == int32_t(SVCD_BUTTON_VIDEO)) {
    b->audio_name = CopyName(ctx, AudioSource(ctx, r->audio_name, r->input_name), &failed);
    if (failed) {
      FreeButton(ctx, b);
      return Refuse(ctx, "audio_name malloc failed");
    }
    b->input_name = CopyName(ctx, r->input_name, &failed);
    if (failed) {
      FreeButton(ctx, b);
      return Refuse(ctx, "input_name malloc failed");
    }
  }
  b->type = uint32_t(r->type);
  b->x_start = r->x_start;
  b->x_end = r->x_end;
  b->y_start = r->y_start;
  b->y_end = r->y_end;
  b->kept = r->kept;
  b->chapter = r->chapter;
  int result = 0;
  if (b->type == SVCD_BUTTON_VIDEO) {
    result = AnalyseInput(ctx, &b->video, &b->audio, b->input_name, b->audio_name, false);
    // The flag belongs to the project, so a chapter button may follow on a later menu than the
    // video button it refers to.
    if (result == 0) ctx->video_button = 1;
  } else if (b->type == SVCD_BUTTON_CHAPTER) {
    // The chapter number is only stored here; its range is checked when the track's chapters are
    // placed.
    if (!ctx->video_button) result = Refuse(ctx, "Invalid chapter button, no video buttons have been specified");
  } else {
    ctx->svc.err_printf("Invalid button type (%d), SVCD and VCD menus take video and chapter buttons", r->type);
    result = 1;
  }
  // Shared exit for a failed analysis, a chapter without a video button and an unknown type; the
  // button was never attached to the menu.
  if (result) {
    FreeButton(ctx, b);
    return 1;
  }
  menu->buttons[menu->button_count++] = b;
  return 0;
}

// Empties the last menu and keeps the menu itself. Having no menu counts as success.
int svcd_remove_buttons(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  if (!ctx) return 1;
  SvcdMenu* m = ctx->menu_count ? SvcdMenuAt(ctx, ctx->menu_count - 1) : nullptr;
  if (!m) return 0;
  for (uint32_t i = 0; i < m->button_count; i++) FreeButton(ctx, m->buttons[i]);
  memset(m->buttons, 0, sizeof m->buttons);
  m->button_count = 0;
  return 0;
}

int svcd_remove_last_menu(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  if (!ctx) return 1;
  if (ctx->menu_count == 0) return 0;
  SvcdMenu* m = SvcdMenuAt(ctx, ctx->menu_count - 1);
  // The flag must be read from the menu before FreeMenu releases it.
  if (m->null_menu) ctx->null_menu = 0;
  FreeMenu(ctx, m);
  ctx->menus[--ctx->menu_count] = nullptr;
  return 0;
}

int svcd_clear_project(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  if (!ctx) return 1;
  while (ctx->menu_count) svcd_remove_last_menu(ctx, 0, 0);
  memset(ctx->menus, 0, sizeof ctx->menus);
  ctx->null_menu = 0;
  // With this reset, a chapter button is refused again until a new video button has been added.
  ctx->video_button = 0;
  return 0;
}

}  // namespace dw
