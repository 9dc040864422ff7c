// In-memory FIFO between a producer and the multiplexer: one RingBuffer with
// a writing bufstream (side A, flags word 1) and a reading bufstream (side B).
// Runs on the caller's thread, never blocks and never grows. Neither side has
// next_file or destroy entries: the FIFO is freed only by close_pipe_bufstream,
// which drops any bytes still in the ring.
//
// Side A: space_left = free room (see ring_buffer.h for the held-back
// element); get_write_ptr(n) = n contiguous free bytes or null; commit(n)
// makes them readable; write_bytes copies as much as fits and returns that
// count; aux_info forwards to whatever side B's aux_info entry holds.
// Side B: space_left = unread bytes; get_write_ptr(n) = n contiguous unread
// bytes or null; commit(n) consumes up to n; write_bytes(dst, n) copies and
// consumes n bytes or returns 0; aux_info is a writable entry that does
// nothing until the consumer installs its own.
#ifndef KIV_AUTHORING_FIFO_BUFSTREAM_H
#define KIV_AUTHORING_FIFO_BUFSTREAM_H

#include "bufstream.h"
#include "ring_buffer.h"

namespace dw {

struct Fifo {
  bufstream_t write_side;  // A
  bufstream_t read_side;   // B
  kiv::RingBuffer* ring;
};

// The size every FIFO of the library is created with.
constexpr uint32_t kFifoCapacity = 0x200000;
constexpr uint32_t kFifoChunk = 4097;

// Null when capacity < chunk or memory is short (nothing is left allocated).
Fifo* open_pipe_bufstream(uint32_t capacity, uint32_t chunk);
void close_pipe_bufstream(Fifo* fifo);  // null is ignored

}  // namespace dw

#endif
