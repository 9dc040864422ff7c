// Video build of the deliver bufstream: bytes pass on when the buffer is full,
// and with the per-frame option at every end-of-frame mark.
#include <cstdlib>
#include <cstring>

#include "deliver_bufstream.h"
#include "deliver_bufstream_common.h"

namespace {

struct VideoState {
  DeliverFunction deliver;
  void* context;
  uint8_t* buffer;
  uint32_t size;
  uint32_t used;
  uint32_t passed;  // bytes at the start of the buffer already passed on
  uint64_t count;   // committed bytes
  bool per_frame;
  bool frame_passed;
};

VideoState* St(bufstream_t* bs) { return static_cast<VideoState*>(bs->state); }

bool PassOn(VideoState* s, uint32_t from, uint32_t to) {
  return s->deliver(s->context, s->buffer + from, to - from, -1) == 0;
}

uint32_t SpaceLeft(bufstream_t* bs) { return St(bs)->size - St(bs)->used; }

uint8_t* GetWritePtr(bufstream_t* bs, uint32_t n) {
  VideoState* s = St(bs);
  if (n > s->size) return nullptr;
  if (s->used + n <= s->size) return s->buffer + s->used;
  if (s->used != s->passed && !PassOn(s, s->passed, s->used)) return nullptr;
  s->used = s->passed = 0;
  return s->buffer;
}

uint32_t Commit(bufstream_t* bs, uint32_t n) {
  VideoState* s = St(bs);
  s->used += n;
  s->count += n;
  if (s->frame_passed) {
    if (s->passed != 0 && s->used != s->passed) {
      std::memmove(s->buffer, s->buffer + s->passed, s->used - s->passed);
      s->used -= s->passed;
      s->passed = 0;
    }
    s->frame_passed = false;
  }
  return n;
}

uint32_t WriteBytes(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  VideoState* s = St(bs);
  if (n <= s->size) {
    uint8_t* p = GetWritePtr(bs, n);
    if (!p) return 0;
    std::memcpy(p, src, n);
    s->used += n;
    return n;
  }
  // A request of the whole buffer passes on whatever is pending and empties it.
  if (!GetWritePtr(bs, s->size)) return 0;
  for (uint32_t done = 0; done < n;) {
    uint32_t piece = n - done < s->size ? n - done : s->size;
    if (s->deliver(s->context, src + done, piece, -1) != 0) return 0;
    done += piece;
  }
  return n;
}

uint32_t BlockSize(bufstream_t* bs) { return St(bs)->size / 4; }

int32_t AuxInfo(bufstream_t* bs, uint32_t, uint32_t id, void*, uint32_t) {
  VideoState* s = St(bs);
  if (id != AUX_END_OF_FRAME || !s->per_frame) return 0;
  if (!PassOn(s, s->passed, s->used)) return -1;
  s->frame_passed = true;
  s->passed = s->used;
  return 0;
}

void Close(bufstream_t* bs, int32_t) {
  VideoState* s = St(bs);
  if (!s) return;
  PassOn(s, s->passed, s->used);
  std::free(s->buffer);
  std::free(s);
  bs->state = nullptr;
}

void Destroy(bufstream_t* bs) {
  if (bs->state) Close(bs, 0);
  std::free(bs);
}

}  // namespace

extern "C" bufstream_t* open_deliver_bufstream_video(DeliverFunction deliver, void* context, uint32_t size,
                                                     uint32_t options, DeliverErrorPrint error_print) {
  VideoState* s = nullptr;
  bufstream_t* bs = kiv_deliver::OpenDeliver(deliver, context, size, error_print, &s);
  if (!bs) return nullptr;
  s->per_frame = (options & DELIVER_PER_FRAME) != 0;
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
