// Pass-through writer that copies the multiplexer's access-point records into
// an index side file.
#include <stdlib.h>
#include <string.h>

#include "file_bufstream.h"

namespace dw {

// Forwards the stream calls to a target writer while copying 16-byte index records to a second
// stream. XAux does the extra work: it picks the records out of the auxiliary calls, remembers the
// latest one's first word and the number seen, and answers queries about both. The wrapper borrows
// both streams and frees only its own state, so their owner must keep them alive while it is in
// use and close them separately.
struct IndexWrapper {
  bufstream_t* target;
  bufstream_t* index;
  uint32_t last_first_word;
  uint32_t record_count;
};

static IndexWrapper* St(bufstream_t* bs) { return static_cast<IndexWrapper*>(bs->state); }

static uint32_t XSpace(bufstream_t* bs) {
  bufstream_t* t = St(bs)->target;
  // Without a target the forwarders return all ones, or null from XGet, instead of failing; one
  // can be attached later.
  return t ? t->space_left(t) : (uint32_t)-1;
}
static uint8_t* XGet(bufstream_t* bs, uint32_t n) {
  bufstream_t* t = St(bs)->target;
  return t ? t->get_write_ptr(t, n) : nullptr;
}
static uint32_t XCommit(bufstream_t* bs, uint32_t n) {
  bufstream_t* t = St(bs)->target;
  return t ? t->commit(t, n) : (uint32_t)-1;
}
static uint32_t XCopy(bufstream_t* bs, const uint8_t* src, uint32_t n) {
  bufstream_t* t = St(bs)->target;
  return t ? t->write_bytes(t, src, n) : (uint32_t)-1;
}
static uint32_t XBlock(bufstream_t* bs) {
  bufstream_t* t = St(bs)->target;
  return t ? t->block_size(t) : (uint32_t)-1;
}
static uint32_t XNext(bufstream_t* bs) {
  bufstream_t* t = St(bs)->target;
  return t && t->next_file ? t->next_file(t) : (uint32_t)-1;
}

static int32_t XAux(bufstream_t* bs, uint32_t offset, uint32_t id, void* ptr, uint32_t size) {
  IndexWrapper* w = St(bs);
  if (id == AUX_INDEX_RECORD && ptr && size == 16) {
    // The record is counted and remembered even without an index stream, so the queries below
    // still work.
    if (w->index) w->index->write_bytes(w->index, (const uint8_t*)ptr, 16);
    memcpy(&w->last_first_word, ptr, 4);
    w->record_count++;
  } else if (id == AUX_LAST_RECORD && ptr && size == 4) {
    memcpy(ptr, &w->last_first_word, 4);
  } else if (id == AUX_RECORD_COUNT) {
    if (ptr && size == 4) memcpy(ptr, &w->record_count, 4);
    // The count is answered here and not forwarded; records and last-record queries go on to the
    // target as well.
    return 0;
  }
  if (w->target) w->target->aux_info(w->target, offset, id, ptr, size);
  return 0;
}

static void XClose(bufstream_t* bs, int32_t) {
  free(bs->state);
  bs->state = nullptr;
}
// A record the caller provided is not ours to free.
static void XDestroyInPlace(bufstream_t* bs) {
  // Used when the caller supplied the bufstream_t; XDestroy is the variant for a heap-allocated
  // one.
  if (bs->state) XClose(bs, 0);
}
static void XDestroy(bufstream_t* bs) {
  if (bs->state) XClose(bs, 0);
  free(bs);
}

int open_bufstream_write_with_index(bufstream_t* record, bufstream_t* target, bufstream_t* index,
                                    res_printf_t reporter) {
  // The state is allocated before the record is touched, so a failure leaves the caller's record
  // unchanged.
  if (!record) return -1;
  IndexWrapper* w = (IndexWrapper*)calloc(1, sizeof(IndexWrapper));
  if (!w) {
    if (reporter) reporter("Unable to allocate memory for open_bufstream_write_with_index.");
    return -1;
  }
  w->target = target;
  w->index = index;
  memset(record, 0, sizeof *record);
  record->space_left = XSpace;
  record->get_write_ptr = XGet;
  record->commit = XCommit;
  record->write_bytes = XCopy;
  record->block_size = XBlock;
  record->aux_info = XAux;
  record->next_file = XNext;
  record->close = XClose;
  record->destroy = XDestroyInPlace;
  record->state = w;
  return 0;
}

bufstream_t* new_bufstream_write_with_index(bufstream_t* target, bufstream_t* index, res_printf_t reporter) {
  bufstream_t* bs = (bufstream_t*)calloc(1, sizeof(bufstream_t));
  if (!bs) {
    if (reporter) reporter("Unable to allocate memory for open_bufstream_write_with_index.");
    return nullptr;
  }
  if (open_bufstream_write_with_index(bs, target, index, reporter) != 0) {
    free(bs);
    return nullptr;
  }
  // Replaces the in-place destroy set by the call above, because this bufstream_t came from calloc
  // and must be freed too.
  bs->destroy = XDestroy;
  return bs;
}

void set_bufstream_index_target(bufstream_t* wrapper, bufstream_t* target) {
  // The close pointer proves that state is an IndexWrapper before the cast; other streams and
  // closed wrappers are left alone. The previous target is not closed.
  if (wrapper && wrapper->close == XClose && wrapper->state) St(wrapper)->target = target;
}

}  // namespace dw
