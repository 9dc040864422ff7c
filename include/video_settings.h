// The video encoder's parameter block: 877 bytes, packed, little-endian.
//
// The block is copied, persisted and exchanged whole (filter interfaces,
// filter persistence, engine presets as hex text, property pages). Fields with
// a name are read or written by the system; the fields marked "codec" are the
// video codec library's own and are filled by its defaults function
// (vidcodec_defaults); every other byte is reserved and left zero.
#ifndef KIV_VIDEO_SETTINGS_H
#define KIV_VIDEO_SETTINGS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// MPEG types (field mpeg_type).
enum {
  VIDEO_TYPE_MPEG1 = 0,
  VIDEO_TYPE_VCD = 1,
  VIDEO_TYPE_MPEG2 = 2,
  VIDEO_TYPE_SVCD = 3,
  VIDEO_TYPE_DVD = 4,
};

// Video modes (argument of vidcodec_defaults) and format codes (video_format).
enum { VIDEO_MODE_NTSC = 0, VIDEO_MODE_PAL = 1 };
enum { VIDEO_FORMAT_PAL = 1, VIDEO_FORMAT_NTSC = 2 };

// One motion search record: two (horizontal, vertical) pairs of search ranges
// in full pels. Record k serves predictions over a distance of k + 1 pictures;
// pair 0 is the coarse search range, pair 1 the range of the refinement around
// the best coarse match. None of the values is 0.
#pragma pack(push, 1)
typedef struct MotionSearchRecord {
  int32_t range_h;        // 0
  int32_t range_v;        // 4
  int32_t reserved0[2];   // 8
  int32_t refine_h;       // 16
  int32_t refine_v;       // 20
  int32_t reserved1[2];   // 24
} MotionSearchRecord;

