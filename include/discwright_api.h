// The disc authoring library's export: one message dispatcher, BCDVDEngine,
// with the settings record that crosses it. Every record here is packed and
// little-endian; pointers are 32-bit on the target.
#ifndef KIV_DISCWRIGHT_API_H
#define KIV_DISCWRIGHT_API_H

#include <stddef.h>
#include <stdint.h>

#include "bufstream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Messages of BCDVDEngine(handle, message, p1, p2).
enum {
  BCDVD_GET_DEFAULTS = 0,                 // p1 settings to fill, p2 kind 0-2 -> 0, or 1 (no message)
  BCDVD_CREATE = 1,                       // a1 = &handle, p1 resource callback or null -> 0 / 1
  BCDVD_SET_SETTINGS = 2,                 // p1 settings (null changes nothing) -> 0 / 1
  BCDVD_RESET = 3,                        // -> 0
  BCDVD_DESTROY = 4,                      // -> 0
  BCDVD_SET_PROGRESS_CALLBACK = 5,        // p1 user data, p2 dvd_progress_fn -> 0 / 1
  BCDVD_ADD_MENU = 0x10000000,
  BCDVD_ADD_BUTTON = 0x10000001,
  BCDVD_GET_MENU_COUNT = 0x10000002,
  BCDVD_GET_BUTTON_COUNT = 0x10000003,
  BCDVD_REMOVE_LAST_MENU = 0x10000004,
  BCDVD_REMOVE_BUTTONS = 0x10000005,
  BCDVD_CLEAR_PROJECT = 0x10000006,
  BCDVD_BUILD = 0x10000007,               // p1 output name, p2 flags (bit 0 folder tree, bit 1 image)
  BCDVD_VALIDATE_SETTINGS = 0x10000008,   // p1 resource callback or null, p2 settings -> 0 or code 1-8
  BCDVD_ADD_INTRO = 0x10000009,
  BCDVD_GET_DEFAULT_PALETTE = 0x1000000A, // p1 64-byte buffer, p2 must be 64
  BCDVD_GET_DEFAULT_BUTTON_COLORS = 0x1000000B, // p1 16-byte buffer, p2 must be 16
  BCDVD_ADD_NULL_MENU = 0x1000000C,
  BCDVD_SET_FILE_CALLBACK = 0x1000000D,   // p1 user data, p2 dvd_file_fn -> 0 / 1
};

// Disc kinds (settings byte 19).
enum { DVD_AUTHOR_DVD = 0, DVD_AUTHOR_SVCD = 1, DVD_AUTHOR_VCD = 2 };

// Build flags (p2 of BCDVD_BUILD).
enum { DVD_BUILD_FOLDERS = 1, DVD_BUILD_IMAGE = 2 };

#pragma pack(push, 1)
typedef struct dvd_engine_settings {
  uint8_t tv_system;          // 0 NTSC, 1 PAL, 2 PAL without TV-system checks, 3 automatic
  uint8_t video_type;         // 0 MPEG-1, 2 MPEG-2
  uint8_t audio_type;         // 0 none, 1 Layer I, 2 Layer II, 4 linear PCM, 5 AC-3
  uint8_t reserved3[8];
  uint8_t relaxed_standards;  // 1 skips the compliance and project-match checks
  uint8_t aspect_ratio;       // 0 4:3, 1 16:9
  uint8_t region_mask;        // DVD: bit n = region n+1; SVCD/VCD: the INFO file's value
  uint8_t delete_temp_files;  // non-zero: delete temporaries at the end of a build
  const char* work_folder;    // caller's zero-terminated path or null (unaligned; copied)
  uint8_t author_type;        // DVD_AUTHOR_*
  uint8_t reserved20[2];
  uint8_t vcd_flag;           // carried into the VCD/SVCD INFO file
  uint8_t reserved23[41];
} dvd_engine_settings;
#pragma pack(pop)

// Overall progress, 0-100, replacing the "overall_prg" service for a build.
typedef void (*dvd_progress_fn)(void* user, int percent);
// Called for each folder (path null) and each written file after a build
// without a disc image; non-zero stops the build.
typedef int (*dvd_file_fn)(void* user, const char* path, const char* name, int zero);

// Results of BCDVD_VALIDATE_SETTINGS.
enum {
  DVD_SETTINGS_OK = 0,
  DVD_SETTINGS_NULL = 1,
  DVD_SETTINGS_AUTHOR_TYPE = 2,
  DVD_SETTINGS_TV_TYPE = 3,
  DVD_SETTINGS_VIDEO_TYPE = 4,
  DVD_SETTINGS_AUDIO_TYPE = 5,
  DVD_SETTINGS_RELAXED = 6,
  DVD_SETTINGS_ASPECT = 7,
  DVD_SETTINGS_MPEG1_ASPECT = 8,
};

// a1: the handle for every message except BCDVD_CREATE (a pointer to the
// caller's handle variable); may be null for messages that need none.
// Four 32-bit arguments, caller cleans the stack. Never throws.
int BCDVDEngine(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2);
typedef int (*BCDVDEngine_fn)(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(void*) != 4 || sizeof(dvd_engine_settings) == 64, "settings record is 64 bytes");
static_assert(sizeof(void*) != 4 || offsetof(dvd_engine_settings, work_folder) == 15, "work folder at 15");
static_assert(sizeof(void*) != 4 || offsetof(dvd_engine_settings, author_type) == 19, "author type at 19");
static_assert(sizeof(void*) != 4 || offsetof(dvd_engine_settings, vcd_flag) == 22, "vcd flag at 22");
#endif

#endif
