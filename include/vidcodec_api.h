// Entry points of the video codec library Vidcodec.dll (MPEG-1 / MPEG-2
// video encoder). Exported by ordinal only; callers either link against the
// import library or bind with GetProcAddress(module, MAKEINTRESOURCE(n)).
// All entries are plain C functions (cdecl) and never throw.
#ifndef KIV_VIDCODEC_API_H
#define KIV_VIDCODEC_API_H

#include <stdint.h>

#include "bufstream.h"
#include "video_settings.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VidEncoder VidEncoder;  // opaque encoder instance

// The frame record handed to put frame: eight 32-bit fields. The record lives
// only for the call; the codec keeps a copy while it needs the picture and
// calls release(copy) exactly once, also when the frame is refused or the
// encoder is finished or freed first.
typedef struct VideoFrameRecord VideoFrameRecord;
typedef void (*VideoFrameRelease)(VideoFrameRecord* frame);
struct VideoFrameRecord {
  const uint8_t* top_line;  // address of the top picture line
  int32_t line_step;        // bytes from one line to the next (negative for bottom-up RGB)
  int32_t width;            // pixels
  int32_t height;           // lines
  uint32_t fourcc;          // 'BGR3' 'BGR4' 'YUY2' 'YV12' 'UYVY' 'I420' 'VUYA' 'R565'
  int32_t frame_value;      // caller's value; bit 0 starts a new GOP with this frame
  void* sample;             // caller's object (the media sample)
  VideoFrameRelease release;  // may be null
};

// FourCC as the 32-bit code: first character in the low byte.
#define VID_FOURCC(a, b, c, d) \
  ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | ((uint32_t)(uint8_t)(c) << 16) | ((uint32_t)(uint8_t)(d) << 24))

// Start flags and the start-options record (ten 32-bit words).
enum { VID_START_HAS_OPTION = 16 };
// Start option bits (word 0 of the record when VID_START_HAS_OPTION is set).
enum { VID_OPTION_NO_SEQUENCE_END = 1 };  // finish writes no sequence end code

// Results of the entries that return an int: 0 success, otherwise one of these.
enum {
  VID_OK = 0,
  VID_ERR_ARGUMENT = 1,   // null pointer or bad instance
  VID_ERR_SETTINGS = 2,   // the settings block cannot be encoded
  VID_ERR_FRAME = 3,      // wrong picture size, unknown FourCC, null picture
  VID_ERR_STATE = 4,      // not started, or already finished
  VID_ERR_OUTPUT = 5,     // the bufstream refused the bytes
  VID_ERR_MEMORY = 6,
};

// Ordinals.
enum {
  VIDCODEC_ORD_FREE = 1,
  VIDCODEC_ORD_DEFAULTS = 2,
  VIDCODEC_ORD_PERFORMANCE = 3,
  VIDCODEC_ORD_CREATE = 4,
  VIDCODEC_ORD_START = 5,
  VIDCODEC_ORD_FINISH = 6,
  VIDCODEC_ORD_PUT_PICTURE = 7,
  VIDCODEC_ORD_PUT_FRAME = 12,
  VIDCODEC_ORD_CHECK_SETTINGS = 13,
  VIDCODEC_ORD_CHECK_CONTINUATION = 14,
};

// #1: frees the instance (finishing with abort when still started). Null is ignored.
typedef void (*vidcodec_free_fn)(VidEncoder* enc);
// #2: fills the whole block with the defaults for the MPEG type (0-4) and the
// video mode (1 PAL, 0 NTSC). An unknown type is treated as MPEG-2.
typedef void (*vidcodec_defaults_fn)(VideoEncoderSettings* s, int32_t mpeg_type, int32_t video_mode);
// #3: sets the motion search fields for a level. selector 0/1: level is a
// speed/quality level (0 fastest ... 1000 and above best); selector 2: level
// is a search range of 0-31 pels. Other selectors leave the block unchanged.
typedef void (*vidcodec_performance_fn)(VideoEncoderSettings* s, int32_t selector, int32_t level, int32_t extra);
// #4: an encoder for the settings as they are now (copied). Null when the
// settings are invalid (reported through the callback) or memory is short.
// option and the two last arguments are not used.
typedef VidEncoder* (*vidcodec_create_fn)(ResourceCallback cb, const VideoEncoderSettings* s, int32_t zero, int32_t option,
                                          int32_t zero2, int32_t zero3);
// #5: writes the stream into bs from now on. options (ten words) is read only
// when flags has VID_START_HAS_OPTION; callers may pass just (enc, bs, 0).
typedef int32_t (*vidcodec_start_fn)(VidEncoder* enc, bufstream_t* bs, uint32_t flags, const uint32_t* options);
// #6: encodes what is still held and writes the last bytes (sequence end)
// into the bufstream before it returns. abort != 0 drops held frames.
typedef int32_t (*vidcodec_finish_fn)(VidEncoder* enc, int32_t abort);
// #7: encodes one picture given directly (no record, nothing to release).
typedef int32_t (*vidcodec_put_picture_fn)(VidEncoder* enc, const uint8_t* picture, int32_t line_step, int32_t width,
                                           int32_t height, uint32_t fourcc, int32_t frame_value);
// #12: encodes the frame of the record (see VideoFrameRecord for release).
typedef int32_t (*vidcodec_put_frame_fn)(VidEncoder* enc, const VideoFrameRecord* frame);
// #13: 0 when the block can be encoded; every problem is reported through
// the callback's err_printf (or to the standard error output when none).
typedef int32_t (*vidcodec_check_settings_fn)(ResourceCallback cb, const VideoEncoderSettings* s);
// #14: called again and again after a failed check; 0 when nothing is left
// to report. Always reaches 0.
typedef int32_t (*vidcodec_check_continuation_fn)(const VideoEncoderSettings* s);

void vidcodec_free(VidEncoder* enc);
void vidcodec_defaults(VideoEncoderSettings* s, int32_t mpeg_type, int32_t video_mode);
void vidcodec_performance(VideoEncoderSettings* s, int32_t selector, int32_t level, int32_t extra);
VidEncoder* vidcodec_create(ResourceCallback cb, const VideoEncoderSettings* s, int32_t zero, int32_t option, int32_t zero2,
                            int32_t zero3);
int32_t vidcodec_start(VidEncoder* enc, bufstream_t* bs, uint32_t flags, const uint32_t* options);
int32_t vidcodec_finish(VidEncoder* enc, int32_t abort);
int32_t vidcodec_put_picture(VidEncoder* enc, const uint8_t* picture, int32_t line_step, int32_t width, int32_t height,
                             uint32_t fourcc, int32_t frame_value);
int32_t vidcodec_put_frame(VidEncoder* enc, const VideoFrameRecord* frame);
int32_t vidcodec_check_settings(ResourceCallback cb, const VideoEncoderSettings* s);
int32_t vidcodec_check_continuation(const VideoEncoderSettings* s);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(void*) != 4 || sizeof(VideoFrameRecord) == 32, "frame record is eight words");
#endif

#endif
