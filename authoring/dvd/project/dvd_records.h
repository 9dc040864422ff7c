// The caller's intro, menu and button records of a DVD project, as they
// cross BCDVDEngine (packed, little-endian, 32-bit pointers; names are the
// caller's zero-terminated paths, copied by the library).
#ifndef KIV_AUTHORING_DVD_RECORDS_H
#define KIV_AUTHORING_DVD_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
struct dvd_intro_record {
  const char* input_name;  // 0: the intro's video file (required)
  uint8_t carried4;
  const char* audio_name;  // 5: null or empty: the file's own audio (project audio type not 0)
  uint8_t carried9[28];
  uint8_t end_action;      // 37: 0 none, 1 root menu, 2 play again, 3 hold the last picture
  uint8_t carried38[26];
};

struct dvd_menu_record {
  uint8_t unused0[8];
  const char* input_name;  // 8: background video (required)
  uint8_t byte12;          // carried, not used by the DVD build
  const char* audio_name;  // 13
  uint8_t unused17[28];
  uint8_t palette_flag;    // 45
  uint8_t palette[64];     // 46: 16 x {0, Y, Cr, Cb}
  uint8_t colours_flag;    // 110
  uint8_t colours[48];     // 111: three sets of selection/action colours and contrasts
  uint8_t mask_flag;       // 159
  const uint8_t* mask;     // 160: width x height bytes, low two bits per pixel
  uint8_t still;           // 164
};

struct dvd_button_record {
  int32_t type;            // 0: 1 video, 2 chapter, 3 menu
  int32_t x_start, x_end, y_start, y_end;  // 4..16
  uint8_t left, right, up, down;           // 20..23
  const char* input_name;  // 24: BUTTON_VIDEO
  uint8_t byte28;
  const char* audio_name;  // 29
  uint8_t unused33[157];
  uint8_t palette_flag;    // 190
  uint8_t palette[64];     // 191
  uint8_t end_action;      // 255
  uint32_t chapter_frame;  // 256
  uint8_t unused260[4];
  uint8_t target_menu;     // 264
  uint8_t colour_set;      // 265: 1..3, 0 means 1
  uint8_t auto_action;     // 266
};
#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(dvd_intro_record) == 64, "intro record is 64 bytes");
static_assert(offsetof(dvd_intro_record, end_action) == 37, "intro end action at 37");
static_assert(offsetof(dvd_menu_record, palette_flag) == 45, "menu palette flag at 45");
static_assert(offsetof(dvd_menu_record, mask) == 160, "menu mask at 160");
static_assert(offsetof(dvd_menu_record, still) == 164, "menu still flag at 164");
static_assert(offsetof(dvd_button_record, input_name) == 24, "button input at 24");
static_assert(offsetof(dvd_button_record, palette_flag) == 190, "button palette flag at 190");
static_assert(offsetof(dvd_button_record, end_action) == 255, "button end action at 255");
static_assert(offsetof(dvd_button_record, target_menu) == 264, "button target menu at 264");
static_assert(offsetof(dvd_button_record, auto_action) == 266, "button auto action at 266");
#endif

#endif
