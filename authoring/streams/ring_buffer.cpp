/*
 * Runs the FIFO by index arithmetic on read, write and end, and moves elements only when a request
 * has to span the wrap. A writer either copies with RingCopyIn, or asks for room with
 * RingWriteRequest, fills it and calls RingWriteCommit, which relies on the reserved and requested
 * fields the request left behind. A reader gets a contiguous view from RingReadRequest and
 * releases elements with RingConsume. Both sides work on the same fields without a lock, so their
 * calls must not overlap.
 */
#include "ring_buffer.h"

#include <stdlib.h>
#include <string.h>

namespace dw {

static uint8_t* At(const RingBuffer* rb, uint32_t index) {
  return rb->buffer + (size_t)index * rb->element_size;
}

static void Move(RingBuffer* rb, uint32_t to, uint32_t from, uint32_t count) {
  if (count) memmove(At(rb, to), At(rb, from), (size_t)count * rb->element_size);
}

RingBuffer* RingCreate(uint32_t capacity, uint32_t chunk, uint32_t element_size) {
  if (capacity < chunk || element_size == 0) return nullptr;
  uint32_t margin = chunk ? chunk - 1 : 0;
  // Computed in 64 bits so that the size limit below sees the true product. Capacity 8 with chunk
  // 4 gives margin 3 and room for 11 elements; read and write start at 3 and end is 11.
  uint64_t bytes = (uint64_t)element_size * ((uint64_t)capacity + margin);
  if (bytes == 0 || bytes > 0x7fffffffu) return nullptr;
  RingBuffer* rb = (RingBuffer*)calloc(1, sizeof(RingBuffer));
  if (!rb) return nullptr;
  rb->buffer = (uint8_t*)malloc((size_t)bytes);
  if (!rb->buffer) {
    free(rb);
    return nullptr;
  }
  rb->allocated = (uint32_t)bytes;
  rb->element_size = element_size;
  rb->margin = margin;
  rb->read = rb->write = margin;
  rb->end = margin + capacity;
  return rb;
}

void RingFree(RingBuffer* rb) {
  if (!rb) return;
  free(rb->buffer);
  free(rb);
}

uint32_t RingFreeCount(const RingBuffer* rb) {
  const uint32_t M = rb->margin, R = rb->read, W = rb->write, E = rb->end;
  if (W < R) return R - W - 1;
  uint32_t room = E - W;
  if (R > M) room += R - M - 1;
  return room;
}

uint32_t RingUnread(const RingBuffer* rb) {
  const uint32_t M = rb->margin, R = rb->read, W = rb->write, E = rb->end;
  return W < R ? (E - R) + (W - M) : W - R;
}

uint8_t* RingWriteRequest(RingBuffer* rb, uint32_t n) {
  const uint32_t M = rb->margin, W = rb->write, E = rb->end;
  uint32_t start;
  if (W < rb->read || E - W >= n) {
    if (W < rb->read && RingFreeCount(rb) < n) goto refuse;
    start = W;
  } else {
    uint32_t tail = E - W;
    if (RingFreeCount(rb) < n || tail >= M) goto refuse;
    // With margin 3, end 11, read 8 and write 10, a request for 3 has a tail of 1 and starts at
    // index 2. One element then lies in the margin and two at the ring start.
    start = M - tail;
  }
  rb->reserved = start;
  rb->requested = n;
  return At(rb, start);
refuse:
  rb->reserved = 0;
  rb->requested = 0;
  return nullptr;
}

uint32_t RingWriteCommit(RingBuffer* rb, uint32_t n) {
  // Only what the last successful request handed out can be committed.
  if (n > rb->requested) n = rb->requested;
  if (n == 0) return 0;
  const uint32_t M = rb->margin, res = rb->reserved;
  if (res == rb->write) {
    rb->write += n;
  } else if (res + n < M) {
    Move(rb, rb->write, res, n);
    rb->write += n;
  } else {
    // Only the part in the margin has to move to the old tail; the rest was written where it
    // belongs.
    Move(rb, rb->write, res, M - res);
    rb->write = res + n;
  }
  rb->requested = 0;
  return n;
}

uint32_t RingCopyIn(RingBuffer* rb, const uint8_t* src, uint32_t n) {
  const uint32_t M = rb->margin, W = rb->write, E = rb->end;
  const size_t es = rb->element_size;
  uint32_t k = RingFreeCount(rb);
  if (k > n) k = n;
  if (W < rb->read) {
    memcpy(At(rb, W), src, k * es);
    rb->write += k;
    return k;
  }
  uint32_t tail = E - W;
  if (k <= tail) {
    memcpy(At(rb, W), src, k * es);
    rb->write += k;
  } else {
    memcpy(At(rb, W), src, tail * es);
    memcpy(At(rb, M), src + tail * es, (k - tail) * es);
    rb->write = M + k - tail;
  }
  return k;
}

uint8_t* RingReadRequest(RingBuffer* rb, uint32_t n) {
  const uint32_t M = rb->margin, E = rb->end;
  if (rb->write < rb->read) {
    uint32_t tail = E - rb->read;
    if (n <= tail) return At(rb, rb->read);
    if (tail > M) return nullptr;
    Move(rb, M - tail, rb->read, tail);
    // This shift stays even when the check below refuses the request; the unread count is the same
    // before and after it.
    rb->read = M - tail;
  }
  if (rb->write >= rb->read + n) return At(rb, rb->read);
  return nullptr;
}

uint32_t RingConsume(RingBuffer* rb, uint32_t n) {
  const uint32_t M = rb->margin, E = rb->end;
  uint32_t unread = RingUnread(rb);
  if (n > unread) n = unread;
  if (rb->write < rb->read) {
    uint32_t tail = E - rb->read;
    if (n > tail)
      rb->read = M + n - tail;
    else
      rb->read += n;
  } else {
    rb->read += n;
  }
  return n;
}

}  // namespace dw
