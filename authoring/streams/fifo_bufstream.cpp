/*
 * Binds one ring buffer to two callback tables embedded in a Fifo, whose state pointers both lead
 * back to that Fifo. The writing side fills the ring by pointer and commit or by copying, and the
 * reading side drains it in the same two ways. Side information does not enter the ring: it is
 * handed to the reading side during the producer's call, so it can arrive ahead of bytes still
 * unread.
 */
#include "fifo_bufstream.h"

#include <stdlib.h>
#include <string.h>

namespace dw {

using kiv::create_ring_buffer;
using kiv::free_ring_buffer;
using kiv::RingBuffer;

static RingBuffer* RingOf(bufstream_t* bs) { return static_cast<Fifo*>(bs->state)->ring; }

static uint32_t AFree(bufstream_t* bs) { return ring_free_space(RingOf(bs)); }
static uint8_t* AGet(bufstream_t* bs, uint32_t n) { return ring_write_ptr(RingOf(bs), n); }
static uint32_t ACommit(bufstream_t* bs, uint32_t n) { return ring_commit(RingOf(bs), n); }
static uint32_t ACopy(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  if (!src) return 0;
  return ring_write(RingOf(bs), src, n);
}
static uint32_t BlockSize(bufstream_t* bs) { return RingOf(bs)->margin; }
static int32_t AAux(bufstream_t* bs, uint32_t offset, uint32_t id, void* ptr, uint32_t size) {
  // The entry is looked up on each call, so a handler installed after opening takes effect at
  // once; it receives the reading stream, and its result is dropped.
  bufstream_t* b = &static_cast<Fifo*>(bs->state)->read_side;
  if (b->aux_info) b->aux_info(b, offset, id, ptr, size);
  return 0;
}
static void NoClose(bufstream_t*, int32_t) {}

static uint32_t BUnread(bufstream_t* bs) { return ring_fill(RingOf(bs)); }
static uint8_t* BGet(bufstream_t* bs, uint32_t n) { return ring_read_ptr(RingOf(bs), n); }
static uint32_t BCommit(bufstream_t* bs, uint32_t n) { return ring_consume(RingOf(bs), n); }
static uint32_t BCopy(bufstream_t* bs, const uint8_t* dst, uint32_t n) {
  // The shared record types the copy buffer as const: on a reading stream it
  // is the destination.
  RingBuffer* rb = RingOf(bs);
  // A null destination leaves by the same exit as too few bytes, with nothing consumed.
  const uint8_t* p = dst ? ring_read_ptr(rb, n) : nullptr;
  if (!p) return 0;
  memcpy(const_cast<uint8_t*>(dst), p, (size_t)n * rb->element_size);
  return ring_consume(rb, n);
}
static int32_t BAux(bufstream_t*, uint32_t, uint32_t, void*, uint32_t) { return 0; }

Fifo* open_pipe_bufstream(uint32_t capacity, uint32_t chunk) {
  // Zeroed memory leaves the entries not assigned below null.
  Fifo* f = (Fifo*)calloc(1, sizeof(Fifo));
  if (!f) return nullptr;
  f->ring = create_ring_buffer(capacity, chunk, 1);
  if (!f->ring) {
    free(f);
    return nullptr;
  }
  bufstream_t& a = f->write_side;
  a.space_left = AFree;
  a.get_write_ptr = AGet;
  a.commit = ACommit;
  a.write_bytes = ACopy;
  a.block_size = BlockSize;
  a.aux_info = AAux;
  a.close = NoClose;
  a.flags = 1;
  a.state = f;
  bufstream_t& b = f->read_side;
  b.space_left = BUnread;
  b.get_write_ptr = BGet;
  b.commit = BCommit;
  b.write_bytes = BCopy;
  b.block_size = BlockSize;
  b.aux_info = BAux;
  b.close = NoClose;
  b.state = f;
  return f;
}

void close_pipe_bufstream(Fifo* fifo) {
  if (!fifo) return;
  // The ring goes first because its only pointer here lives in the Fifo; pointers to either side
  // die with it.
  free_ring_buffer(fifo->ring);
  free(fifo);
}

}  // namespace dw
