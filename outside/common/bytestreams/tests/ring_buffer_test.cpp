#include "ring_buffer.h"

#include <gtest/gtest.h>
#include <string.h>

#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace kiv {
namespace {

struct RingDeleter {
  void operator()(RingBuffer* r) const { free_ring_buffer(r); }
};
using Ring = std::unique_ptr<RingBuffer, RingDeleter>;

uint32_t Write(RingBuffer* r, std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> v(bytes);
  return ring_write(r, v.data(), uint32_t(v.size()));
}

TEST(RingBuffer, CreateRefusesACountBelowTheMargin) {
  EXPECT_EQ(create_ring_buffer(4, 5, 1), nullptr);
  Ring r(create_ring_buffer(8, 5, 1));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->margin, 4u);
  EXPECT_EQ(r->end, 12u);
  EXPECT_EQ(r->read, 4u);
  EXPECT_EQ(r->write, 4u);
  EXPECT_EQ(r->bytes, 12u);
  Ring none(create_ring_buffer(8, 0, 4));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->margin, 0u);
  EXPECT_EQ(none->bytes, 32u);
  free_ring_buffer(nullptr);
}

TEST(RingBuffer, ReservationAcrossTheEndStartsInTheMargin) {
  // count 8, margin 5 (m = 4): 6 written, 5 read, 2 left before the end.
  Ring r(create_ring_buffer(8, 5, 1));
  ASSERT_EQ(Write(r.get(), {1, 2, 3, 4, 5, 6}), 6u);
  uint8_t* p = ring_read_ptr(r.get(), 5);
  ASSERT_NE(p, nullptr);
  ring_consume(r.get(), 5);
  uint8_t* w = ring_write_ptr(r.get(), 4);
  ASSERT_EQ(w, r->data + 2);
  memcpy(w, "\x0a\x0b\x0c\x0d", 4);
  EXPECT_EQ(ring_commit(r.get(), 4), 4u);
  EXPECT_EQ(r->write, 6u);
  EXPECT_EQ(r->data[10], 0x0a);
  EXPECT_EQ(r->data[11], 0x0b);
  ASSERT_EQ(ring_fill(r.get()), 5u);
  // Read back in order: 6, a, b, c, d (the read wraps through the margin).
  uint8_t* q = ring_read_ptr(r.get(), 5);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(q, q + 5), (std::vector<uint8_t>{6, 0x0a, 0x0b, 0x0c, 0x0d}));
}

TEST(RingBuffer, ReadAcrossTheEndIsMadeContiguousInFrontOfTheRing) {
  Ring r(create_ring_buffer(8, 5, 1));  // m = 4, end = 12
  ASSERT_EQ(Write(r.get(), {1, 2, 3, 4, 5, 6, 7}), 7u);
  ring_consume(r.get(), 7);  // read = write = 11: one element before the end
  ASSERT_EQ(Write(r.get(), {8, 9, 10}), 3u);  // 8 at 11, then 9 and 10 at m
  EXPECT_EQ(r->write, 6u);
  uint8_t* p = ring_read_ptr(r.get(), 3);
  ASSERT_EQ(p, r->data + 3);  // the one tail element was moved to m - 1
  EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{8, 9, 10}));
  ring_consume(r.get(), 3);
  EXPECT_EQ(ring_fill(r.get()), 0u);
}

TEST(RingBuffer, ReservationIsRefusedWhenTheTailIsAtLeastTheMargin) {
  Ring r(create_ring_buffer(16, 3, 1));  // m = 2, end = 18
  std::vector<uint8_t> ten(10, 7);
  ASSERT_EQ(ring_write(r.get(), ten.data(), 10), 10u);  // write = 12
  ring_consume(r.get(), 10);  // read = 12: tail 6 >= m, 9 free at the start
  EXPECT_GE(ring_free_space(r.get()), 8u);
  EXPECT_EQ(ring_write_ptr(r.get(), 8), nullptr);
  EXPECT_NE(ring_write_ptr(r.get(), 6), nullptr);
}

TEST(RingBuffer, AFullRingNeverReadsAsEmpty) {
  Ring r(create_ring_buffer(8, 3, 1));
  std::vector<uint8_t> bytes(20, 1);
  EXPECT_EQ(ring_write(r.get(), bytes.data(), 20), 8u);  // read at m: fills to the end
  EXPECT_EQ(ring_fill(r.get()), 8u);
  EXPECT_EQ(ring_free_space(r.get()), 0u);
  ring_consume(r.get(), 3);
  // After wrapping one element in front of read is held back.
  EXPECT_EQ(ring_free_space(r.get()), 2u);
  EXPECT_EQ(ring_write(r.get(), bytes.data(), 20), 2u);
  EXPECT_EQ(ring_free_space(r.get()), 0u);
  EXPECT_EQ(ring_fill(r.get()), 7u);
  EXPECT_EQ(ring_write_ptr(r.get(), 1), nullptr);
}

