// The header sniff on hand-made first bytes of recordings.
#include <gtest/gtest.h>

#include <vector>

#include "engine/library/archive/mpeg_header.h"

namespace kiv::engine {
namespace {

// 8192 bytes: a pack start code with the given byte 4, and, when at is not 0,
// a sequence header there for w x h at rate code `rate` with header byte 11
// = flags, followed by `next` (a start code's last byte) where the matrices
// say the next start code stands.
std::vector<uint8_t> Stream(uint8_t byte4, size_t at = 0, int w = 720, int h = 576, int rate = 3, uint8_t flags = 0,
                            uint8_t next = 0xB8, bool byte75 = false) {
  std::vector<uint8_t> s(kMpegHeaderReadSize, 0xFF);
  s[0] = 0;
  s[1] = 0;
  s[2] = 1;
  s[3] = 0xBA;
  s[4] = byte4;
  if (at) {
    uint8_t* p = s.data() + at;
    p[0] = 0, p[1] = 0, p[2] = 1, p[3] = 0xB3;
    uint32_t v = (uint32_t(w) << 20) | (uint32_t(h) << 8) | 0x20 | uint32_t(rate);
    p[4] = uint8_t(v >> 24), p[5] = uint8_t(v >> 16), p[6] = uint8_t(v >> 8), p[7] = uint8_t(v);
    p[11] = flags;
    size_t after = 12;
    if (flags & 1)
      after = 76;
    else if (flags & 2) {
      if (at + 75 < s.size()) p[75] = byte75 ? 1 : 0;
      after = byte75 ? 140 : 76;
    }
    if (at + after + 4 <= s.size()) {
      p[after] = 0, p[after + 1] = 0, p[after + 2] = 1, p[after + 3] = next;
    }
  }
  return s;
}

TEST(MpegHeader, TypeFromThePackHeader) {
  struct Case {
    uint8_t byte4;
    int32_t type;
  } cases[] = {{0x21, 1}, {0x44, 2}, {0x7F, 2}, {0x00, 1}, {0x80, -1}, {0xBF, -1}, {0xC0, 0}, {0xFF, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> s = Stream(c.byte4);
    EXPECT_EQ(SniffMpegHeader(s.data(), s.size()).mpeg_type, c.type) << int(c.byte4);
  }
}

TEST(MpegHeader, SequenceHeaderGivesSizeAndRate) {
  std::vector<uint8_t> s = Stream(0x21, 14, 720, 576, 3);
  MpegHeaderFacts f = SniffMpegHeader(s.data(), s.size());
  EXPECT_EQ(f.mpeg_type, 1);
  EXPECT_EQ(f.width, 720);
  EXPECT_EQ(f.height, 576);
  EXPECT_EQ(f.frame_rate, 25.0);

  const double rates[16] = {0, 23.976, 24, 25, 29.97, 30, 50, 59.94, 60, 0, 0, 0, 0, 0, 0, 0};
  for (unsigned code = 0; code < 16; ++code) EXPECT_EQ(FrameRateForCode(code), rates[code]) << code;
}

TEST(MpegHeader, Mpeg2PackWithMpeg1VideoIsType1) {
  struct Case {
    const char* label;
    uint8_t flags;
    bool byte75;
    uint8_t next;
    int32_t type;
  } cases[] = {
      {"no matrices, group next", 0, false, 0xB8, 1},
      {"no matrices, extension next", 0, false, 0xB5, 2},
      {"non-intra matrix, group next", 1, false, 0xB8, 1},
      {"intra matrix only, group next", 2, false, 0xB8, 1},
      {"both matrices, group next", 2, true, 0xB8, 1},
      {"both matrices, extension next", 2, true, 0xB5, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> s = Stream(0x44, 14, 352, 288, 3, c.flags, c.next, c.byte75);
    MpegHeaderFacts f = SniffMpegHeader(s.data(), s.size());
    EXPECT_EQ(f.mpeg_type, c.type) << c.label;
    EXPECT_EQ(f.width, 352) << c.label;
  }
}

TEST(MpegHeader, ShortOrForeignBytesAreNotRecognised) {
  std::vector<uint8_t> s = Stream(0x44, 14);
  MpegHeaderFacts short_read = SniffMpegHeader(s.data(), s.size() - 1);
  EXPECT_EQ(short_read.mpeg_type, -1);
  EXPECT_EQ(short_read.width, 0);
  EXPECT_EQ(SniffMpegHeader(nullptr, 0).mpeg_type, -1);

  std::vector<uint8_t> riff(kMpegHeaderReadSize, 0);
  memcpy(riff.data(), "RIFF\x10\0\0\0AVI ", 12);
  MpegHeaderFacts avi = SniffMpegHeader(riff.data(), riff.size());
  EXPECT_EQ(avi.mpeg_type, -1);
  EXPECT_EQ(avi.frame_rate, 0.0);

  // A pack without a sequence header keeps its type and no size.
  std::vector<uint8_t> bare = Stream(0x21);
  MpegHeaderFacts f = SniffMpegHeader(bare.data(), bare.size());
  EXPECT_EQ(f.mpeg_type, 1);
  EXPECT_EQ(f.width, 0);
  EXPECT_EQ(f.frame_rate, 0.0);
}

TEST(MpegHeader, LateSequenceHeaderReadsNothingPastTheBuffer) {
  // The last offset searched; its byte 75 and the next start code lie past
  // the 8192 bytes. Handed a buffer of exactly that size (ASan sees a read
  // past it), the sniff keeps the pack's type.
  std::vector<uint8_t> s = Stream(0x44, 8159, 720, 576, 3, 2);
  std::vector<uint8_t> exact(s.begin(), s.end());
  MpegHeaderFacts f = SniffMpegHeader(exact.data(), exact.size());
  EXPECT_EQ(f.mpeg_type, 2);
  EXPECT_EQ(f.width, 720);
  // One past the last offset is not searched.
  std::vector<uint8_t> late = Stream(0x44, 8160);
  EXPECT_EQ(SniffMpegHeader(late.data(), late.size()).width, 0);
}

}  // namespace
}  // namespace kiv::engine
