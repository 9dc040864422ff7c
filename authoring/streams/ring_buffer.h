// RingBuffer: the storage behind a FIFO. Elements [margin, end) form the ring;
// the margin [0, margin) in front of it only serves to make a request that
// wraps contiguous (a read moves the unread tail in front of the ring start;
// a write hands out room that begins in the margin and moves it to the tail
// on commit). Requests of up to `margin` elements are always contiguous.
//
// Unread elements: [read, write) when write >= read, else [read, end) then
// [margin, write). The writer never lets write reach read from behind after
// wrapping, since equal indexes mean "empty": whenever read > margin or
// write < read, one element of the free room is held back.
#ifndef KIV_AUTHORING_RING_BUFFER_H
#define KIV_AUTHORING_RING_BUFFER_H

#include <stdint.h>

namespace dw {

struct RingBuffer {
  uint8_t* buffer;
  uint32_t allocated;     // bytes of storage
  uint32_t element_size;  // bytes per element
  uint32_t margin;        // M
  uint32_t read;          // R
  uint32_t write;         // W
  uint32_t end;           // E = M + capacity
  uint32_t reserved;      // start of the pending write request; 0 after a failed one
  uint32_t requested;     // elements of the pending write request (0: none pending)
};

// capacity elements of element_size bytes with margin chunk - 1 (0 for chunk
// 0). Null when capacity < chunk or memory is short.
RingBuffer* RingCreate(uint32_t capacity, uint32_t chunk, uint32_t element_size);
void RingFree(RingBuffer* rb);

uint32_t RingFreeCount(const RingBuffer* rb);  // free elements the writer may take
uint32_t RingUnread(const RingBuffer* rb);

// Writer side.
uint8_t* RingWriteRequest(RingBuffer* rb, uint32_t n);  // null: not room
uint32_t RingWriteCommit(RingBuffer* rb, uint32_t n);   // at most the requested count
uint32_t RingCopyIn(RingBuffer* rb, const uint8_t* src, uint32_t n);  // elements copied
// Reader side.
uint8_t* RingReadRequest(RingBuffer* rb, uint32_t n);   // null: too few unread
uint32_t RingConsume(RingBuffer* rb, uint32_t n);       // elements consumed

}  // namespace dw

#endif
