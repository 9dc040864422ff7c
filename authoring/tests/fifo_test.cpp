// The FIFO's sizes, its full and wrapping states, and its forwarding of side
// information.
#include <gtest/gtest.h>

#include <string.h>

#include "fifo_bufstream.h"

using namespace dw;

namespace {

// Drives both ends of one in-process pipe through its function pointers: side a takes bytes in,
// side b hands them out. On b, get_write_ptr returns bytes to be read and commit consumes them, so
// reading has the same request-then-commit shape as writing. The fixture opens a new pipe of the
// default sizes for each test and closes it in the destructor, while tests about other sizes open
// their own. Write and Consume bring the ring to a chosen state, after which the tests compare
// reported space, ring indices and raw ring bytes.
struct FifoFixture : ::testing::Test {
  Fifo* f = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
  bufstream_t* a = &f->write_side;
  bufstream_t* b = &f->read_side;
  ~FifoFixture() override { close_pipe_bufstream(f); }
  void Write(uint32_t n, uint8_t value) {
    std::vector<uint8_t> v(n, value);
    ASSERT_EQ(a->write_bytes(a, v.data(), n), n);
  }
  void Consume(uint32_t n) {
    // Reads go in pieces no larger than the 4096-byte block size, so 10000 is taken as 4096, 4096
    // and 1808.
    while (n) {
      uint32_t k = std::min(n, 4096u);
      ASSERT_NE(b->get_write_ptr(b, k), nullptr);
      ASSERT_EQ(b->commit(b, k), k);
      n -= k;
    }
  }
};

TEST_F(FifoFixture, FreshFifoReportsItsSizes) {
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(a->space_left(a), 2097152u);
  EXPECT_EQ(b->space_left(b), 0u);
  EXPECT_EQ(a->block_size(a), 4096u);
  EXPECT_EQ(b->block_size(b), 4096u);
  // 2097152 of capacity plus a 4096-byte margin that lies in front of the ring.
  EXPECT_EQ(f->ring->bytes, 2101248u);
  EXPECT_EQ(a->next_file, nullptr);
  EXPECT_EQ(a->destroy, nullptr);
  EXPECT_EQ(b->next_file, nullptr);
  EXPECT_EQ(b->destroy, nullptr);
  EXPECT_EQ(a->state, f);
  EXPECT_EQ(b->state, f);
  EXPECT_EQ(b->flags, 0u);
  uint8_t byte;
  EXPECT_EQ(b->write_bytes(b, &byte, 1), 0u);
  EXPECT_EQ(b->get_write_ptr(b, 1), nullptr);
}

TEST_F(FifoFixture, WritingTheCapacityFillsTheRingAndNotOneByteMore) {
  Write(kFifoCapacity, 0x11);
  // The write index rests at the end instead of wrapping to the start, which keeps a full ring
  // distinct from a fresh, empty one.
  EXPECT_EQ(f->ring->write, f->ring->end);
  EXPECT_EQ(b->space_left(b), kFifoCapacity);
  EXPECT_EQ(a->space_left(a), 0u);
  uint8_t byte = 1;
  EXPECT_EQ(a->write_bytes(a, &byte, 1), 0u);
  EXPECT_EQ(a->get_write_ptr(a, 1), nullptr);
}

TEST_F(FifoFixture, AfterAReadTheWriterGetsOneByteLessThanWasConsumed) {
  Write(kFifoCapacity, 0x22);
  Consume(10000);
  // One byte stays unused once reading has begun: if the writer could catch up with the read
  // position, a full ring would look empty.
  EXPECT_EQ(a->space_left(a), 9999u);
  std::vector<uint8_t> v(10000, 0x33);
  EXPECT_EQ(a->write_bytes(a, v.data(), 10000), 9999u);
  // Full, never empty.
  EXPECT_EQ(a->space_left(a), 0u);
  EXPECT_EQ(b->space_left(b), kFifoCapacity - 1);
}

TEST_F(FifoFixture, WrappingWriteRequestStartsInTheMarginAndLandsAtTailAndStart) {
  kiv::RingBuffer* rb = f->ring;
  Write(kFifoCapacity - 40, 0);
  Consume(kFifoCapacity - 40);  // R = W = E - 40, everything read
  uint8_t* p = a->get_write_ptr(a, 100);
  // Only 40 bytes remain before the ring's end, so the pointer starts 40 bytes inside the margin:
  // 40 bytes land there and 60 at the ring start.
  ASSERT_EQ(p, rb->data + rb->margin - 40);
  for (int i = 0; i < 100; ++i) p[i] = uint8_t(i);
  EXPECT_EQ(a->commit(a, 100), 100u);
  // The commit must have copied the margin's 40 bytes to the tail; the other 60 were written in
  // place.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(rb->data[rb->end - 40 + i], i);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(rb->data[rb->margin + i], 40 + i);
  EXPECT_EQ(b->space_left(b), 100u);
}

TEST_F(FifoFixture, WrappingReadRequestIsOneContiguousRunBeforeTheRingStart) {
  kiv::RingBuffer* rb = f->ring;
  Write(kFifoCapacity - 40, 0);
  Consume(kFifoCapacity - 40);
  std::vector<uint8_t> v(100);
  for (int i = 0; i < 100; ++i) v[i] = uint8_t(i + 1);
  ASSERT_EQ(a->write_bytes(a, v.data(), 100), 100u);  // 40 at the tail, 60 at the start
  const uint8_t* p = b->get_write_ptr(b, 100);
  // The 40 tail bytes are brought into the margin, directly before the 60 at the ring start.
  ASSERT_EQ(p, rb->data + rb->margin - 40);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 100), v);
  EXPECT_EQ(b->commit(b, 100), 100u);
  EXPECT_EQ(b->space_left(b), 0u);
}

