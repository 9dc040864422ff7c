/*
 * Wires bufstream_t callback tables to in-memory vectors. What the pipe's writing side appends to
 * one vector, its reading side consumes through an advancing offset; consumed bytes are not
 * erased. The sink stores output bytes and side-information calls for later inspection. Each
 * callback finds its object through the stream's state pointer, so a copied object's streams would
 * still act on the original.
 */
#include "test_streams.h"

#include <string.h>

namespace kiv::test {

TestPipe::TestPipe() {
  a_.state = b_.state = this;
  a_.write_bytes = [](bufstream_t* bs, const uint8_t* src, uint32_t n) -> uint32_t {
    auto* p = Self(bs);
    p->data_.insert(p->data_.end(), src, src + n);
    return n;
  };
  a_.aux_info = [](bufstream_t* bs, uint32_t pos, uint32_t id, void* info, uint32_t size) -> int32_t {
    auto* p = Self(bs);
    // Looked up at call time, so a handler put into the reader's entry after construction still
    // gets the call.
    if (p->b_.aux_info) p->b_.aux_info(&p->b_, pos, id, info, size);
    return 0;
  };
  a_.space_left = [](bufstream_t*) -> uint32_t { return 1u << 20; };
  a_.get_write_ptr = [](bufstream_t* bs, uint32_t n) -> uint8_t* {
    auto* p = Self(bs);
    p->staging_.resize(n);
    return p->staging_.data();
  };
  a_.commit = [](bufstream_t* bs, uint32_t n) -> uint32_t {
    auto* p = Self(bs);
    // n must not exceed the size last asked of get_write_ptr, which sized the staging buffer.
    p->data_.insert(p->data_.end(), p->staging_.begin(), p->staging_.begin() + n);
    return n;
  };
  a_.block_size = b_.block_size = [](bufstream_t*) -> uint32_t { return 4096; };
  b_.space_left = [](bufstream_t* bs) -> uint32_t { return uint32_t(Self(bs)->unread()); };
  // On the reading side this call fills the caller's buffer, hence the const_cast. It is all or
  // nothing: asking for 16 bytes with 10 unread returns 0 and consumes none.
  b_.write_bytes = [](bufstream_t* bs, const uint8_t* dst, uint32_t n) -> uint32_t {
    auto* p = Self(bs);
    if (p->unread() < n) return 0;
    memcpy(const_cast<uint8_t*>(dst), p->data_.data() + p->read_, n);
    p->read_ += n;
    return n;
  };
  b_.get_write_ptr = [](bufstream_t* bs, uint32_t n) -> uint8_t* {
    auto* p = Self(bs);
    // Peeks without consuming; commit advances. A later write may reallocate data_ and invalidate
    // the pointer.
    return p->unread() >= n ? p->data_.data() + p->read_ : nullptr;
  };
  b_.commit = [](bufstream_t* bs, uint32_t n) -> uint32_t {
    auto* p = Self(bs);
    // Clamped, unlike write_bytes: committing 16 with 10 unread consumes and returns 10.
    if (n > p->unread()) n = uint32_t(p->unread());
    p->read_ += n;
    return n;
  };
  b_.aux_info = [](bufstream_t*, uint32_t, uint32_t, void*, uint32_t) -> int32_t { return 0; };
}

void TestPipe::Feed(const uint8_t* data, size_t size, uint32_t aux_id) {
  if (size) a_.write_bytes(&a_, data, uint32_t(size));
  a_.aux_info(&a_, 0, aux_id, nullptr, 0);
}

TestSink::TestSink(uint32_t block) : buf_(block), block_(block) {
  s_.state = this;
  s_.block_size = [](bufstream_t* bs) -> uint32_t { return static_cast<TestSink*>(bs->state)->block_; };
  s_.get_write_ptr = [](bufstream_t* bs, uint32_t n) -> uint8_t* {
    auto* t = static_cast<TestSink*>(bs->state);
    // buf_ holds exactly one block, so a larger request cannot be met.
    if (t->fail_writes || n > t->block_) return nullptr;
    return t->buf_.data();
  };
  s_.commit = [](bufstream_t* bs, uint32_t n) -> uint32_t {
    auto* t = static_cast<TestSink*>(bs->state);
    t->bytes.insert(t->bytes.end(), t->buf_.data(), t->buf_.data() + n);
    return n;
  };
  s_.write_bytes = [](bufstream_t* bs, const uint8_t* src, uint32_t n) -> uint32_t {
    auto* t = static_cast<TestSink*>(bs->state);
    if (t->fail_writes) return 0;
    t->bytes.insert(t->bytes.end(), src, src + n);
    return n;
  };
  s_.aux_info = [](bufstream_t* bs, uint32_t pos, uint32_t id, void* info, uint32_t size) -> int32_t {
    auto* t = static_cast<TestSink*>(bs->state);
    AuxCall c{pos, id, {}};
    // Copies the payload, so the record doesn't depend on the caller's memory afterwards.
    if (info && size) c.info.assign(static_cast<uint8_t*>(info), static_cast<uint8_t*>(info) + size);
    t->aux.push_back(c);
    return 0;
  };
  s_.next_file = [](bufstream_t* bs) -> uint32_t {
    ++static_cast<TestSink*>(bs->state)->files;
    return 0;
  };
}

}  // namespace kiv::test
