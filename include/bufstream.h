// The byte-stream sink that codec and multiplexer libraries write into, and
// the resource callback through which they ask their host for services.
//
// A bufstream is a record of 14 32-bit words: nine function entries over a
// private state. The producer never knows what kind of sink it writes to; every
// implementation (the encoder filters' deliver stream, the engine's file
// streams, the authoring library's FIFOs, test sinks) fills the same record.
// On the 32-bit target every pointer is one word.
#ifndef KIV_BUFSTREAM_H
#define KIV_BUFSTREAM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct bufstream bufstream_t;

struct bufstream {
  // Bytes that can still be written into the current buffer before anything
  // has to be passed on.
  uint32_t (*space_left)(bufstream_t* bs);
  // A place where n bytes can be written. When they do not fit behind what the
  // buffer holds, the pending bytes are passed on first and the place is the
  // start of the buffer. Null: passing on failed. n <= buffer size.
  uint8_t* (*get_write_ptr)(bufstream_t* bs, uint32_t n);
  // The n bytes at the place last returned by get_write_ptr are now part of the
  // stream. Returns n.
  uint32_t (*commit)(bufstream_t* bs, uint32_t n);
  // Copies n bytes into the stream. Returns n, or 0 on failure.
  uint32_t (*write_bytes)(bufstream_t* bs, const uint8_t* src, uint32_t n);
  // The size in which the producer should ask for space.
  uint32_t (*block_size)(bufstream_t* bs);
  // Side information (ids below). 0, or -1 on failure; unknown ids give 0.
  int32_t (*aux_info)(bufstream_t* bs, uint32_t position, uint32_t id, void* info, uint32_t info_size);
  // Continue in a new output file (file streams); 0.
  uint32_t (*next_file)(bufstream_t* bs);
  // Passes on what is pending, releases the state and sets state to null.
  void (*close)(bufstream_t* bs, int32_t abort);
  // close(bs, 0) when state is not null, then frees the record.
  void (*destroy)(bufstream_t* bs);
  uint32_t reserved9;
  uint32_t reserved10;
  uint32_t flags;  // word 11: zero except in the engine's file streams
  uint32_t reserved12;
  void* state;     // word 13: the implementation's private state
};

// Side-information ids.
enum {
  AUX_END_OF_FRAME    = 0xf0001,   // video codec -> video deliver stream
  AUX_TIMESTAMP       = 0xf0002,   // audio codec -> audio deliver stream; int64 27 MHz ticks at offset 8
  AUX_GET_BYTE_COUNT  = 0xf0010,
  AUX_FLUSH           = 0xf0020,
  AUX_NEXT_FILE       = 0xf0040,
  AUX_INDEX_FLAG      = 0xf8000,
  AUX_GET_FILE_NUMBER = 0xf00001,
  AUX_GET_FILE_NAME   = 0xf00002,
};

// Ends a stream: close(bs, abort), destroy(bs), and clears the caller's pointer.
static inline void close_bufstream(bufstream_t** pbs, int32_t abort) {
  if (pbs && *pbs) {
    bufstream_t* bs = *pbs;
    bs->close(bs, abort);
    bs->destroy(bs);
    *pbs = NULL;
  }
}

// Resource callback: maps a service name ("malloc", "free", "err_printf",
// "prg_printf", "wrn_printf", "inf_printf", and for authoring "yield" and
// "overall_prg") to the function that serves it, or null.
typedef void* (*ResourceCallback)(const char* name);

// The service signatures behind those names.
typedef void* (*res_malloc_t)(size_t size);
typedef void (*res_free_t)(void* block);
typedef void (*res_printf_t)(const char* format, ...);
typedef void (*res_prg_printf_t)(int percent, const char* format, ...);

#ifdef __cplusplus
}  // extern "C"
static_assert(sizeof(void*) != 4 || sizeof(bufstream_t) == 56, "bufstream record is 14 words");
#endif

#endif
