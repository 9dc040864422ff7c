// Entry points of the cutting video library Rateshift.dll: it writes the
// kept frames of an MPEG video source into a bufstream, copying whole GOPs
// as they were coded where it can and re-encoding the rest as closed GOPs.
// Exported by ordinal only (bind with GetProcAddress(module,
// MAKEINTRESOURCE(n))). All entries are plain C functions (cdecl) and never
// throw.
//
// Life of an instance: defaults (20), the caller's own copies into the block,
// complete (22), create (18), attach the output (19), attach the source (16),
// put frames (25) in increasing source order, finish (9), detach (17), free (6).
#ifndef KIV_RATESHIFT_API_H
#define KIV_RATESHIFT_API_H

#include <stdint.h>

#include "bufstream.h"
#include "parsewell_api.h"
#include "video_settings.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RsInstance RsInstance;  // opaque

enum {
  RATESHIFT_ORD_FREE = 6,
  RATESHIFT_ORD_FINISH = 9,
  RATESHIFT_ORD_INPUT_ATTACH = 16,
  RATESHIFT_ORD_OUTPUT_DETACH = 17,
  RATESHIFT_ORD_CREATE = 18,
  RATESHIFT_ORD_OUTPUT_ATTACH = 19,
  RATESHIFT_ORD_DEFAULTS = 20,
  RATESHIFT_ORD_COMPLETE = 22,
  RATESHIFT_ORD_VIDEO_PUT = 25,
};

// Results of the entries that return an int: 0 success, otherwise one of these.
enum {
  RS_OK = 0,
  RS_ERR_ARGUMENT = 1,  // null pointer, bad instance, frame number out of order or range
  RS_ERR_STATE = 2,     // no source or no output attached, or already finished
  RS_ERR_OUTPUT = 3,    // the output refused bytes; they are kept and written by the next call
  RS_ERR_ENCODE = 4,    // the re-encoder failed (reported through err_printf)
  RS_ERR_READ = 5,      // the source could not be read back
  RS_ERR_MEMORY = 6,
};

// Input attach results: 0 success; bit 8 set means the source cannot be cut,
// the low byte says why.
enum {
  RS_INPUT_FAILED = 0x100,
  RS_INPUT_NO_FILE = 0x101,         // no path, or the file cannot be opened
  RS_INPUT_NO_VIDEO = 0x102,        // no MPEG video in the file
  RS_INPUT_UNSUPPORTED = 0x103,     // a profile or chroma format the decoder does not handle
  RS_INPUT_NO_START = 0x104,        // no I picture to start decoding from
  RS_INPUT_NOT_READY = 0x105,       // bad instance, or already attached
  RS_INPUT_SETTINGS = 0x106,        // the source's values give no usable encoder settings
};

// #20: fills the whole block with the defaults for the MPEG type (0-4) and the
// video mode (1 PAL, 0 NTSC), as the video codec's defaults do.
typedef void (*rateshift_defaults_fn)(VideoEncoderSettings* s, int32_t mpeg_type, int32_t video_mode);
// #22: completes the block after the caller copied the source's values into
// it (VBV size, rate mode, encoded size). mask selects what to complete
// (0x1F everything). 0, or RS_ERR_ARGUMENT for a null block.
typedef int32_t (*rateshift_complete_fn)(VideoEncoderSettings* s, int32_t zero, int32_t mask, int32_t zero2);
// #18: an instance that asks for memory ("malloc", "free") and messages
// ("err_printf", "wrn_printf", "inf_printf") only through cb; the settings are
// copied. Null when memory is short.
typedef RsInstance* (*rateshift_create_fn)(ResourceCallback cb, const VideoEncoderSettings* s, int32_t zero,
                                           int32_t option, int32_t zero2, int32_t zero3);
// #19: the output bufstream (not owned). 0 success.
typedef int32_t (*rateshift_output_attach_fn)(RsInstance* rs, bufstream_t* bs, int32_t zero, int32_t zero2);
// #16 srWrapperInputAttach: opens the file named in the record (path at 0x00;
// the video stream id at 0xb0 when set) with its own reader and indexes
// every coded picture. 0, or RS_INPUT_* (bit 8 set).
typedef uint32_t (*rateshift_input_attach_fn)(RsInstance* rs, const ParsewellBlock* source);
// #25 srWrapperVideoPut: appends source frame `frame` (display order,
// 0-based) to the output. Frames come in increasing order; gaps are frames
// left out. 0 success, else RS_ERR_*.
typedef int32_t (*rateshift_video_put_fn)(RsInstance* rs, int32_t frame, int32_t zero, int32_t zero2);
// #9: writes what is still held and the sequence end code. abort != 0 drops
// what is held. 0 success, else RS_ERR_*.
typedef int32_t (*rateshift_finish_fn)(RsInstance* rs, int32_t abort);
// #17: forgets the output bufstream. 0 success.
typedef int32_t (*rateshift_output_detach_fn)(RsInstance* rs);
// #6: frees the instance (null is ignored).
typedef void (*rateshift_free_fn)(RsInstance* rs);

void rateshift_defaults(VideoEncoderSettings* s, int32_t mpeg_type, int32_t video_mode);
int32_t rateshift_complete(VideoEncoderSettings* s, int32_t zero, int32_t mask, int32_t zero2);
RsInstance* rateshift_create(ResourceCallback cb, const VideoEncoderSettings* s, int32_t zero, int32_t option,
                             int32_t zero2, int32_t zero3);
int32_t rateshift_output_attach(RsInstance* rs, bufstream_t* bs, int32_t zero, int32_t zero2);
uint32_t srWrapperInputAttach(RsInstance* rs, const ParsewellBlock* source);
int32_t srWrapperVideoPut(RsInstance* rs, int32_t frame, int32_t zero, int32_t zero2);
int32_t rateshift_finish(RsInstance* rs, int32_t abort);
int32_t rateshift_output_detach(RsInstance* rs);
void rateshift_free(RsInstance* rs);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
