// A pipe pair: two bufstream records over one byte ring. A producing library
// writes into the writer record; the multiplexer reads from the reader record,
// whose entries read instead of write:
//   space_left     bytes readable
//   get_write_ptr  a place where n bytes can be read (null: fewer are there)
//   commit         consumes n bytes
//   write_bytes    copies n bytes out to the pointer given and consumes them
//                  (0 when fewer than n are there)
// Both records have block size m (margin - 1): blocks up to m bytes are always
// contiguous when there is room or data enough. Neither side waits: a request
// the ring cannot serve gives null or a short count.
//
// The writer's aux_info hands every call on to whatever function the reader
// record's aux_info entry holds (a consumer may install its own) and returns
// 0. close and destroy of both records do nothing: the pair is ended only with
// close_pipe_bufstream.
#ifndef KIV_ENGINE_MEDIA_STREAMS_PIPE_BUFSTREAM_H
#define KIV_ENGINE_MEDIA_STREAMS_PIPE_BUFSTREAM_H

#include <stdint.h>

#include "bufstream.h"
#include "ring_buffer.h"

namespace kiv {

struct PipePair {
  bufstream_t writer;  // first member: a PipePair* is also the writer record
  bufstream_t reader;  // directly behind the writer
  RingBuffer* ring;
};

// size bytes of ring, margin as for create_ring_buffer. Null when memory is
// short or size < margin.
PipePair* open_pipe_bufstream(uint32_t size, uint32_t margin);
void close_pipe_bufstream(PipePair* pair);  // null is accepted

}  // namespace kiv

#endif
