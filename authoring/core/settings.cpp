/*
 * Produces, checks and installs the settings record that later operations depend on.
 * AcceptSettings drives the path: it validates the record, secures a work folder, clears the
 * project when the disc kind changes, and only then copies the record and the values derived from
 * it. Steps that can fail come before the copy, so a refusal leaves the accepted settings in
 * force. The own_work_folder flag records whether the folder belongs to the library and has to be
 * removed again.
 */
#include "settings.h"

#include <string.h>

#include "analysis.h"
#include "default_tables.h"
#include "project.h"
#include "sysfile.h"

namespace dw {

// A record filled here passes ValidateSettings. For VCD, say, video type 0 goes with the aspect
// ratio 0 left by the memset, the only one allowed with that video type.
int GetDefaultSettings(dvd_engine_settings* out, uint32_t kind) {
  if (!out || kind > DVD_AUTHOR_VCD) return 1;
  memset(out, 0, sizeof *out);
  out->tv_system = 3;
  out->video_type = kind == DVD_AUTHOR_VCD ? 0 : 2;
  out->audio_type = 2;
  out->region_mask = kind == DVD_AUTHOR_DVD ? 63 : 0;
  out->delete_temp_files = 1;
  out->author_type = (uint8_t)kind;
  out->vcd_flag = kind == DVD_AUTHOR_VCD ? 1 : 0;
  return 0;
}

int ValidateSettings(const dvd_engine_settings* s, res_printf_t err) {
  // Values are printed as unsigned bytes.
  auto fail = [&](int code, const char* fmt, auto... args) {
    if (err) err(fmt, args...);
    return code;
  };
  if (!s) return fail(DVD_SETTINGS_NULL, "Invalid dvd_engine_settings parameter");
  const unsigned author = s->author_type, tv = s->tv_system, video = s->video_type, audio = s->audio_type;
  const unsigned aspect = s->aspect_ratio, relaxed = s->relaxed_standards;
  if (author > 2) return fail(DVD_SETTINGS_AUTHOR_TYPE, "Invalid author type setting (%d), must be %d .. %d", author, 0, 2);
  if (tv > 3) return fail(DVD_SETTINGS_TV_TYPE, "Invalid tv type setting (%d), must be %d .. %d", tv, 0, 3);
  if (video != 0 && video != 2)
    return fail(DVD_SETTINGS_VIDEO_TYPE, "Invalid video type setting (%d), must be %d or %d", video, 0, 2);
  // The video type is 0 or 2 by now, so this refuses just 0 for author type 1.
  if (author == 1 && video != 2)
    return fail(DVD_SETTINGS_VIDEO_TYPE, "Invalid author/video type settings (%d/%d), must be %d", 1, video, 2);
  if (audio != 0 && audio != 1 && audio != 2 && audio != 4 && audio != 5)
    return fail(DVD_SETTINGS_AUDIO_TYPE, "Invalid audio type setting (%d), must be %d, %d, %d, %d or %d", audio, 0,
                1, 2, 4, 5);
  if (author != 0 && (audio == 4 || audio == 5))
    return fail(DVD_SETTINGS_AUDIO_TYPE, "Invalid audio type setting (%d), must be %d for SVCD or VCD", audio, 2);
  if (aspect > 1) return fail(DVD_SETTINGS_ASPECT, "Invalid aspect ratio setting (%d), range is %d .. %d", aspect, 0, 1);
  if (video == 0 && aspect != 0)
    return fail(DVD_SETTINGS_MPEG1_ASPECT, "Invalid aspect ratio setting (%d) for MPEG1 video, should be %d", aspect, 0);
  if (relaxed > 1)
    return fail(DVD_SETTINGS_RELAXED, "Invalid relaxed standards setting (%d), range is %d .. %d", relaxed, 0, 1);
  return DVD_SETTINGS_OK;
}

static void SetIdentifiers(ImageIdentifiers* ids, uint32_t kind) {
  memset(ids, 0, sizeof *ids);
  const char* volume = kind == DVD_AUTHOR_DVD ? "DVDVOLUME" : kind == DVD_AUTHOR_SVCD ? "SVCDVOLUME" : "VCDVOLUME";
  strcpy(ids->volume, volume);
  strcpy(ids->volume_set, volume);
  if (kind == DVD_AUTHOR_DVD) strcpy(ids->application, "BRINDLECAST DVD AUTHORING APPLICATION");
  if (kind == DVD_AUTHOR_SVCD) strcpy(ids->preparer, "BRINDLECAST SVCD AUTHORING APPLICATION");
  if (kind == DVD_AUTHOR_VCD) {
    strcpy(ids->system, "CD-RTOS CD-BRIDGE");
    strcpy(ids->preparer, "BRINDLECAST VCD AUTHORING APPLICATION");
  }
}

void ReleaseWorkFolder(dvd_engine_context* ctx) {
  if (ctx->own_work_folder) RemoveEmptyFolder(ctx->work_folder);
  // Cleared whether or not the folder could be removed, so a second call does nothing.
  ctx->own_work_folder = 0;
}

// The work folder from the record, or a fresh folder of the library's own
// (never the process's current folder, which may be anything). false when
// no folder could be made.
static bool ChooseWorkFolder(dvd_engine_context* ctx, const char* given) {
  size_t len = given ? strlen(given) : 0;
  // The limit leaves room for an added separator and the terminator. The longest name taken has
  // kPathChars - 2 characters: the separator then lands at index kPathChars - 2 and the zero at
  // kPathChars - 1.
  if (len > 0 && len < kPathChars - 1) {
    // Must precede the copy, since ReleaseWorkFolder finds the folder to remove in
    // ctx->work_folder.
    ReleaseWorkFolder(ctx);
    memcpy(ctx->work_folder, given, len + 1);
    if (!IsPathSep(ctx->work_folder[len - 1])) {
      ctx->work_folder[len] = kPathSep;
      ctx->work_folder[len + 1] = 0;
    }
    return true;
  }
  if (ctx->own_work_folder) return true;  // keep the one made earlier
  char fresh[kPathChars];
  // Built in a local buffer, so a failure leaves the context's folder name as it was.
  if (!MakeFreshFolder(fresh, sizeof fresh)) return false;
  strcpy(ctx->work_folder, fresh);
  ctx->own_work_folder = 1;
  return true;
}

int AcceptSettings(dvd_engine_context* ctx, const dvd_engine_settings* s, void (*clear_project)(dvd_engine_context*)) {
  // DefaultResourceCallback prints each name it is asked for, so it is not asked here. The null
  // passed instead makes LookupErrPrintf return null, and validation then yields its code without
  // a message.
  if (ValidateSettings(s, LookupErrPrintf(ctx->svc.resource == DefaultResourceCallback ? nullptr
                                                                                        : ctx->svc.resource)) != 0)
    return 1;
  const char* folder;
  // Copying the pointer's bytes works whatever alignment the member has inside the record.
  memcpy(&folder, (const uint8_t*)s + offsetof(dvd_engine_settings, work_folder), sizeof folder);
  char previous_folder[kPathChars];
  memcpy(previous_folder, ctx->work_folder, sizeof previous_folder);
  uint32_t previous_own = ctx->own_work_folder;
  if (!ChooseWorkFolder(ctx, folder)) {
    memcpy(ctx->work_folder, previous_folder, sizeof previous_folder);
    ctx->own_work_folder = previous_own;
    ctx->svc.err_printf("Unable to create a work folder");
    return 1;
  }
  // The records of one disc kind mean nothing to the functions of another.
  if (ctx->settings_accepted && ctx->settings.author_type != s->author_type) clear_project(ctx);
  // Has to follow the clearing above: ClearProject chooses the project by
  // ctx->settings.author_type, which must still hold the old disc kind at that point.
  memcpy(&ctx->settings, s, sizeof ctx->settings);
  memcpy(ctx->dvd.menu_palette, kDefaultMenuPalette, 64);
  memcpy(ctx->dvd.button_palette, kDefaultButtonPalette, 64);
  ProjectDefaultVideo(ctx, &ctx->dvd.default_video);
  SetIdentifiers(s->author_type == DVD_AUTHOR_DVD ? &ctx->dvd.image : &ctx->vcd.image, s->author_type);
  ctx->video_button = 0;
  // Set last, because the add and build operations take this flag as proof that the settings,
  // palettes and identifiers are in place.
  ctx->settings_accepted = 1;
  return 0;
}

}  // namespace dw
