// Audio build of the deliver bufstream: whole buffers pass on, each stamped
// with the presentation time of its first byte.
#include <cstdlib>
#include <cstring>

#include "deliver_bufstream.h"
#include "deliver_bufstream_common.h"

namespace {

struct AudioState {
  DeliverFunction deliver;
  void* context;
  uint8_t* buffer;
  uint32_t size;
  uint32_t used;
  uint64_t count;
  int64_t current_stamp;  // stamp of the buffer's first byte
  int64_t pending_stamp;  // stamp from the last AUX_TIMESTAMP
  int64_t stream_start;
};

AudioState* St(bufstream_t* bs) { return static_cast<AudioState*>(bs->state); }

uint32_t SpaceLeft(bufstream_t* bs) { return St(bs)->size - St(bs)->used; }

uint8_t* GetWritePtr(bufstream_t* bs, uint32_t n) {
  AudioState* s = St(bs);
  if (n > s->size) return nullptr;
  if (s->used + n <= s->size) return s->buffer + s->used;
  if (s->used != 0) {
    if (s->deliver(s->context, s->buffer, s->used, s->current_stamp) != 0) return nullptr;
    s->current_stamp = s->pending_stamp;
  }
  s->used = 0;
  return s->buffer;
}

uint32_t Commit(bufstream_t* bs, uint32_t n) {
  AudioState* s = St(bs);
  s->used += n;
  s->count += n;
  return n;
}

uint32_t WriteBytes(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  AudioState* s = St(bs);
  if (n <= s->size) {
    uint8_t* p = GetWritePtr(bs, n);
    if (!p) return 0;
    std::memcpy(p, src, n);
    s->used += n;
    return n;
  }
  if (!GetWritePtr(bs, s->size)) return 0;
  for (uint32_t done = 0; done < n;) {
    uint32_t piece = n - done < s->size ? n - done : s->size;
    if (s->deliver(s->context, src + done, piece, done == 0 ? s->current_stamp : -1) != 0) return 0;
    done += piece;
  }
  s->current_stamp = s->pending_stamp;
  return n;
}

uint32_t BlockSize(bufstream_t* bs) { return St(bs)->size / 4; }

int32_t AuxInfo(bufstream_t* bs, uint32_t, uint32_t id, void* info, uint32_t info_size) {
  AudioState* s = St(bs);
  if (id != AUX_TIMESTAMP || !info || info_size < 16) return 0;
  int64_t ticks;
  std::memcpy(&ticks, static_cast<const uint8_t*>(info) + 8, sizeof ticks);
  int64_t stamp = deliver_stamp_from_ticks(ticks, s->stream_start);
  s->pending_stamp = stamp;
  if (s->used == 0) s->current_stamp = stamp;
  return 0;
}

void Close(bufstream_t* bs, int32_t) {
  AudioState* s = St(bs);
  if (!s) return;
  s->deliver(s->context, s->buffer, s->used, s->current_stamp);
  std::free(s->buffer);
  std::free(s);
  bs->state = nullptr;
}

void Destroy(bufstream_t* bs) {
  if (bs->state) Close(bs, 0);
  std::free(bs);
}

}  // namespace

extern "C" int64_t deliver_stamp_from_ticks(int64_t ticks, int64_t stream_start) {
  return (ticks * 10000 + 13500) / 27000 + stream_start;
}

extern "C" bufstream_t* open_deliver_bufstream_audio(DeliverFunction deliver, void* context, uint32_t size,
                                                     DeliverErrorPrint error_print, int64_t stream_start) {
  AudioState* s = nullptr;
  bufstream_t* bs = kiv_deliver::OpenDeliver(deliver, context, size, error_print, &s);
  if (!bs) return nullptr;
  s->stream_start = stream_start;
  bs->space_left = SpaceLeft;
  bs->get_write_ptr = GetWritePtr;
  bs->commit = Commit;
  bs->write_bytes = WriteBytes;
  bs->block_size = BlockSize;
  bs->aux_info = AuxInfo;
  bs->close = Close;
  bs->destroy = Destroy;
  return bs;
}