TEST(RingBuffer, CommitIsLimitedToTheReservation) {
  Ring r(create_ring_buffer(8, 3, 1));
  ASSERT_NE(ring_write_ptr(r.get(), 2), nullptr);
  EXPECT_EQ(ring_commit(r.get(), 100), 2u);
  EXPECT_EQ(ring_fill(r.get()), 2u);
  EXPECT_EQ(ring_commit(r.get(), 1), 0u);  // nothing reserved any more
  EXPECT_EQ(ring_write_ptr(r.get(), 9), nullptr);
  EXPECT_EQ(ring_commit(r.get(), 1), 0u);  // after a refused reservation
  EXPECT_EQ(ring_fill(r.get()), 2u);
}

TEST(RingBuffer, ConsumeStopsAtWhatWasWritten) {
  Ring r(create_ring_buffer(8, 3, 1));
  ASSERT_EQ(Write(r.get(), {1, 2, 3}), 3u);
  ring_consume(r.get(), 50);
  EXPECT_EQ(ring_fill(r.get()), 0u);
  EXPECT_EQ(r->read, r->write);
}

TEST(RingBuffer, WideElementsKeepTheirBytesTogether) {
  Ring r(create_ring_buffer(4, 2, 4));  // m = 1
  const uint32_t in[3] = {0x11223344, 0x55667788, 0x99aabbcc};
  ASSERT_EQ(ring_write(r.get(), reinterpret_cast<const uint8_t*>(in), 3), 3u);
  uint32_t out[3];
  memcpy(out, ring_read_ptr(r.get(), 3), sizeof out);
  EXPECT_EQ(memcmp(in, out, sizeof in), 0);
}

// Random mixes of every operation against a plain queue: the bytes come out
// in the order they went in, the counts agree, and (under the sanitizers)
// nothing is touched outside the array.
TEST(RingBuffer, RandomTrafficMatchesAQueue) {
  std::mt19937 rng(1234);
  for (uint32_t margin : {0u, 1u, 2u, 5u, 17u}) {
    const uint32_t count = 40;
    Ring r(create_ring_buffer(count, margin, 1));
    ASSERT_TRUE(r);
    std::deque<uint8_t> model;
    uint8_t next = 0;
    for (int step = 0; step < 20000; ++step) {
      ASSERT_EQ(ring_fill(r.get()), model.size());
      // A tail moved into the margin may briefly let the ring hold more than
      // count elements, never more than the array.
      ASSERT_LE(model.size() + ring_free_space(r.get()), r->end);
      const uint32_t n = rng() % 24;
      switch (rng() % 4) {
        case 0: {
          std::vector<uint8_t> v(n);
          for (auto& b : v) b = next++;
          const uint32_t room = ring_free_space(r.get());
          const uint32_t k = ring_write(r.get(), v.data(), n);
          ASSERT_EQ(k, std::min(n, room));
          model.insert(model.end(), v.begin(), v.begin() + k);
          next = uint8_t(next - (n - k));
          break;
        }
        case 1: {
          uint8_t* p = ring_write_ptr(r.get(), n);
          if (n <= r->margin && n <= ring_free_space(r.get())) {
            ASSERT_NE(p, nullptr) << "block " << n;
          }
          if (!p) break;
          const uint32_t c = n ? rng() % (n + 1) : 0;  // a commit may be shorter than the block
          for (uint32_t k = 0; k < c; ++k) {
            p[k] = next++;
            model.push_back(p[k]);
          }
          ASSERT_EQ(ring_commit(r.get(), c), c);
          break;
        }
        default: {
          uint8_t* p = ring_read_ptr(r.get(), n);
          if (n <= model.size() && n <= r->margin) {
            ASSERT_NE(p, nullptr) << "read " << n;
          }
          if (n > model.size()) {
            ASSERT_EQ(p, nullptr);
          }
          if (!p) break;
          for (uint32_t k = 0; k < n; ++k) {
            ASSERT_EQ(p[k], model.front());
            model.pop_front();
          }
          ring_consume(r.get(), n);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kiv
