/*
 * Adds and removes the intro, menus and buttons of a DVD project held by the authoring context. An
 * add operation checks the state and the caller's record, fills a zeroed record of its own, has
 * AnalyseInput examine the media if there is any, and links the record into the context only at
 * the end, so a failure just frees the unlinked record. Settings must be accepted before anything
 * is added. A button goes to the last menu, whose frame size bounds its rectangle. The context
 * flags video_button and null_menu carry conditions from one call to later ones.
 */
#include "dvd_project.h"

#include <string.h>

#include "analysis.h"
#include "default_tables.h"

namespace dw {
namespace {

// Zeroed memory lets the free functions below work on a half-filled record: names, mask and
// button_count read as null or 0 until they are set. No constructor runs, so T has to be a plain
// struct.
template <typename T>
T* alloc_zeroed(dvd_engine_context* ctx) {
  void* p = ctx->svc.malloc(sizeof(T));
  if (p) memset(p, 0, sizeof(T));
  return static_cast<T*>(p);
}

char* copy_name(dvd_engine_context* ctx, const char* name) {
  size_t n = strlen(name) + 1;
  char* p = static_cast<char*>(ctx->svc.malloc(n));
  if (p) memcpy(p, name, n);
  return p;
}

bool empty(const char* s) { return !s || !*s; }

// The audio name rule: no name of its own takes the video file's audio,
// unless the project has no audio (then silence).
const char* audio_source(dvd_engine_context* ctx, const char* audio, const char* input) {
  if (!empty(audio)) return audio;
  // With audio type 0 the result is null and copy_names leaves the audio name null; otherwise the
  // video path doubles as the audio path.
  return ctx->settings.audio_type != 0 ? input : nullptr;
}

// Copies the two names; 0, or 1 after the allocation message.
int copy_names(dvd_engine_context* ctx, const char* input, const char* audio, char** input_out, char** audio_out) {
  const char* a = audio_source(ctx, audio, input);
  if (a) {
    *audio_out = copy_name(ctx, a);
    if (!*audio_out) {
      ctx->svc.err_printf("audio_name malloc failed");
      return 1;
    }
  }
  *input_out = copy_name(ctx, input);
  // The audio copy made above is not freed here: it already sits in the caller's record, and the
  // free function of that record releases it.
  if (!*input_out) {
    ctx->svc.err_printf("input_name malloc failed");
    return 1;
  }
  return 0;
}

void free_button(dvd_engine_context* ctx, DvdProjectButton* b) {
  if (!b) return;
  ctx->svc.free(b->input_name);
  ctx->svc.free(b->audio_name);
  ctx->svc.free(b);
}

void free_menu(dvd_engine_context* ctx, DvdProjectMenu* m) {
  if (!m) return;
  // The buttons go first, because the pointers to them live inside the menu record.
  for (uint32_t k = 0; k < m->button_count; ++k) free_button(ctx, m->buttons[k]);
  ctx->svc.free(m->input_name);
  ctx->svc.free(m->audio_name);
  ctx->svc.free(m->mask);
  ctx->svc.free(m);
}

void free_intro(dvd_engine_context* ctx, DvdProjectIntro* i) {
  if (!i) return;
  ctx->svc.free(i->input_name);
  ctx->svc.free(i->audio_name);
  ctx->svc.free(i);
}

// The caller's menu record has no fields for these values, so file menus and the null menu both
// get the defaults.
void subpicture_defaults(DvdProjectMenu* m) {
  memcpy(m->sp_colours, kDefaultSubpictureColors, 4);
  memcpy(m->sp_contrasts, kDefaultSubpictureContrasts, 4);
}

}  // namespace

// Callers pass menu_count - 1 for the last menu. With no menus that becomes 4294967295 as an
// index, which is not below 0, so the result is null rather than a read outside the table.
DvdProjectMenu* DvdMenuAt(dvd_engine_context* ctx, uint32_t index) {
  return index < ctx->menu_count ? static_cast<DvdProjectMenu*>(ctx->menus[index]) : nullptr;
}

DvdProjectIntro* DvdIntro(dvd_engine_context* ctx) { return static_cast<DvdProjectIntro*>(ctx->dvd.intro); }

// The reference points into the intro record or the context, so one taken from an intro dies when
// that intro is replaced or cleared. DvdAddNullMenu copies the value for its menu.
const VideoInfo& DvdDefaultVideo(const dvd_engine_context* ctx) {
  const auto* intro = static_cast<const DvdProjectIntro*>(ctx->dvd.intro);
  return intro ? intro->video : ctx->dvd.default_video;
}

int DvdAddIntro(dvd_engine_context* ctx, uintptr_t record, uintptr_t) {
  const auto* r = reinterpret_cast<const dvd_intro_record*>(record);
  if (!ctx->settings_accepted || !r) {
    ctx->svc.err_printf("Invalid state in dvd_add_intro");
    return 1;
  }
  if (empty(r->input_name)) {
    ctx->svc.err_printf("No filename specified for intro");
    return 1;
  }
  // The new intro is analysed completely before it replaces the old one, so
  // a refused intro leaves the project as it was.
  DvdProjectIntro* intro = alloc_zeroed<DvdProjectIntro>(ctx);
  if (!intro) {
    ctx->svc.err_printf("internal intro malloc failed");
    return 1;
  }
  // This also copies the caller's own name pointers, which are replaced by the library's copies
  // before the record is linked.
  memcpy(&intro->caller, r, sizeof *r);
  int failed = copy_names(ctx, r->input_name, r->audio_name, &intro->input_name, &intro->audio_name);
  if (!failed && empty(intro->input_name)) {
    ctx->svc.err_printf("Invalid input filename for intro");
    failed = 1;
  }
  if (!failed)
    failed = AnalyseInput(ctx, &intro->video, &intro->audio, intro->input_name, intro->audio_name, false,
                          ParsewellProbe, "intro");
  if (failed) {
    free_intro(ctx, intro);
    return 1;
  }
  // The names in caller now alias the owned copies. free_intro frees only the owned pair, so each
  // string is released once.
  intro->caller.input_name = intro->input_name;
  intro->caller.audio_name = intro->audio_name;
  free_intro(ctx, DvdIntro(ctx));
  ctx->dvd.intro = intro;
  ctx->dvd.default_video = intro->video;
  return 0;
}

int DvdAddNullMenu(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  // A null menu can only be the first menu. That is why it goes into slot 0 and why null_menu is
  // reset only when the table becomes empty.
  if (!ctx->settings_accepted || ctx->menu_count != 0) {
    ctx->svc.err_printf("Invalid state in dvd_add_null_menu");
    return 1;
  }
  DvdProjectMenu* m = alloc_zeroed<DvdProjectMenu>(ctx);
  if (!m) {
    ctx->svc.err_printf("internal menu malloc failed");
    return 1;
  }
  m->video = DvdDefaultVideo(ctx);
  // A frame size of the disc's TV system, so that its buttons can be
  // checked (the default record of an automatic TV system has none yet).
  if (m->video.width == 0 || m->video.height == 0) {
    m->video.width = 720;
    m->video.height = ctx->settings.tv_system == 0 ? 480 : 576;
  }
  memcpy(m->palette, kDefaultMenuPalette, 64);
  // Only the first 16 of the 48 colour bytes are filled; the rest stay zero from the allocation.
  memcpy(m->colours, kDefaultButtonColors, 16);
  subpicture_defaults(m);
  ctx->menus[0] = m;
  ctx->menu_count = 1;
  ctx->null_menu = 1;
  return 0;
}

int DvdAddMenu(dvd_engine_context* ctx, uintptr_t record, uintptr_t) {
  const auto* r = reinterpret_cast<const dvd_menu_record*>(record);
  if (!ctx->settings_accepted || !r || ctx->menu_count >= kMaxMenus) {
    ctx->svc.err_printf("Invalid state in dvd_add_menu");
    return 1;
  }
  if (empty(r->input_name)) {
    ctx->svc.err_printf("No filename specified for menu");
    return 1;
  }
  DvdProjectMenu* m = alloc_zeroed<DvdProjectMenu>(ctx);
  if (!m) {
    ctx->svc.err_printf("internal menu malloc failed");
    return 1;
  }
  int failed = copy_names(ctx, r->input_name, r->audio_name, &m->input_name, &m->audio_name);
  m->byte12 = r->byte12;
  m->mask_flag = r->mask_flag;
  m->still = r->still;
  memcpy(m->palette, r->palette_flag ? r->palette : kDefaultMenuPalette, 64);
  memcpy(m->colours, r->colours, 48);
  // Without the flag only bytes 0 to 15, the first colour set, fall back to the defaults; bytes 16
  // to 47 stay as the record gave them.
  if (!r->colours_flag) memcpy(m->colours, kDefaultButtonColors, 16);
  subpicture_defaults(m);
  if (!failed)
    failed = AnalyseInput(ctx, &m->video, &m->audio, m->input_name, m->audio_name, m->still != 0, ParsewellProbe,
                          "menu");
  if (!failed) {
    // The mask needs the analysed frame size, so it comes after AnalyseInput: 720 x 576 gives
    // 414720 bytes. A size of zero skips the allocation and ends in the same failure as a null
    // return.
    size_t bytes = size_t{m->video.width} * m->video.height;
    m->mask = bytes ? static_cast<uint8_t*>(ctx->svc.malloc(bytes)) : nullptr;
    if (!m->mask) {
      ctx->svc.err_printf("subpic mask malloc failed");
      failed = 1;
    } else if (r->mask_flag && r->mask) {
      memcpy(m->mask, r->mask, bytes);
    } else {
      // A set flag with a null mask pointer also lands here and counts as no mask: the buffer is
      // blank and the flag is cleared.
      memset(m->mask, 0, bytes);
      m->mask_flag = 0;
    }
  }
  if (failed) {
    free_menu(ctx, m);
    return 1;
  }
  ctx->menus[ctx->menu_count++] = m;
  return 0;
}

int DvdAddButton(dvd_engine_context* ctx, uintptr_t record, uintptr_t) {
  const auto* r = reinterpret_cast<const dvd_button_record*>(record);
  if (!ctx->settings_accepted || !r) {
    ctx->svc.err_printf("invalid state in dvd_add_button");
    return 1;
  }
  const bool video = r->type == 1;
  if (video && empty(r->input_name)) {
    ctx->svc.err_printf("No filename specified for button");
    return 1;
  }
  // The button belongs to the menu added last, so a menu's buttons must be added before the next
  // menu.
  DvdProjectMenu* menu = DvdMenuAt(ctx, ctx->menu_count - 1);
  if (ctx->menu_count == 0 || !menu) {
    ctx->svc.err_printf("invalid internal menu state");
    return 1;
  }
  // Signed copies match the int32_t coordinates in the comparisons and the %d in the messages.
  const int32_t W = static_cast<int32_t>(menu->video.width), H = static_cast<int32_t>(menu->video.height);
  if (r->x_start < 0 || r->x_start >= W) {
    ctx->svc.err_printf("Invalid x_start, must be %d .. %d", 0, W - 1);
    return 1;
  }
  // Both ends are inclusive and the end must lie past the start: with a width of 720 and x_start
  // 100, x_end may be 101 to 719.
  if (r->x_end <= r->x_start || r->x_end >= W) {
    ctx->svc.err_printf("Invalid x_end, must be %d .. %d", r->x_start + 1, W - 1);
    return 1;
  }
  if (r->y_start < 0 || r->y_start >= H) {
    ctx->svc.err_printf("Invalid y_start, must be %d .. %d", 0, H - 1);
    return 1;
  }
  if (r->y_end <= r->y_start || r->y_end >= H) {
    ctx->svc.err_printf("Invalid y_end, must be %d .. %d", r->y_start + 1, H - 1);
    return 1;
  }
  if (menu->button_count >= kDvdMaxButtons) {
    ctx->svc.err_printf("Too many buttons on menu %d, at most %d", static_cast<int>(ctx->menu_count),
                        static_cast<int>(kDvdMaxButtons));
    return 1;
  }
  DvdProjectButton* b = alloc_zeroed<DvdProjectButton>(ctx);
  if (!b) {
    ctx->svc.err_printf("internal button malloc failed");
    return 1;
  }
  memcpy(&b->caller, r, sizeof *r);
  // The caller's pointers are dropped at once; chapter and menu buttons keep null names.
  b->caller.input_name = nullptr;
  b->caller.audio_name = nullptr;
  int failed = 0;
  if (video) failed = copy_names(ctx, r->input_name, r->audio_name, &b->input_name, &b->audio_name);
  if (!failed && video) {
    failed = AnalyseInput(ctx, &b->video, &b->audio, b->input_name, b->audio_name, false);
    // The flag is set by an accepted video button and stays set when buttons or menus are removed;
    // only DvdClearProject resets it. Chapter buttons depend on it.
    if (!failed) ctx->video_button = 1;
  } else if (!failed && r->type == 2 && !ctx->video_button) {
    ctx->svc.err_printf("Invalid chapter button, no video buttons have been specified");
    failed = 1;
  } else if (!failed && r->type == 3 && ctx->null_menu) {
    ctx->svc.err_printf("Invalid menu button, a null menu has been specified");
    failed = 1;
  }
  if (failed) {
    free_button(ctx, b);
    return 1;
  }
  b->caller.input_name = b->input_name;
  b->caller.audio_name = b->audio_name;
  // Colour sets are numbered from 1, so 0 is stored as 1 and later readers see the normalised
  // number.
  if (b->caller.colour_set == 0) b->caller.colour_set = 1;
  if (!r->palette_flag) memcpy(b->caller.palette, kDefaultButtonPalette, 64);
  menu->buttons[menu->button_count++] = b;
  return 0;
}

// Empties the last menu but keeps the menu itself; with no menu there is nothing to do and the
// call still succeeds.
int DvdRemoveButtons(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  DvdProjectMenu* m = DvdMenuAt(ctx, ctx->menu_count - 1);
  if (ctx->menu_count == 0 || !m) return 0;
  for (uint32_t k = 0; k < m->button_count; ++k) free_button(ctx, m->buttons[k]);
  memset(m->buttons, 0, sizeof m->buttons);
  m->button_count = 0;
  return 0;
}

int DvdRemoveLastMenu(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  if (ctx->menu_count == 0) return 0;
  free_menu(ctx, DvdMenuAt(ctx, ctx->menu_count - 1));
  ctx->menus[--ctx->menu_count] = nullptr;
  // The null menu is the first one in, so it is the last one out, and menu buttons become possible
  // again here.
  if (ctx->menu_count == 0) ctx->null_menu = 0;
  return 0;
}

// Removing menus from the end frees their buttons with them and resets null_menu on the way; the
// intro and video_button are cleared separately.
int DvdClearProject(dvd_engine_context* ctx, uintptr_t, uintptr_t) {
  while (ctx->menu_count) DvdRemoveLastMenu(ctx, 0, 0);
  free_intro(ctx, DvdIntro(ctx));
  ctx->dvd.intro = nullptr;
  ctx->video_button = 0;
  return 0;
}

}  // namespace dw
