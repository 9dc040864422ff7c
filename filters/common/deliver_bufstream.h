// The encoder filters' deliver bufstream and resource callback.
//
// A deliver bufstream gathers a codec's output in one buffer of `size` bytes
// and hands it on in pieces through a DeliverFunction (the filter's output
// pin). Two builds share the record layout of bufstream.h:
//  - video: option bit 0 (DELIVER_PER_FRAME) passes the bytes of each frame
//    on as soon as the codec sends AUX_END_OF_FRAME; the stamp argument of
//    the deliver function is always -1;
//  - audio: every pass-on carries the presentation time (100-ns units) of
//    its first byte, taken from the codec's AUX_TIMESTAMP records (27 MHz
//    ticks) plus the stream start given at open.
// A bufstream is used by one thread at a time; it has no lock.
#ifndef KIV_FILTERS_DELIVER_BUFSTREAM_H
#define KIV_FILTERS_DELIVER_BUFSTREAM_H

#include <stdint.h>

#include "bufstream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Passes `length` bytes on. stamp: 100-ns units, -1 for none. 0 = success.
typedef int32_t (*DeliverFunction)(void* context, const uint8_t* data, uint32_t length, int64_t stamp);
// Receives one error text (may be null in open).
typedef void (*DeliverErrorPrint)(const char* text);

enum { DELIVER_PER_FRAME = 1 };

// Video build. Null (after an error_print) when memory is short or size is 0.
bufstream_t* open_deliver_bufstream_video(DeliverFunction deliver, void* context, uint32_t size, uint32_t options,
                                          DeliverErrorPrint error_print);
// Audio build. stream_start: 100-ns units added to every converted stamp.
bufstream_t* open_deliver_bufstream_audio(DeliverFunction deliver, void* context, uint32_t size,
                                          DeliverErrorPrint error_print, int64_t stream_start);

// 27 MHz ticks to 100-ns units, rounded to nearest, plus stream_start.
int64_t deliver_stamp_from_ticks(int64_t ticks, int64_t stream_start);

// The filters' resource callback: "malloc", "free", "err_printf",
// "prg_printf", "wrn_printf", "inf_printf" (in that order); anything else
// gives null. Each lookup writes the name and a line feed to the standard
// output; an unknown name also "NotInitialized: <name>". The printers write
// to the debugger output (formatted into a 256-byte buffer; longer texts are
// cut at 255 characters).
void* filters_resource_callback(const char* name);

// The filters' error printer: "Err:" and then the text, as two outputs to the
// debugger output.
void filters_error_print(const char* text);

#ifdef __cplusplus
}  // extern "C"

inline bufstream_t* open_deliver_bufstream(DeliverFunction deliver, void* context, uint32_t size, uint32_t options,
                                           DeliverErrorPrint error_print) {
  return open_deliver_bufstream_video(deliver, context, size, options, error_print);
}
inline bufstream_t* open_deliver_bufstream(DeliverFunction deliver, void* context, uint32_t size,
                                           DeliverErrorPrint error_print, int64_t stream_start) {
  return open_deliver_bufstream_audio(deliver, context, size, error_print, stream_start);
}
#endif

#endif
