/*
 * Tests a buffered byte stream that hands its contents to a callback, in a video form that knows
 * frame ends and an audio form that carries time stamps. The stream tests open it on a Sink, write
 * through Put or write_bytes, and compare the recorded pieces with the expected bytes and stamps.
 * The Sink must outlive the stream, because closing still delivers what is pending. The last tests
 * cover refused opens and a lookup that returns functions by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "deliver_bufstream.h"

namespace {

struct Piece {
  std::vector<uint8_t> bytes;
  int64_t stamp;
};

// Receives what a stream delivers. Deliver copies the bytes because the stream's buffer is filled
// again afterwards. With fail set it returns 1 and records nothing, which the stream must take as
// not delivered.
struct Sink {
  std::vector<Piece> pieces;
  bool fail = false;
  static int32_t Deliver(void* ctx, const uint8_t* data, uint32_t length, int64_t stamp) {
    auto* self = static_cast<Sink*>(ctx);
    if (self->fail) return 1;
    self->pieces.push_back({std::vector<uint8_t>(data, data + length), stamp});
    return 0;
  }
  std::vector<uint8_t> All() const {
    std::vector<uint8_t> all;
    for (const Piece& p : pieces) all.insert(all.end(), p.bytes.begin(), p.bytes.end());
    return all;
  }
};

// Byte i is seed + 7 * i modulo 256, so Pattern(40, 1) starts 1, 8, 15. As 7 is odd, no value
// repeats within 256 bytes, and a lost, doubled or shifted byte shows up in a comparison.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// get_write_ptr may deliver pending bytes to make room, so a Put can add a piece to the Sink. A
// failed ASSERT leaves just this helper; the calling test runs on.
void Put(bufstream_t* bs, const std::vector<uint8_t>& bytes) {
  uint8_t* p = bs->get_write_ptr(bs, static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, bytes.data(), bytes.size());
  EXPECT_EQ(bs->commit(bs, static_cast<uint32_t>(bytes.size())), bytes.size());
}

// The error callback gets the text but no context pointer, so the message has to land in a global.
std::string last_error;
void CaptureError(const char* text) { last_error = text; }

TEST(DeliverBufstreamVideo, RecordLayoutAndSpace) {
  Sink sink;
  bufstream_t* bs = open_deliver_bufstream(&Sink::Deliver, &sink, 64, 0u, nullptr);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->reserved9, 0u);
  EXPECT_EQ(bs->flags, 0u);
  EXPECT_EQ(bs->block_size(bs), 16u);
  EXPECT_EQ(bs->next_file(bs), 0u);
  Put(bs, Pattern(40, 1));
  EXPECT_EQ(bs->space_left(bs), 24u);
  // Exactly the space left: the current position, nothing passed on.
  uint8_t* p = bs->get_write_ptr(bs, 24);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(sink.pieces.empty());
  // One byte more: the 40 pending bytes go first and the place is the start.
  bs->commit(bs, 0);
  uint8_t* q = bs->get_write_ptr(bs, 25);
  ASSERT_EQ(sink.pieces.size(), 1u);
  EXPECT_EQ(sink.pieces[0].bytes, Pattern(40, 1));
  EXPECT_EQ(sink.pieces[0].stamp, -1);
  // p was handed out at offset 40 and q at offset 0, so the distance shows that the buffer was
  // rewound after the delivery.
  EXPECT_EQ(q + 40, p);
  close_bufstream(&bs, 0);
  EXPECT_EQ(bs, nullptr);
}

// A frame end is reported even when no bytes are waiting: the callback runs once with length 0.
TEST(DeliverBufstreamVideo, EndOfFrameWithNothingPendingDeliversEmptyPiece) {
  Sink sink;
  bufstream_t* bs = open_deliver_bufstream(&Sink::Deliver, &sink, 64, DELIVER_PER_FRAME, nullptr);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_END_OF_FRAME, nullptr, 0), 0);
  ASSERT_EQ(sink.pieces.size(), 1u);
  EXPECT_TRUE(sink.pieces[0].bytes.empty());
  close_bufstream(&bs, 0);
}

TEST(DeliverBufstreamVideo, FramesStartAtBufferOffsetZeroAfterMark) {
  Sink sink;
  bufstream_t* bs = open_deliver_bufstream(&Sink::Deliver, &sink, 64, DELIVER_PER_FRAME, nullptr);
  ASSERT_NE(bs, nullptr);
  Put(bs, Pattern(10, 1));
  ASSERT_EQ(bs->aux_info(bs, 0, AUX_END_OF_FRAME, nullptr, 0), 0);
  ASSERT_EQ(sink.pieces.size(), 1u);
  EXPECT_EQ(sink.pieces[0].bytes, Pattern(10, 1));
  // The next frame's bytes are written behind the passed ones, then moved to
  // the start by the commit: the whole buffer is free for them again.
  Put(bs, Pattern(12, 50));
  // 64 - 12 = 52; if the 10 bytes of the first frame still counted, 42 would be left.
  EXPECT_EQ(bs->space_left(bs), 52u);
  ASSERT_EQ(bs->aux_info(bs, 0, AUX_END_OF_FRAME, nullptr, 0), 0);
  ASSERT_EQ(sink.pieces.size(), 2u);
  EXPECT_EQ(sink.pieces[1].bytes, Pattern(12, 50));
  close_bufstream(&bs, 0);
  // Close passes on nothing more than an empty remainder.
  ASSERT_EQ(sink.pieces.size(), 3u);
  EXPECT_TRUE(sink.pieces[2].bytes.empty());
}

TEST(DeliverBufstreamVideo, EndOfFrameIgnoredWithoutPerFrameOption) {
  Sink sink;
  bufstream_t* bs = open_deliver_bufstream(&Sink::Deliver, &sink, 64, 0u, nullptr);
  Put(bs, Pattern(10, 1));
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_END_OF_FRAME, nullptr, 0), 0);
  EXPECT_EQ(bs->aux_info(bs, 0, 0x12345, nullptr, 0), 0);
  EXPECT_TRUE(sink.pieces.empty());
  close_bufstream(&bs, 0);
  EXPECT_EQ(sink.All(), Pattern(10, 1));
}

struct LongWriteCase {
  const char* label;
  bool audio;
};

class DeliverLongWrite : public ::testing::TestWithParam<LongWriteCase> {};

// 160 bytes exceed the 64-byte buffer and go out as 64 + 64 + 32, after the 5 pending bytes to
// keep the order. The final 32 are not held back, so the short write of 20 then leaves 64 - 20 =
// 44.
TEST_P(DeliverLongWrite, PendingFirstThenBufferSizedPieces) {
  Sink sink;
  bufstream_t* bs = GetParam().audio ? open_deliver_bufstream(&Sink::Deliver, &sink, 64, nullptr, int64_t{0})
                                     : open_deliver_bufstream(&Sink::Deliver, &sink, 64, 0u, nullptr);
  ASSERT_NE(bs, nullptr);
  Put(bs, Pattern(5, 9));
  std::vector<uint8_t> run = Pattern(160, 3);
  EXPECT_EQ(bs->write_bytes(bs, run.data(), 160), 160u);
  ASSERT_EQ(sink.pieces.size(), 4u);
  EXPECT_EQ(sink.pieces[0].bytes, Pattern(5, 9));
  EXPECT_EQ(sink.pieces[1].bytes.size(), 64u);
  EXPECT_EQ(sink.pieces[2].bytes.size(), 64u);
  EXPECT_EQ(sink.pieces[3].bytes.size(), 32u);
  std::vector<uint8_t> expect = Pattern(5, 9);
  expect.insert(expect.end(), run.begin(), run.end());
  EXPECT_EQ(sink.All(), expect);
  // A short write goes into the buffer.
  EXPECT_EQ(bs->write_bytes(bs, run.data(), 20), 20u);
  EXPECT_EQ(bs->space_left(bs), 44u);
  close_bufstream(&bs, 0);
}

// With 20 of 32 bytes pending, a request for 20 more needs a delivery first; its refusal comes
// back as a null pointer, a count of 0 or -1. The free space stays 32 - 20 = 12, and the close
// after recovery delivers the 20 bytes once, with nothing from the rejected writes.
TEST_P(DeliverLongWrite, FailingDeliveryKeepsBytesAndReportsFailure) {
  Sink sink;
  bufstream_t* bs = GetParam().audio ? open_deliver_bufstream(&Sink::Deliver, &sink, 32, nullptr, int64_t{0})
                                     : open_deliver_bufstream(&Sink::Deliver, &sink, 32, DELIVER_PER_FRAME, nullptr);
  Put(bs, Pattern(20, 1));
  sink.fail = true;
  EXPECT_EQ(bs->get_write_ptr(bs, 20), nullptr);
  std::vector<uint8_t> run = Pattern(100, 2);
  EXPECT_EQ(bs->write_bytes(bs, run.data(), 20), 0u);
  EXPECT_EQ(bs->write_bytes(bs, run.data(), 100), 0u);
  if (!GetParam().audio) {
    EXPECT_EQ(bs->aux_info(bs, 0, AUX_END_OF_FRAME, nullptr, 0), -1);
  }
  EXPECT_EQ(bs->space_left(bs), 12u);
  sink.fail = false;
  close_bufstream(&bs, 0);
  EXPECT_EQ(sink.All(), Pattern(20, 1));
}

INSTANTIATE_TEST_SUITE_P(Builds, DeliverLongWrite,
                         ::testing::Values(LongWriteCase{"video", false}, LongWriteCase{"audio", true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct TicksCase {
  int64_t ticks;
  int64_t start;
  int64_t stamp;
};

// 27000 ticks make one millisecond, or 10000 units, and the start is added after the conversion.
// The expected values fit (ticks * 10 + 13) / 27 with division toward zero: 2 ticks give 33 / 27 =
// 1, and -27000 gives -269987 / 27 = -9999.
TEST(DeliverBufstreamAudio, TicksToHundredNanoseconds) {
  const TicksCase cases[] = {
      {27000, 0, 10000}, {1, 0, 0}, {2, 0, 1}, {0, 240000, 240000}, {27000000, 5, 10000005}, {-27000, 0, -9999},
  };
  for (const TicksCase& c : cases)
    EXPECT_EQ(deliver_stamp_from_ticks(c.ticks, c.start), c.stamp) << c.ticks << " + " << c.start;
}

// The record is 16 bytes long with the tick count in its last 8.
void SendStamp(bufstream_t* bs, int64_t ticks) {
  uint8_t info[16] = {};
  std::memcpy(info + 8, &ticks, 8);
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_TIMESTAMP, info, sizeof info), 0);
}

// The buffer holds 16 bytes, so each further Put of 10 forces out the 10 before it. 27000 ticks
// give 10000 + 1000 = 11000 and 54000 give 21000; the last piece repeats 21000 since no newer
// stamp arrived.
TEST(DeliverBufstreamAudio, StampsFollowTheBufferTheyBelongTo) {
  Sink sink;
  bufstream_t* bs = open_deliver_bufstream(&Sink::Deliver, &sink, 16, nullptr, int64_t{1000});
  ASSERT_NE(bs, nullptr);
  SendStamp(bs, 27000);  // empty buffer: applies to the next pass-on at once
  Put(bs, Pattern(10, 1));
  SendStamp(bs, 54000);  // bytes pending: applies from the pass-on after the next
  Put(bs, Pattern(10, 2));  // passes the first 10 with stamp 11000
  Put(bs, Pattern(10, 3));  // passes the second 10 with stamp 21000
  close_bufstream(&bs, 0);
  ASSERT_EQ(sink.pieces.size(), 3u);
  EXPECT_EQ(sink.pieces[0].stamp, 11000);
  EXPECT_EQ(sink.pieces[1].stamp, 21000);
  EXPECT_EQ(sink.pieces[2].stamp, 21000);
  EXPECT_EQ(sink.pieces[2].bytes, Pattern(10, 3));
}

// Both the 8-byte record and the null one are answered with 0 and leave the stamp at the start
// value.
TEST(DeliverBufstreamAudio, ShortStampRecordIsIgnored) {
  Sink sink;
  bufstream_t* bs = open_deliver_bufstream(&Sink::Deliver, &sink, 16, nullptr, int64_t{0});
  uint8_t info[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_TIMESTAMP, info, sizeof info), 0);
  EXPECT_EQ(bs->aux_info(bs, 0, AUX_TIMESTAMP, nullptr, 16), 0);
  Put(bs, Pattern(4, 1));
  close_bufstream(&bs, 0);
  ASSERT_EQ(sink.pieces.size(), 1u);
  EXPECT_EQ(sink.pieces[0].stamp, 0);
}

// The two opens use different overloads: one takes options and then the error callback, the other
// the error callback and then a start time.
TEST(DeliverBufstreamOpen, BadArgumentsGiveNullAndAMessage) {
  last_error.clear();
  EXPECT_EQ(open_deliver_bufstream(nullptr, nullptr, 64, 0u, &CaptureError), nullptr);
  EXPECT_FALSE(last_error.empty());
  last_error.clear();
  Sink sink;
  EXPECT_EQ(open_deliver_bufstream(&Sink::Deliver, &sink, 0, &CaptureError, int64_t{0}), nullptr);
  EXPECT_FALSE(last_error.empty());
}

// Each lookup prints the name, and an unknown one prints a second line. The name mallocx checks
// that the whole name is compared, not a prefix.
TEST(FiltersResourceCallback, KnownNamesAndUnknownNames) {
  struct Case {
    const char* name;
    bool known;
  };
  const Case cases[] = {{"malloc", true},      {"free", true},       {"err_printf", true}, {"prg_printf", true},
                        {"wrn_printf", true},  {"inf_printf", true}, {"yield", false},     {"overall_prg", false},
                        {"mallocx", false},    {"", false}};
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    void* f = filters_resource_callback(c.name);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(f != nullptr, c.known) << c.name;
    std::string expect = std::string(c.name) + "\n";
    if (!c.known) expect += "NotInitialized: " + std::string(c.name) + "\n";
    EXPECT_EQ(out, expect) << c.name;
  }
  EXPECT_EQ(filters_resource_callback("wrn_printf"), filters_resource_callback("inf_printf"));
  auto m = reinterpret_cast<res_malloc_t>(filters_resource_callback("malloc"));
  auto f = reinterpret_cast<res_free_t>(filters_resource_callback("free"));
  void* block = m(100);
  ASSERT_NE(block, nullptr);
  f(block);
  // A text far longer than the print buffer is cut, never overrun.
  auto err = reinterpret_cast<res_printf_t>(filters_resource_callback("err_printf"));
  std::string longText(1000, 'x');
  err("%s", longText.c_str());
}

}  // namespace
