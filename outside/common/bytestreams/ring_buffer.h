// A ring of fixed-size elements with a wrap margin in front of it, so that a
// reservation or a read of up to `margin` elements that crosses the end of the
// array is still handed out as one contiguous block.
//
// Layout: elements [0, margin) are scratch space; the ring proper is
// [margin, end). Read = write means empty. To keep a full ring apart from an
// empty one the writer is never handed the last free element in front of the
// read index once it has wrapped (see ring_free_space). Nothing here locks or
// waits: each ring is used by one thread at a time.
//
// The one ring of the program: under the engine's pipe pair
// (engine/media/streams) and the authoring library's FIFO
// (authoring/streams).
#ifndef KIV_OUTSIDE_COMMON_BYTESTREAMS_RING_BUFFER_H
#define KIV_OUTSIDE_COMMON_BYTESTREAMS_RING_BUFFER_H

#include <stdint.h>

namespace kiv {

struct RingBuffer {
  uint8_t* data;          // (count + margin) * element size bytes
  uint32_t bytes;         // size of data in bytes
  uint32_t element_size;  // bytes per element
  uint32_t margin;        // m: the margin argument of create_ring_buffer minus 1 (0 for 0)
  uint32_t read;          // next element to read
  uint32_t write;         // next element to write
  uint32_t end;           // one past the last usable index: count + m
  uint32_t reserved;      // start of the last write reservation (0 after a refused one)
  uint32_t reserved_count;  // elements of that reservation not yet committed
};

// count elements usable, margin - 1 elements of wrap margin (0 for margin 0).
// Null when count < margin or memory is short.
RingBuffer* create_ring_buffer(uint32_t count, uint32_t margin, uint32_t element_size);
void free_ring_buffer(RingBuffer* ring);  // null is accepted

uint32_t ring_fill(const RingBuffer* ring);        // elements available to read
uint32_t ring_free_space(const RingBuffer* ring);  // elements that can be written

// n contiguous readable elements, or null (nothing changes except that a
// short tail before the end may be moved into the margin).
uint8_t* ring_read_ptr(RingBuffer* ring, uint32_t n);
// Moves the read index on by at most n elements (never past what was
// written); returns the elements consumed.
uint32_t ring_consume(RingBuffer* ring, uint32_t n);

// Copies up to n elements from source; returns how many were copied.
uint32_t ring_write(RingBuffer* ring, const uint8_t* source, uint32_t n);
// Room for n contiguous elements, or null. The room stays reserved until the
// next ring_commit.
uint8_t* ring_write_ptr(RingBuffer* ring, uint32_t n);
// Makes the first n elements of the last reservation readable. A commit
// larger than the reservation is cut to it (a commit without one does
// nothing), so the indices can never leave the array. Returns the elements
// committed.
uint32_t ring_commit(RingBuffer* ring, uint32_t n);

}  // namespace kiv

#endif
