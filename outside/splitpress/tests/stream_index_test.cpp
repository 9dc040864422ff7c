// Reading the recording's index files, also while they grow.
#include <gtest/gtest.h>

#include "stream_index.h"

namespace {

using namespace kiv::index;

// Lays the records back to back after the header, so record i starts at kHeaderSize + i *
// kRecordSize.
std::vector<uint8_t> MakeIndex(char kind, const std::vector<Entry>& entries) {
  std::vector<uint8_t> v(kHeaderSize + entries.size() * kRecordSize);
  WriteHeader(v.data(), kind);
  for (size_t i = 0; i < entries.size(); ++i) WriteRecord(v.data() + kHeaderSize + i * kRecordSize, entries[i]);
  return v;
}

TEST(StreamIndex, ReadsWhatTheWriterWrote) {
  std::vector<Entry> in = {{0, 3600}, {20480, 3600 + 43200}, {40960, 3600 + 86400}};
  std::vector<uint8_t> file = MakeIndex('V', in);
  struct Case {
    const char* label;
    size_t cut;  // bytes dropped from the end
    char kind;
    bool ok;
    size_t entries;
  } cases[] = {
      {"whole", 0, 'V', true, 3},
      {"growing: inside the last record", 5, 'V', true, 2},
      {"header only", file.size() - kHeaderSize, 'V', true, 0},
      {"shorter than the header", file.size() - 3, 'V', false, 0},
      {"the other stream's kind", 0, 'A', false, 0},
  };
  // A cut inside a record costs that record alone, so three become two. A bare header is a valid
  // empty index, while three remaining bytes are refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Entry> out;
    EXPECT_EQ(ParseIndex(file.data(), file.size() - c.cut, c.kind, &out), c.ok);
    // Must stop the test on a mismatch, since the loop below indexes the input by the output's
    // size.
    ASSERT_EQ(out.size(), c.entries);
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].offset, in[i].offset);
      EXPECT_EQ(out[i].pts, in[i].pts);
    }
  }
  // One changed byte at the start of the header is enough for refusal.
  std::vector<uint8_t> bad = file;
  bad[0] = 'X';
  std::vector<Entry> out;
  EXPECT_FALSE(ParseIndex(bad.data(), bad.size(), 'V', &out));
}

// Offset 150 after 200 ends the parse. The later 300 is not picked up again, although it would be
// in order after 200.
TEST(StreamIndex, DecreasingOffsetEndsTheUsablePart) {
  std::vector<uint8_t> file = MakeIndex('A', {{100, 0}, {200, 1000}, {150, 2000}, {300, 3000}});
  std::vector<Entry> out;
  ASSERT_TRUE(ParseIndex(file.data(), file.size(), 'A', &out));
  EXPECT_EQ(out.size(), 2u);
}

// The entries run across the 33-bit wrap, so 500 counts as later than wrap - 100. An entry whose
// stamp equals the time is itself the answer (500 gives offset 20, 499 gives 10), and a time ahead
// of the first entry gives null.
TEST(StreamIndex, EntryBeforeATime) {
  const int64_t wrap = int64_t(1) << 33;
  std::vector<Entry> e = {{0, wrap - 1000}, {10, wrap - 100}, {20, 500}, {30, 2000}};
  struct Case {
    int64_t pts;
    int64_t expect_offset;  // -1: none
  } cases[] = {{wrap - 2000, -1}, {wrap - 1000, 0}, {wrap - 50, 10}, {499, 10}, {500, 20}, {100000, 30}};
  for (const Case& c : cases) {
    const Entry* got = EntryBefore(e, c.pts);
    if (c.expect_offset < 0) EXPECT_EQ(got, nullptr) << c.pts;
    else {
      ASSERT_NE(got, nullptr) << c.pts;
      EXPECT_EQ(int64_t(got->offset), c.expect_offset) << c.pts;
    }
  }
  EXPECT_EQ(EntryBefore({}, 0), nullptr);
}

}  // namespace
