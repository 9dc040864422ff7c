// The authoring context: one per handle of BCDVDEngine. Allocated through the
// client's malloc service and zero-filled; every Part of the library works on
// it. Used by one thread at a time.
#ifndef KIV_AUTHORING_CONTEXT_H
#define KIV_AUTHORING_CONTEXT_H

#include <stdint.h>

#include "discwright_api.h"
#include "media_info.h"
#include "mpeg_reader.h"
#include "services.h"

namespace dw {

constexpr uint32_t kMaxMenus = 99;
constexpr uint32_t kPathChars = 2048;      // with the terminating zero
constexpr uint32_t kIdentifierChars = 130;  // 129 and the terminating zero
constexpr uint32_t kContextMagic = 0x44574358;  // marks a live context

// Identifiers of the primary volume descriptor of a disc image.
struct ImageIdentifiers {
  char system[kIdentifierChars];
  char volume[kIdentifierChars];
  char volume_set[kIdentifierChars];
  char publisher[kIdentifierChars];
  char preparer[kIdentifierChars];
  char application[kIdentifierChars];
  char copyright_file[kIdentifierChars];
  char abstract_file[kIdentifierChars];
  char bibliographic_file[kIdentifierChars];
};

struct DvdBuildState {
  void* intro;
  VideoInfo default_video;
  uint8_t menu_palette[64];
  uint8_t button_palette[64];
  uint32_t title_vob_count;
  ImageIdentifiers image;
};

struct VcdBuildState {
  ImageIdentifiers image;
};

struct TempFile {
  char* path;
  TempFile* next;
};

struct dvd_engine_context {
  uint32_t magic;
  dvd_engine_settings settings;
  uint32_t menu_count;
  uint32_t null_menu;
  void* menus[kMaxMenus];
  uint32_t settings_accepted;
  char work_folder[kPathChars];  // always ends in a separator
  char output_name[kPathChars];
  uint32_t build_flags;
  uint32_t video_button;
  DvdBuildState dvd;
  VcdBuildState vcd;
  TempFile* temp_files;
  MpegReader video_reader;  // the inputs a build is feeding from
  MpegReader audio_reader;
  uint32_t steps_total, steps_done;
  Services svc;
  dvd_file_fn file_callback;
  void* file_user;
  dvd_progress_fn progress_callback;
  void* progress_user;
  // The work folder is one the library made for itself (no folder given) and
  // removes again when it is empty.
  uint32_t own_work_folder;
};

// The reader with the context's services.
inline int mpeg_reader_open(dvd_engine_context* ctx, MpegReader* r, const char* path) {
  return mpeg_reader_open(ctx->svc, r, path);
}
inline void mpeg_reader_close(dvd_engine_context* ctx, MpegReader* r) { mpeg_reader_close(ctx->svc, r); }

}  // namespace dw

#endif
