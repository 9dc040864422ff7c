/*
 * Joins a writing and a reading bufstream over one ring buffer, so that what one side writes the
 * other can read without a file between them. Both records are members of one PipePair, and their
 * state points back to it, which is how each entry finds the ring. The reader turns the entries
 * round: space_left tells how much is there to read, get_write_ptr gives the place to read from,
 * and commit consumes. The pair is released as a whole by close_pipe_bufstream, after which
 * neither side may be used.
 */
#include "pipe_bufstream.h"

#include <stdlib.h>
#include <string.h>

namespace kiv {

namespace {

RingBuffer* ring_of(bufstream_t* bs) { return static_cast<PipePair*>(bs->state)->ring; }

// Writer side.
uint32_t w_space_left(bufstream_t* bs) { return ring_free_space(ring_of(bs)); }
uint8_t* w_get_write_ptr(bufstream_t* bs, uint32_t n) { return ring_write_ptr(ring_of(bs), n); }
uint32_t w_commit(bufstream_t* bs, uint32_t n) { return ring_commit(ring_of(bs), n); }
uint32_t w_write_bytes(bufstream_t* bs, const uint8_t* p, uint32_t n) { return p ? ring_write(ring_of(bs), p, n) : 0; }
int32_t w_aux_info(bufstream_t* bs, uint32_t position, uint32_t id, void* info, uint32_t size) {
  bufstream_t* reader = &static_cast<PipePair*>(bs->state)->reader;
  // Side information bypasses the ring, so it reaches the reader during this call, even while
  // earlier data is still waiting to be read. The reader's answer is dropped.
  if (reader->aux_info) reader->aux_info(reader, position, id, info, size);
  return 0;
}

// Reader side.
uint32_t r_space_left(bufstream_t* bs) { return ring_fill(ring_of(bs)); }
uint8_t* r_get_write_ptr(bufstream_t* bs, uint32_t n) { return ring_read_ptr(ring_of(bs), n); }
uint32_t r_commit(bufstream_t* bs, uint32_t n) { return ring_consume(ring_of(bs), n); }
// The reader's write_bytes reads: its pointer argument is the destination.
uint32_t r_write_bytes(bufstream_t* bs, const uint8_t* p, uint32_t n) {
  RingBuffer* r = ring_of(bs);
  uint8_t* from = ring_read_ptr(r, n);
  // All or nothing: without a pointer for the full n bytes, nothing is copied or consumed.
  if (!from || !p) return 0;
  if (n) memcpy(const_cast<uint8_t*>(p), from, n);
  ring_consume(r, n);
  return n;
}
int32_t r_aux_info(bufstream_t*, uint32_t, uint32_t, void*, uint32_t) { return 0; }

// Both sides.
uint32_t block_size(bufstream_t* bs) { return ring_of(bs)->margin; }
uint32_t next_file(bufstream_t*) { return 0; }
void close_nothing(bufstream_t*, int32_t) {}
// The record is part of the pair's own allocation and cannot be freed by itself.
void destroy_nothing(bufstream_t*) {}

void fill_common(bufstream_t* bs, PipePair* pair) {
  bs->block_size = block_size;
  bs->next_file = next_file;
  bs->close = close_nothing;
  bs->destroy = destroy_nothing;
  bs->state = pair;
}

}  // namespace

PipePair* open_pipe_bufstream(uint32_t size, uint32_t margin) {
  PipePair* pair = static_cast<PipePair*>(calloc(1, sizeof(PipePair)));
  if (!pair) return nullptr;
  pair->ring = create_ring_buffer(size, margin, 1);
  if (!pair->ring) {
    free(pair);
    return nullptr;
  }
  bufstream_t* w = &pair->writer;
  w->space_left = w_space_left;
  w->get_write_ptr = w_get_write_ptr;
  w->commit = w_commit;
  w->write_bytes = w_write_bytes;
  w->aux_info = w_aux_info;
  fill_common(w, pair);
  // The reader's flags stay 0 from calloc.
  w->flags = 1;

  bufstream_t* r = &pair->reader;
  r->space_left = r_space_left;
  r->get_write_ptr = r_get_write_ptr;
  r->commit = r_commit;
  r->write_bytes = r_write_bytes;
  r->aux_info = r_aux_info;
  fill_common(r, pair);
  return pair;
}

void close_pipe_bufstream(PipePair* pair) {
  if (!pair) return;
  // The ring goes first, as its only pointer here is stored in the pair.
  free_ring_buffer(pair->ring);
  free(pair);
}

}  // namespace kiv
