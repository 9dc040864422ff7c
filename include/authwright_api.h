// The outside authoring and burning library Authwright.dll: one dispatcher,
// exported as ordinal 1, and the records that cross it. Every record is
// packed and little-endian; pointers are 32-bit on the target. The engine's
// Authoring object is the client; the library serves its messages over the
// disc authoring library's BCDVDEngine.
#ifndef KIV_AUTHWRIGHT_API_H
#define KIV_AUTHWRIGHT_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Messages of the dispatcher (context, message, p1, p2). Results: 0 success,
// non-zero failure unless a message gives a count or an index.
enum {
  AW_CREATE = 1,                    // context arg: &context; p1 service lookup; p2 templates folder text
  AW_INIT = 2,                      // p1 disc type (0 DVD, 1 SVCD, 2 VCD), p2 TV standard (1 PAL, else NTSC)
  AW_RESET = 3,                     // forgets the disc project (not the file set)
  AW_DESTROY = 4,
  AW_ADD_FILE = 0x100000,           // p1 AwFileRecord
  AW_AUTHOR = 0x100001,             // p1 AwSettingsRecord, p2 template index
  AW_CLEAR_FILES = 0x100002,
  AW_DRAW_MENU = 0x100003,          // p1 AwMenuPreviewRecord, p2 template index
  AW_TEMPLATE_COUNT = 0x100004,     // -> count
  AW_TEMPLATE_NAME = 0x100005,      // p1 AwNameRecord, p2 template index
  AW_WRITER_COUNT = 0x1000001,      // -> count
  AW_WRITER_INFO = 0x1000004,       // p1 AwWriterInfo, p2 writer index
  AW_SET_OUTPUT = 0x1000005,        // p1 AwOutputRecord
  AW_FILL_OUTPUT = 0x1000006,       // p1 AwOutputRecord: speeds of the current writer
  AW_CURRENT_WRITER = 0x1000007,    // -> index, negative without one
  AW_SELECT_WRITER = 0x1000008,     // p1 writer index
  AW_BUILD = 0x10000007,            // p1 output path text, p2 mode (1 folder tree, 2 image)
};

// Output types of the settings record.
enum { AW_OUTPUT_FOLDER = 1, AW_OUTPUT_IMAGE = 2, AW_OUTPUT_WRITER = 3 };

// Writer flags (AwWriterInfo::flags).
enum { AW_WRITER_CD = 1, AW_WRITER_DVD = 2, AW_WRITER_IMAGE_FILE = 4 };

// The pixel format of the menu preview: the bytes B, G, R, A in memory order.
#define AW_PIXELS_BGRA 0x41524742u

#pragma pack(push, 1)
typedef struct AwSettingsRecord {
  uint8_t video_type;        // 0 MPEG-1, 2 MPEG-2
  uint8_t audio_type;        // 0 none, 1 Layer I, 2 Layer II, 4 linear PCM, 5 AC-3
  uint8_t reserved2[7];
  uint8_t always_one;        // 1
  uint8_t standards_relaxed; // 1 skips the disc compliance checks
  uint8_t aspect_ratio;      // 0 4:3, 1 16:9
  uint8_t regions_mask;      // DVD regions, bit n = region n+1
  uint8_t delete_temp_files; // non-zero: temporaries go at the end
  const char* temp_folder;   // work folder text (caller's)
  uint8_t reserved18[2];
  uint8_t disc_type_flag;    // 1 for VCD
  uint8_t output_type;       // AW_OUTPUT_*
  const char* output_target; // folder or image path; "1" for the writer
  uint8_t reserved26[38];
} AwSettingsRecord;

typedef struct AwOutputRecord {
  uint8_t test_write;
  uint8_t reserved1;
  uint32_t cd_write_speed;   // one bit of the writer's speed set
  uint32_t dvd_write_speed;
  uint32_t cd_rewrite_speed;
  uint32_t dvd_rewrite_speed;
  const char* volume_name;
  const char* volume_text1;
  const char* volume_text2;
  const char* volume_text3;
  const char* image_name;
  uint8_t reserved38[64];
} AwOutputRecord;

typedef struct AwWriterInfo {
  char name[1024];
  uint32_t flags;            // AW_WRITER_*
  uint32_t write_speeds;     // one bit per speed
  uint32_t rewrite_speeds;
  uint8_t reserved[64];
} AwWriterInfo;

typedef struct AwFileRecord {
  const char* path;
  uint32_t one;              // 1
  uint8_t reserved[48];
} AwFileRecord;

typedef struct AwMenuPreviewRecord {
  int32_t width;
  int32_t height;
  uint32_t pixel_format;     // AW_PIXELS_BGRA
  uint32_t reserved12;
  uint8_t* top_row;          // first pixel of the picture's top row
  uint32_t reserved20[3];
  int32_t pitch;             // bytes from a row to the one below (negative: bottom-up)
  uint32_t reserved36[7];
} AwMenuPreviewRecord;

typedef struct AwNameRecord {
  const char* name;          // receives the library's text (valid while the context lives)
  uint8_t reserved[52];
} AwNameRecord;
#pragma pack(pop)

// Four 32-bit arguments, caller cleans the stack. Never throws.
typedef int (*AwDispatch_fn)(void* context, uint32_t message, uintptr_t p1, uintptr_t p2);

// Services the library asks its client's lookup for (besides "malloc",
// "free" and the printers of bufstream.h): "yield" () -> non-zero cancels,
// "overall_prg" (percent).
typedef int (*aw_yield_t)(void);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(void*) != 4 || sizeof(AwSettingsRecord) == 64, "settings record is 64 bytes");
static_assert(sizeof(void*) != 4 || offsetof(AwSettingsRecord, always_one) == 9, "byte 9");
static_assert(sizeof(void*) != 4 || offsetof(AwSettingsRecord, temp_folder) == 14, "temporary folder at 14");
static_assert(sizeof(void*) != 4 || offsetof(AwSettingsRecord, disc_type_flag) == 20, "disc-type flag at 20");
static_assert(sizeof(void*) != 4 || offsetof(AwSettingsRecord, output_target) == 22, "output target at 22");
static_assert(sizeof(void*) != 4 || sizeof(AwOutputRecord) == 102, "output record is 102 bytes");
static_assert(sizeof(void*) != 4 || offsetof(AwOutputRecord, cd_write_speed) == 2, "CD speed at 2");
static_assert(sizeof(void*) != 4 || offsetof(AwOutputRecord, dvd_rewrite_speed) == 14, "DVD rewrite at 14");
static_assert(sizeof(void*) != 4 || offsetof(AwOutputRecord, volume_name) == 18, "volume name at 18");
static_assert(sizeof(void*) != 4 || offsetof(AwOutputRecord, image_name) == 34, "image name at 34");
static_assert(sizeof(AwWriterInfo) == 1100, "writer record is 1100 bytes");
static_assert(offsetof(AwWriterInfo, flags) == 1024 && offsetof(AwWriterInfo, rewrite_speeds) == 1032, "writer fields");
static_assert(sizeof(void*) != 4 || sizeof(AwFileRecord) == 56, "file record is 56 bytes");
static_assert(sizeof(void*) != 4 || sizeof(AwMenuPreviewRecord) == 64, "preview record is 64 bytes");
static_assert(sizeof(void*) != 4 || offsetof(AwMenuPreviewRecord, top_row) == 16, "pixels at 16");
static_assert(sizeof(void*) != 4 || offsetof(AwMenuPreviewRecord, pitch) == 32, "pitch at 32");
static_assert(sizeof(void*) != 4 || sizeof(AwNameRecord) == 56, "name record is 56 bytes");
#endif

#endif
