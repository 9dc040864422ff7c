// The SVCD and VCD project on the authoring context: up to 99 menus (the
// first may be an intro, the first or the one after the intro a null menu),
// each a selection screen whose buttons play a video file or jump to a
// chapter of the last video button's file. The dispatcher routes the SVCD
// and VCD project messages to the svcd_* functions of project.h, which keep
// these records in the context's menu table (allocated through the client's
// malloc service). Each refusal prints one message and leaves the project as
// it was.
#ifndef KIV_AUTHORING_VCD_SVCD_PROJECT_H
#define KIV_AUTHORING_VCD_SVCD_PROJECT_H

#include <stddef.h>
#include <stdint.h>

#include "context.h"

namespace dw {

enum : uint32_t { SVCD_BUTTON_VIDEO = 1, SVCD_BUTTON_CHAPTER = 2 };

// A selection list counts its selections in one byte, and the play items of
// one list are numbered 1..99.
constexpr uint32_t kSvcdMaxButtons = 99;

#pragma pack(push, 1)
// The caller's menu record (packed, 32-bit pointers, names zero-terminated).
struct svcd_menu_record {
  uint8_t unused0[8];
  const char* input_name;   // 0x08: the menu's MPEG file (required)
  uint8_t kept;             // 0x0C: carried, not read by the build
  const char* audio_name;   // 0x0D: empty: the video file (project audio) or none
  uint8_t unused11[28];
  uint8_t still;            // 0x2D: 1 still picture, 0 motion clip
  uint8_t intro;            // 0x2E: played before the first selection screen
  const char* hires_name;   // 0x2F: VCD high-resolution still (optional)
  uint8_t area_flag;        // 0x33
  int32_t areas[4][4];      // 0x34: previous, next, return, default: x_start, y_start, x_end, y_end
  uint32_t targets[5];      // 0x74: previous, next, return, default, time-out (custom navigation)
  uint8_t wait;             // 0x88
  uint8_t loop;             // 0x89
};

struct svcd_button_record {
  int32_t type;             // 0x00: SVCD_BUTTON_*
  int32_t x_start, x_end, y_start, y_end;  // 0x04..0x10
  const char* input_name;   // 0x14: BUTTON_VIDEO
  uint8_t kept;             // 0x18
  const char* audio_name;   // 0x19
  uint8_t unused1d[28];
  uint32_t chapter;         // 0x39: picture number in the last video button's file
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(svcd_menu_record, audio_name) == 0x0D, "menu audio name at 0x0D");
static_assert(offsetof(svcd_menu_record, still) == 0x2D, "menu still flag at 0x2D");
static_assert(offsetof(svcd_menu_record, hires_name) == 0x2F, "hires name at 0x2F");
static_assert(offsetof(svcd_menu_record, areas) == 0x34, "areas at 0x34");
static_assert(offsetof(svcd_menu_record, targets) == 0x74, "targets at 0x74");
static_assert(offsetof(svcd_menu_record, loop) == 0x89, "loop count at 0x89");
static_assert(offsetof(svcd_button_record, input_name) == 0x14, "button input at 0x14");
static_assert(offsetof(svcd_button_record, audio_name) == 0x19, "button audio at 0x19");
static_assert(offsetof(svcd_button_record, chapter) == 0x39, "chapter at 0x39");
#endif

struct SvcdButton {
  uint32_t type;
  int32_t x_start, x_end, y_start, y_end;
  char* input_name;  // owned; BUTTON_VIDEO only
  char* audio_name;  // owned; null: silence
  uint8_t kept;
  uint32_t chapter;
  VideoInfo video;
  AudioInfo audio;
};

struct SvcdMenu {
  char* input_name;  // owned; null for the null menu
  char* audio_name;  // owned; null: no audio of its own
  char* hires_name;  // owned; null when none
  uint8_t kept, still, intro, area_flag, null_menu;
  int32_t areas[4][4];
  uint32_t targets[5];
  uint8_t wait, loop;
  uint32_t button_count;
  SvcdButton* buttons[kSvcdMaxButtons];
  VideoInfo video;
  AudioInfo audio;
  VideoInfo hires_video;
};

SvcdMenu* SvcdMenuAt(dvd_engine_context* ctx, uint32_t index);  // from 0; null past the end

}  // namespace dw

#endif
