#include "ring_buffer.h"

#include <stdlib.h>
#include <string.h>

namespace kiv {

namespace {

uint8_t* At(const RingBuffer* r, uint32_t index) { return r->data + size_t{index} * r->element_size; }

void MoveElements(RingBuffer* r, uint32_t to, uint32_t from, uint32_t n) {
  if (n) memmove(At(r, to), At(r, from), size_t{n} * r->element_size);
}

// Room at the ring start that the writer may use after wrapping: everything
// in front of the read index but the element just before it, so that write
// never catches up with read from behind (equal indices mean empty).
uint32_t RoomAfterWrap(const RingBuffer* r) { return r->read > r->margin ? r->read - r->margin - 1 : 0; }

}  // namespace

RingBuffer* create_ring_buffer(uint32_t count, uint32_t margin, uint32_t element_size) {
  if (count < margin || element_size == 0) return nullptr;
  const uint32_t m = margin ? margin - 1 : 0;
  const uint64_t bytes = (uint64_t{count} + m) * element_size;
  if (bytes > UINT32_MAX || uint64_t{count} + m > UINT32_MAX) return nullptr;
  RingBuffer* r = static_cast<RingBuffer*>(calloc(1, sizeof(RingBuffer)));
  if (!r) return nullptr;
  r->data = static_cast<uint8_t*>(malloc(bytes ? size_t(bytes) : 1));
  if (!r->data) {
    free(r);
    return nullptr;
  }
  r->bytes = uint32_t(bytes);
  r->element_size = element_size;
  r->margin = m;
  r->read = r->write = m;
  r->end = count + m;
  return r;
}

void free_ring_buffer(RingBuffer* ring) {
  if (!ring) return;
  free(ring->data);
  free(ring);
}

uint32_t ring_fill(const RingBuffer* r) {
  if (r->write >= r->read) return r->write - r->read;
  return (r->end - r->read) + (r->write - r->margin);
}

uint32_t ring_free_space(const RingBuffer* r) {
  if (r->write < r->read) return r->read - r->write - 1;
  return (r->end - r->write) + RoomAfterWrap(r);
}

uint8_t* ring_read_ptr(RingBuffer* r, uint32_t n) {
  if (r->write < r->read) {
    const uint32_t tail = r->end - r->read;
    if (n <= tail) return At(r, r->read);
    if (tail > r->margin) return nullptr;
    // Move the short tail in front of the ring start; the block then runs on
    // without a wrap.
    MoveElements(r, r->margin - tail, r->read, tail);
    r->read = r->margin - tail;
  }
  if (r->write - r->read >= n) return At(r, r->read);
  return nullptr;
}

uint32_t ring_consume(RingBuffer* r, uint32_t n) {
  const uint32_t fill = ring_fill(r);
  const uint32_t k = n < fill ? n : fill;
  if (r->write >= r->read) {
    r->read += k;
    return k;
  }
  const uint32_t tail = r->end - r->read;
  r->read = k <= tail ? r->read + k : r->margin + (k - tail);
  return k;
}

uint32_t ring_write(RingBuffer* r, const uint8_t* source, uint32_t n) {
  const size_t es = r->element_size;
  if (r->write < r->read) {
    const uint32_t room = r->read - r->write - 1;
    const uint32_t k = n < room ? n : room;
    if (k) memcpy(At(r, r->write), source, k * es);
    r->write += k;
    return k;
  }
  const uint32_t tail = r->end - r->write;
  const uint32_t room = tail + RoomAfterWrap(r);
  const uint32_t k = n < room ? n : room;
  if (k <= tail) {
    if (k) memcpy(At(r, r->write), source, k * es);
    r->write += k;
  } else {
    if (tail) memcpy(At(r, r->write), source, tail * es);
    memcpy(At(r, r->margin), source + tail * es, (k - tail) * es);
    r->write = r->margin + (k - tail);
  }
  return k;
}

uint8_t* ring_write_ptr(RingBuffer* r, uint32_t n) {
  r->reserved = 0;
  r->reserved_count = 0;
  if (r->write < r->read) {
    if (r->read - r->write - 1 < n) return nullptr;
    r->reserved = r->write;
  } else {
    const uint32_t tail = r->end - r->write;
    if (tail >= n) {
      r->reserved = r->write;
    } else if (uint64_t{tail} + RoomAfterWrap(r) >= n && r->margin > tail) {
      // The block starts inside the margin and runs on at the ring start; the
      // commit moves its front part to the end of the array.
      r->reserved = r->margin - tail;
    } else {
      return nullptr;
    }
  }
  r->reserved_count = n;
  return At(r, r->reserved);
}

uint32_t ring_commit(RingBuffer* r, uint32_t n) {
  if (n > r->reserved_count) n = r->reserved_count;
  r->reserved_count = 0;
  if (n == 0) return 0;
  if (r->reserved == r->write) {
    r->write += n;
  } else if (r->reserved + n < r->margin) {
    MoveElements(r, r->write, r->reserved, n);
    r->write += n;
  } else {
    MoveElements(r, r->write, r->reserved, r->margin - r->reserved);
    r->write = r->reserved + n;
  }
  return n;
}

}  // namespace kiv
