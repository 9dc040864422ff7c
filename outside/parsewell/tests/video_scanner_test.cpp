// The video scanner fed in pieces of any size finds the same start codes and
// headers as fed at once, with slice data full of zero and one bytes that
// only look like the beginnings of start codes.
#include <gtest/gtest.h>

#include <vector>

#include "mpegparse/start_code_search.h"
#include "mpegparse/video_scanner.h"
#include "synth_stream.h"

namespace kiv::test {
namespace {

// Slice data in front of every picture and of the sequence end: near-misses
// of a start code prefix (zero runs, single ones, a one after one zero).
Bytes WithSlices(const Bytes& es) {
  static const uint8_t kSliceData[] = {0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x01, 0x01, 0xff,
                                       0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0xff};
  Bytes out;
  for (size_t i = 0; i < es.size(); ++i) {
    const bool code = i + 3 < es.size() && es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1;
    if (code && (es[i + 3] == 0x00 || es[i + 3] == 0xb7) && !out.empty()) {
      const uint8_t slice[4] = {0, 0, 1, 0x01};
      out.insert(out.end(), slice, slice + 4);
      for (int k = 0; k < 30; ++k) out.insert(out.end(), kSliceData, kSliceData + sizeof kSliceData);
    }
    out.push_back(es[i]);
  }
  return out;
}

mpeg::VideoDescription Scan(const Bytes& es, const std::vector<size_t>& pieces) {
  mpeg::VideoScanner s;
  size_t at = 0, k = 0;
  while (at < es.size()) {
    size_t n = pieces[k++ % pieces.size()];
    if (n > es.size() - at) n = es.size() - at;
    s.Feed(es.data() + at, n);
    at += n;
  }
  s.Finish();
  return s.description();
}

TEST(VideoScanner, PiecesOfAnySizeGiveTheSameDescription) {
  VideoParams v;
  v.gop_length = 12;
  v.gops = 5;
  v.repeat_first_field = true;
  v.display_extension = true;
  const Bytes es = WithSlices(MakeVideoEs(v));
  const mpeg::VideoDescription whole = Scan(es, {es.size()});
  ASSERT_TRUE(whole.have_sequence);
  EXPECT_EQ(whole.width(), 720u);
  EXPECT_EQ(whole.height(), 576u);
  EXPECT_TRUE(whole.mpeg2);
  EXPECT_TRUE(whole.have_display);
  EXPECT_TRUE(whole.have_coding);
  EXPECT_EQ(whole.pictures, 60u);
  EXPECT_EQ(whole.gops, 5u);
  EXPECT_EQ(whole.gop_length, 12u);
  EXPECT_EQ(whole.sequence_ends, 1u);

  const std::vector<std::vector<size_t>> splits = {{1}, {2}, {3}, {4}, {5}, {7}, {13}, {64}, {1, 2, 3, 500}, {3, 1, 1, 2}};
  for (const auto& pieces : splits) {
    const mpeg::VideoDescription d = Scan(es, pieces);
    SCOPED_TRACE(testing::Message() << "first piece " << pieces[0] << " of " << pieces.size());
    EXPECT_EQ(d.have_sequence, whole.have_sequence);
    EXPECT_EQ(d.width(), whole.width());
    EXPECT_EQ(d.height(), whole.height());
    EXPECT_EQ(d.have_display, whole.have_display);
    EXPECT_EQ(d.have_coding, whole.have_coding);
    EXPECT_EQ(d.coding.picture_structure, whole.coding.picture_structure);
    EXPECT_EQ(d.pictures, whole.pictures);
    EXPECT_EQ(d.frames, whole.frames);
    EXPECT_EQ(d.fields, whole.fields);
    EXPECT_EQ(d.repeated, whole.repeated);
    EXPECT_EQ(d.gops, whole.gops);
    EXPECT_EQ(d.gop_length, whole.gop_length);
    EXPECT_EQ(d.anchor_distance, whole.anchor_distance);
    EXPECT_EQ(d.sequence_ends, whole.sequence_ends);
    EXPECT_EQ(d.first_gop_closed, whole.first_gop_closed);
  }
}

// The prefix search at every position of a block of near misses, with the
// block's end cutting through the prefix or not.
TEST(StartCodeSearch, FindsThePrefixAtEveryPositionAndNotPastTheEnd) {
  for (size_t at = 0; at < 48; ++at) {
    Bytes b(52);
    static const uint8_t kNearMisses[8] = {0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x80};
    for (size_t k = 0; k < b.size(); ++k) b[k] = kNearMisses[k % 8];
    for (size_t k = 0; k + 2 < b.size(); ++k)
      ASSERT_FALSE(b[k] == 0 && b[k + 1] == 0 && b[k + 2] == 1) << "the near misses hold a prefix at " << k;
    SCOPED_TRACE(testing::Message() << "prefix at " << at);
    b[at] = 0, b[at + 1] = 0, b[at + 2] = 1;
    const uint8_t* p = b.data();
    EXPECT_EQ(mpeg::FindStartCodePrefix(p, p + b.size()), p + at);
    EXPECT_EQ(mpeg::FindStartCodePrefix(p, p + at + 3), p + at);
    EXPECT_EQ(mpeg::FindStartCodePrefix(p, p + at + 2), p + at + 2);  // its 01 is past the end
    EXPECT_EQ(mpeg::FindStartCodePrefix(p + at + 1, p + b.size()), p + b.size());
  }
}

}  // namespace
}  // namespace kiv::test