int g_forwarded;
int32_t CountingAux(bufstream_t* bs, uint32_t offset, uint32_t id, void* ptr, uint32_t size) {
  g_forwarded += (int)(id + offset + size);
  return -1;
}

TEST_F(FifoFixture, SideInformationGoesToWhateverSideBHolds) {
  g_forwarded = 0;
  uint32_t rec[4] = {};
  EXPECT_EQ(a->aux_info(a, 1, 2, rec, 16), 0);  // the default entry does nothing
  EXPECT_EQ(g_forwarded, 0);
  // The handler is replaced after opening, so side a has to look it up in b at each call.
  b->aux_info = CountingAux;
  // The handler returns -1, yet the caller still gets 0: its result is not passed back.
  EXPECT_EQ(a->aux_info(a, 1, 2, rec, 16), 0);
  // id 2 + offset 1 + size 16.
  EXPECT_EQ(g_forwarded, 19);
}

TEST(FifoCreate, CapacityBelowTheChunkIsRefused) {
  EXPECT_EQ(open_pipe_bufstream(4096, 4097), nullptr);
  Fifo* f = open_pipe_bufstream(4097, 4097);
  ASSERT_NE(f, nullptr);
  close_pipe_bufstream(f);
  close_pipe_bufstream(nullptr);
}

TEST(FifoCommit, CommitWithoutAGrantedRequestWritesNothing) {
  Fifo* f = open_pipe_bufstream(1000, 101);
  bufstream_t* a = &f->write_side;
  bufstream_t* b = &f->read_side;
  EXPECT_EQ(a->get_write_ptr(a, 5000), nullptr);
  // The refused request for 5000 bytes leaves no grant behind for a commit to use.
  EXPECT_EQ(a->commit(a, 10), 0u);
  EXPECT_EQ(b->space_left(b), 0u);
  ASSERT_NE(a->get_write_ptr(a, 8), nullptr);
  EXPECT_EQ(a->commit(a, 20), 8u);  // never more than was handed out
  EXPECT_EQ(b->space_left(b), 8u);
  close_pipe_bufstream(f);
}

}  // namespace
