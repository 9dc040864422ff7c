/*
 * Drives a ring-buffered writer and reader pair through the streams' own entries. Both ends share
 * one set of entries with opposite meanings: on the writer, get_write_ptr, commit and write_bytes
 * put bytes in, on the reader they take them out, and space_left counts free bytes on one and
 * waiting bytes on the other. Both streams live inside the pair, so w and r are dead once
 * close_pipe_bufstream has run.
 */
#include "pipe_bufstream.h"

#include <gtest/gtest.h>
#include <string.h>

#include <numeric>
#include <vector>

namespace kiv {
namespace {

TEST(PipeBufstream, RecordsOfTheCuttersPipes) {
  for (uint32_t size : {0x200000u, 0x100000u}) {
    PipePair* pair = open_pipe_bufstream(size, 0x1001);
    ASSERT_NE(pair, nullptr);
    bufstream_t* w = &pair->writer;
    bufstream_t* r = &pair->reader;
    // The layout is part of the contract: the writer sits at the pair's own address and the reader
    // directly after it.
    EXPECT_EQ(reinterpret_cast<bufstream_t*>(pair), w);
    EXPECT_EQ(r, w + 1);
    // The ring is one 4096-byte block larger than requested (1052672 bytes for 0x100000), yet the
    // empty writer below offers only the requested size.
    EXPECT_EQ(pair->ring->bytes, size + 4096);
    for (bufstream_t* bs : {w, r}) {
      EXPECT_EQ(bs->state, pair);
      EXPECT_EQ(bs->block_size(bs), 4096u);
      EXPECT_EQ(bs->next_file(bs), 0u);
      EXPECT_EQ(bs->reserved9, 0u);
      EXPECT_EQ(bs->reserved10, 0u);
      EXPECT_EQ(bs->reserved12, 0u);
    }
    EXPECT_EQ(w->flags, 1u);
    EXPECT_EQ(r->flags, 0u);
    EXPECT_EQ(w->space_left(w), size);
    EXPECT_EQ(r->space_left(r), 0u);
    close_pipe_bufstream(pair);
  }
  close_pipe_bufstream(nullptr);
  EXPECT_EQ(open_pipe_bufstream(100, 0x1001), nullptr);
}

// A producer writes in place and by copy; the consumer reads in place and by
// copy; the bytes arrive in order across many wraps of the ring.
TEST(PipeBufstream, BytesPassInOrderThroughBothKindsOfAccess) {
  PipePair* pair = open_pipe_bufstream(10000, 0x1001);
  ASSERT_NE(pair, nullptr);
  bufstream_t* w = &pair->writer;
  bufstream_t* r = &pair->reader;
  std::vector<uint8_t> source(300000);
  // k / 251 keeps the pattern from repeating every 256 bytes, which k * 7 alone would do:
  // source[0] is 0 but source[256] is 1, so a slip by 256 shows.
  for (size_t k = 0; k < source.size(); ++k) source[k] = uint8_t(k * 7 + k / 251);
  std::vector<uint8_t> received;
  size_t sent = 0;
  int turn = 0;
  while (received.size() < source.size()) {
    const uint32_t n = uint32_t(std::min<size_t>(1 + (turn * 977) % 4096, source.size() - sent));
    if (n && turn % 2 == 0) {
      // A refused reservation leaves sent unchanged; the reader drains below and a later turn
      // tries again.
      if (uint8_t* p = w->get_write_ptr(w, n)) {
        memcpy(p, source.data() + sent, n);
        EXPECT_EQ(w->commit(w, n), n);
        sent += n;
      }
    } else if (n) {
      // A copy may be short, so only the returned count advances sent.
      sent += w->write_bytes(w, source.data() + sent, n);
    }
    const uint32_t m = uint32_t(std::min<size_t>(1 + (turn * 613) % 4096, r->space_left(r)));
    if (m && turn % 3 == 0) {
      uint8_t* p = r->get_write_ptr(r, m);
      ASSERT_NE(p, nullptr);
      received.insert(received.end(), p, p + m);
      EXPECT_EQ(r->commit(r, m), m);
    } else if (m) {
      std::vector<uint8_t> out(m);
      ASSERT_EQ(r->write_bytes(r, out.data(), m), m);
      received.insert(received.end(), out.begin(), out.end());
    }
    ++turn;
    // Turns a stalled pipe into a failure instead of an endless loop.
    ASSERT_LT(turn, 100000);
  }
  EXPECT_EQ(received, source);
  close_pipe_bufstream(pair);
}

TEST(PipeBufstream, ReaderRefusesMoreThanIsThere) {
  PipePair* pair = open_pipe_bufstream(8192, 0x1001);
  bufstream_t* w = &pair->writer;
  bufstream_t* r = &pair->reader;
  const uint8_t five[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(w->write_bytes(w, five, 5), 5u);
  uint8_t out[6] = {};
  EXPECT_EQ(r->get_write_ptr(r, 6), nullptr);
  EXPECT_EQ(r->write_bytes(r, out, 6), 0u);
  EXPECT_EQ(r->space_left(r), 5u);  // nothing consumed
  // Unlike the two reads above, which refuse 6 bytes outright, commit clamps: 9 asked, 5 consumed.
  EXPECT_EQ(r->commit(r, 9), 5u);
  EXPECT_EQ(r->space_left(r), 0u);
  // A full writer copies short and refuses a reservation.
  std::vector<uint8_t> big(9000, 9);
  // Once the reader has moved on, one byte in front of it is held back.
  EXPECT_EQ(w->write_bytes(w, big.data(), 9000), 8191u);
  EXPECT_EQ(w->get_write_ptr(w, 1), nullptr);
  // close and destroy leave the pair alone.
  w->close(w, 0);
  w->destroy(w);
  r->close(r, 1);
  r->destroy(r);
  EXPECT_EQ(r->space_left(r), 8191u);
  close_pipe_bufstream(pair);
}

// Filled by Consumer, which gets no context argument through which to reach a test's locals.
struct Seen {
  bufstream_t* stream = nullptr;
  uint32_t position = 0, id = 0, size = 0;
  void* info = nullptr;
  int calls = 0;
} seen;

int32_t Consumer(bufstream_t* bs, uint32_t position, uint32_t id, void* info, uint32_t size) {
  // The values follow Seen's field order, where size precedes info, not the parameter order.
  seen = {bs, position, id, size, info, seen.calls + 1};
  return -1;  // the writer's own result stays 0
}

TEST(PipeBufstream, WriterHandsSideInformationToTheReadersEntry) {
  PipePair* pair = open_pipe_bufstream(8192, 0x1001);
  bufstream_t* w = &pair->writer;
  bufstream_t* r = &pair->reader;
  int payload = 0;
  EXPECT_EQ(w->aux_info(w, 1, 2, &payload, 4), 0);  // nothing installed
  EXPECT_EQ(r->aux_info(r, 1, 2, &payload, 4), 0);
  r->aux_info = Consumer;
  seen = {};
  EXPECT_EQ(w->aux_info(w, 77, 0xf0001, &payload, 4), 0);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.stream, r);
  EXPECT_EQ(seen.position, 77u);
  EXPECT_EQ(seen.id, 0xf0001u);
  EXPECT_EQ(seen.info, &payload);
  EXPECT_EQ(seen.size, 4u);
  close_pipe_bufstream(pair);
}

}  // namespace
}  // namespace kiv