typedef struct VideoEncoderSettings {
  int32_t mpeg_type;               // 0: VIDEO_TYPE_*
  int32_t reserved4[2];            // 4
  int32_t gop_size;                // 12: pictures from one I frame to the next
  int32_t anchor_distance;         // 16: pictures from one I/P frame to the next (1 = no B frames)
  int32_t reserved20[2];           // 20
  int32_t closed_gop_interval;     // 28: every n-th GOP is closed (0 = only the first)
  int32_t deinterlace;             // 32: 0 none, 1 use top field, 2 use bottom field
  int32_t reserved36[2];           // 36
  int32_t field_coding_44;         // 44: 0 for progressive frames (Advanced page)
  int32_t aspect_ratio_code;       // 48: MPEG-1 pel aspect ratio 1-14, MPEG-2 aspect ratio information 1-4
  int32_t frame_rate_code;         // 52: MPEG frame-rate code 1-8
  double frame_rate;               // 56: frames per second
  double bit_rate;                 // 64: bits per second, the constant bit rate
  double max_bit_rate;             // 72: bits per second, the peak rate for variable bit rate
  int32_t reserved80[2];           // 80
  int32_t rate_mode;               // 88: 1 constant bit rate, otherwise variable
  int32_t reserved92[3];           // 92
  int32_t profile;                 // 104: MPEG-2 profile code (1 High, 4 Main, 5 Simple)
  int32_t level;                   // 108: MPEG-2 level code (4 High, 6 High-1440, 8 Main, 10 Low)
  int32_t field_coding_112;        // 112: 0 for interlaced coding (Advanced page)
  // codec: VBV buffer size in units of 16384 bits (VCD 20, SVCD 112, DVD/MPEG-2 112).
  int32_t vbv_buffer_size;         // 116
  // codec: intra DC precision in bits minus 8 (0-3; MPEG-1 types always 0).
  int32_t intra_dc_precision;      // 120
  // codec: fixed quantiser scale 1-31 for every picture; 0 = rate control.
  int32_t fixed_quant;             // 124
  // codec: 1 = repeat the sequence header before every GOP.
  int32_t repeat_sequence_header;  // 128
  MotionSearchRecord motion_search_records[8];  // 132-387
  int32_t reserved388;             // 388
  int32_t video_format;            // 392: VIDEO_FORMAT_PAL or VIDEO_FORMAT_NTSC
  int32_t reserved396[3];          // 396
  int32_t encoded_width;           // 408: -1 while not yet set (then the source width is used)
  int32_t encoded_height;          // 412: -1 while not yet set
  int32_t reserved416[6];          // 416
  // 440-455: field coding. [0] top field first; [1] codec: 1 = choose field
  // or frame DCT per macroblock for interlaced pictures; [2], [3] reserved.
  int32_t field_flags[4];          // 440
  int32_t reserved456[12];         // 456
  int32_t field_coding_504;        // 504: 0 after every field-encoding choice
  int32_t progressive_frame;       // 508: 1 for progressive frames
  uint8_t reserved512[300];        // 512
  uint8_t motion_search;           // 812: bits 1-7 search level (0-15), bit 0 half-pel search
  uint8_t reserved813[8];          // 813
  double avg_bit_rate;             // 821: bits per second, for variable bit rate
  double field_829;                // 829: set to 0 by the General page
  uint8_t reserved837[12];         // 837
  int32_t noise_sensitivity;       // 849: 0-31
  uint8_t reserved853[16];         // 853
  int32_t source_width;            // 869: width of the pictures handed to the codec
  int32_t source_height;           // 873: height of the pictures handed to the codec
} VideoEncoderSettings;
#pragma pack(pop)

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(VideoEncoderSettings) == 877, "video settings block is 877 bytes");
static_assert(offsetof(VideoEncoderSettings, gop_size) == 12);
static_assert(offsetof(VideoEncoderSettings, anchor_distance) == 16);
static_assert(offsetof(VideoEncoderSettings, closed_gop_interval) == 28);
static_assert(offsetof(VideoEncoderSettings, deinterlace) == 32);
static_assert(offsetof(VideoEncoderSettings, field_coding_44) == 44);
static_assert(offsetof(VideoEncoderSettings, aspect_ratio_code) == 48);
static_assert(offsetof(VideoEncoderSettings, frame_rate_code) == 52);
static_assert(offsetof(VideoEncoderSettings, frame_rate) == 56);
static_assert(offsetof(VideoEncoderSettings, bit_rate) == 64);
static_assert(offsetof(VideoEncoderSettings, max_bit_rate) == 72);
static_assert(offsetof(VideoEncoderSettings, rate_mode) == 88);
static_assert(offsetof(VideoEncoderSettings, profile) == 104);
static_assert(offsetof(VideoEncoderSettings, level) == 108);
static_assert(offsetof(VideoEncoderSettings, field_coding_112) == 112);
static_assert(offsetof(VideoEncoderSettings, motion_search_records) == 132);
static_assert(sizeof(MotionSearchRecord) == 32);
static_assert(offsetof(VideoEncoderSettings, video_format) == 392);
static_assert(offsetof(VideoEncoderSettings, encoded_width) == 408);
static_assert(offsetof(VideoEncoderSettings, encoded_height) == 412);
static_assert(offsetof(VideoEncoderSettings, field_flags) == 440);
static_assert(offsetof(VideoEncoderSettings, field_coding_504) == 504);
static_assert(offsetof(VideoEncoderSettings, progressive_frame) == 508);
static_assert(offsetof(VideoEncoderSettings, motion_search) == 812);
static_assert(offsetof(VideoEncoderSettings, avg_bit_rate) == 821);
static_assert(offsetof(VideoEncoderSettings, field_829) == 829);
static_assert(offsetof(VideoEncoderSettings, noise_sensitivity) == 849);
static_assert(offsetof(VideoEncoderSettings, source_width) == 869);
static_assert(offsetof(VideoEncoderSettings, source_height) == 873);
#endif

#endif
