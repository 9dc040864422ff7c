// The MPEG reader: elementary delivery, program-stream selection across
// buffer refills, private-stream sub-streams, MPEG-1 headers and damage.
#include <gtest/gtest.h>

#include <random>

#include "mpeg_reader.h"
#include "ps_builder.h"
#include "test_util.h"

using namespace dw;
using dwtest::PsBuilder;

namespace {

struct ReaderFixture : ::testing::Test {
  dwtest::ScratchDir dir;
  dvd_engine_context* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  MpegReader r{};
  int files = 0;
  ~ReaderFixture() override {
    mpeg_reader_close(ctx, &r);
    dwtest::DestroyContext(ctx);
  }
  // Opens bytes as a file with the given selection.
  void Open(const std::vector<uint8_t>& bytes, uint32_t container, uint32_t stream, uint32_t sub = 0,
            uint32_t buffer = 0) {
    mpeg_reader_close(ctx, &r);
    r = MpegReader{};
    std::string path = dir.Path("in" + std::to_string(files++) + ".mpg");
    dwtest::WriteFile(path, bytes);
    r.container = container;
    r.stream_id = stream;
    r.substream_id = sub;
    r.buffer_size = buffer;
    ASSERT_EQ(mpeg_reader_open(ctx, &r, path.c_str()), 0);
  }
  std::vector<uint8_t> ReadAll(uint32_t chunk) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(chunk);
    for (;;) {
      uint32_t got = mpeg_reader_read(&r, buf.data(), chunk);
      EXPECT_LE(got, chunk);
      if (!got) break;
      out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    return out;
  }
};

TEST_F(ReaderFixture, ElementaryStreamDeliversEveryByteThenNothing) {
  for (size_t size : {0u, 1u, 3u, 4u, 5u, 3001u}) {
    for (uint32_t chunk : {1u, 2u, 7u, 5000u}) {
      SCOPED_TRACE(testing::Message() << size << " bytes in reads of " << chunk);
      auto bytes = dwtest::RandomBytes(size, (uint32_t)size);
      Open(bytes, 0, 0, 0, 1024);
      if (size >= 4) {
        EXPECT_EQ(r.lookahead >> 24, bytes[0]);
      }
      EXPECT_EQ(ReadAll(chunk), bytes);
      uint8_t b;
      EXPECT_EQ(mpeg_reader_read(&r, &b, 1), 0u);
      EXPECT_EQ(r.end, 1u);
    }
  }
}

// Random programs of video and audio packets whose payloads are full of
// start-code-like bytes; the selected stream's payload must come out whole,
// whatever the buffer size and read size.
TEST_F(ReaderFixture, SelectedPayloadSurvivesRefillsAndUnselectedPacketsAreSkippedWhole) {
  for (uint32_t buffer : {64u, 1000u, 4096u, kMpegReaderBuffer}) {
    SCOPED_TRACE(buffer);
    std::mt19937 rng(buffer);
    PsBuilder ps;
    std::vector<uint8_t> video;
    const size_t target = buffer == kMpegReaderBuffer ? 1200000 : 30000;  // past one 1 MiB refill
    while (ps.bytes.size() < target) {
      if (rng() % 4 == 0) ps.Pack2();
      std::vector<uint8_t> payload(1 + rng() % 2000);
      for (size_t i = 0; i < payload.size(); ++i) {
        // 00 00 01 E0 / BA patterns inside payloads are data, not structure.
        static const uint8_t kTraps[] = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x01, 0xBA, 0x00, 0x00, 0x01, 0xC0};
        payload[i] = rng() % 3 ? kTraps[i % sizeof kTraps] : uint8_t(rng());
      }
      bool selected = rng() % 2;
      ps.Pes2(selected ? 0x1E0 : 0x1C0, payload);
      if (selected) video.insert(video.end(), payload.begin(), payload.end());
    }
    for (uint32_t chunk : {1u, 4093u}) {
      if (buffer == kMpegReaderBuffer && chunk == 1) continue;  // one large case is enough
      Open(ps.bytes, 2, 0x1E0, 0, buffer);
      EXPECT_EQ(ReadAll(chunk), video) << "read size " << chunk;
      EXPECT_EQ(r.error, 0u);
    }
  }
}

TEST_F(ReaderFixture, PrivateStreamSubStreamsAndTheirHeaders) {
  PsBuilder ps;
  ps.Pack2();
  ps.Pes2(0x1BD, {1, 2, 3}, {0x80, 0xAA, 0xBB, 0xCC});
  ps.Pes2(0x1BD, {9, 9, 9}, {0x81, 0xAA, 0xBB, 0xCC});
  ps.Pes2(0x1BD, {4, 5}, {0x80, 0xAA, 0xBB, 0xCC});
  ps.Pes2(0x1BD, {6, 7}, {0xA0, 1, 2, 3, 4, 5, 6});
  ps.Pes2(0x1BD, {8}, {0x20});
  struct Row {
    uint32_t sub;
    std::vector<uint8_t> expect;
    uint32_t lpcm;
  } rows[] = {
      {0x80, {1, 2, 3, 4, 5}, 0},
      {0x81, {9, 9, 9}, 0},
      {0xA0, {6, 7}, 1},
      {0x20, {8}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sub);
    Open(ps.bytes, 2, 0x1BD, row.sub);
    EXPECT_EQ(ReadAll(3), row.expect);
    EXPECT_EQ(r.lpcm_header_seen, row.lpcm);
  }
}

TEST_F(ReaderFixture, Mpeg1StuffingUpTo16IsAcceptedA17thMakesThePacketIgnored) {
  PsBuilder inner;
  inner.Pes1(0x1E0, {0x51, 0x52});
  PsBuilder ps;
  ps.Pack1();
  ps.Pes1(0x1E0, {1, 2, 3}, 16);
  ps.Pes1(0x1E0, {0x41, 0x42}, 0);
  // Ignored as a packet; its bytes are searched and the packet inside it is found.
  PsBuilder bad;
  bad.Pes1(0x1E0, inner.bytes, 17);
  ps.Raw(bad.bytes);
  Open(ps.bytes, 1, 0x1E0);
  EXPECT_EQ(ReadAll(2), (std::vector<uint8_t>{1, 2, 3, 0x41, 0x42, 0x51, 0x52}));
}

TEST_F(ReaderFixture, DamageEndsOrStopsTheStreamCleanly) {
  // A selected MPEG-1 packet whose flag byte is none of the legal forms.
  PsBuilder malformed;
  malformed.Pack1();
  malformed.Pes1(0x1E0, {1, 2, 3, 4, 5, 6});
  malformed.Code(0x1E0);
  for (uint8_t b : {0x00, 0x06, 0x40, 0x20, 0x50, 1, 2, 3}) malformed.bytes.push_back(b);
  Open(malformed.bytes, 1, 0x1E0);
  // The look-ahead meets the damage three bytes early; from then on reads give 0.
  EXPECT_EQ(ReadAll(1), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(r.error, 1u);
  uint8_t b;
  EXPECT_EQ(mpeg_reader_read(&r, &b, 1), 0u);

  // A final packet whose length runs past the end of the file.
  PsBuilder truncated;
  truncated.Pes2(0x1E0, {7, 8, 9});
  truncated.Pes2(0x1E0, std::vector<uint8_t>(100, 1));
  truncated.bytes.erase(truncated.bytes.end() - 10, truncated.bytes.end());
  Open(truncated.bytes, 2, 0x1E0);
  EXPECT_EQ(ReadAll(64), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(r.error, 0u);
}

TEST_F(ReaderFixture, SeekingAgainDeliversTheSameBytes) {
  PsBuilder ps;
  ps.Pes2(0x1C0, {1, 2, 3, 4, 5});
  ps.Pes2(0x1C0, {6, 7});
  Open(ps.bytes, 2, 0x1C0);
  auto first = ReadAll(2);
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(mpeg_reader_seek(&r, 0), 0);
  EXPECT_EQ(ReadAll(5), first);
}

// Two readers of one program stream sharing its file blocks: each delivers
// its stream whole however far one runs ahead of the other (past the blocks
// kept, so that blocks are read again), after a seek back, and on its own
// once the other is closed.
TEST_F(ReaderFixture, ReadersSharingTheFileBlocksDeliverWhatEachDeliversAlone) {
  std::mt19937 rng(7);
  PsBuilder ps;
  std::vector<uint8_t> video, audio;
  while (ps.bytes.size() < 40000) {
    if (rng() % 4 == 0) ps.Pack2();
    std::vector<uint8_t> payload(1 + rng() % 700);
    for (uint8_t& b : payload) b = rng() % 3 ? 0x00 : uint8_t(rng());
    const bool is_video = rng() % 3 != 0;
    ps.Pes2(is_video ? 0x1E0 : 0x1C0, payload);
    (is_video ? video : audio).insert((is_video ? video : audio).end(), payload.begin(), payload.end());
  }
  // The second video packet that starts after the first block, not at a block's start.
  int64_t inside = -1;
  for (size_t i = 1000, seen = 0; i + 4 < ps.bytes.size() && inside < 0; ++i)
    if (ps.bytes[i] == 0 && ps.bytes[i + 1] == 0 && ps.bytes[i + 2] == 1 && ps.bytes[i + 3] == 0xE0 && i % 1000 &&
        ++seen == 2)
      inside = int64_t(i);
  ASSERT_GT(inside, 0);
  const std::string path = dir.Path("shared.mpg");
  dwtest::WriteFile(path, ps.bytes);
  struct Case {
    uint32_t video_chunk, audio_chunk;  // bytes per turn
    int64_t seek_video_to;  // at the middle of the video: 0 the start, 1 a packet inside a block; -1 none
    bool close_audio_early;             // after a quarter of the audio
  };
  const Case cases[] = {
      {100, 100, -1, false}, {5000, 7, -1, false}, {3, 4000, -1, false},
      {640, 90, 0, false},   {640, 90, 1, false}, {640, 90, -1, true},
  };
  for (Case c : cases) {
    if (c.seek_video_to == 1) c.seek_video_to = inside;
    SCOPED_TRACE(testing::Message() << c.video_chunk << "/" << c.audio_chunk << " seek " << c.seek_video_to
                                    << " close " << c.close_audio_early);
    // After a seek: what a reader of its own delivers from there.
    std::vector<uint8_t> after_seek = video;
    if (c.seek_video_to > 0) {
      r = MpegReader{};
      r.container = 2;
      r.stream_id = 0x1E0;
      r.buffer_size = 1000;
      ASSERT_EQ(mpeg_reader_open(ctx, &r, path.c_str()), 0);
      ASSERT_EQ(mpeg_reader_seek(&r, uint64_t(c.seek_video_to)), 0);
      after_seek = ReadAll(333);
      mpeg_reader_close(ctx, &r);
      ASSERT_FALSE(after_seek.empty());
    }
    MpegReader v{}, a{};
    v.container = a.container = 2;
    v.stream_id = 0x1E0;
    a.stream_id = 0x1C0;
    v.buffer_size = a.buffer_size = 1000;
    ASSERT_EQ(mpeg_reader_open(ctx, &v, path.c_str()), 0);
    ASSERT_EQ(mpeg_reader_open(ctx, &a, path.c_str()), 0);
    ASSERT_EQ(mpeg_reader_share(ctx->svc, &v, &a, path.c_str()), 0);
    EXPECT_EQ(mpeg_reader_share(ctx->svc, &v, &a, path.c_str()), 1) << "already sharing";
    std::vector<uint8_t> got_v, got_a, buf(8000);
    bool sought = false, audio_open = true;
    for (;;) {
      const uint32_t nv = mpeg_reader_read(&v, buf.data(), c.video_chunk);
      got_v.insert(got_v.end(), buf.begin(), buf.begin() + nv);
      if (c.seek_video_to >= 0 && !sought && got_v.size() > video.size() / 2) {
        sought = true;
        ASSERT_EQ(mpeg_reader_seek(&v, uint64_t(c.seek_video_to)), 0);
        got_v.clear();
      }
      uint32_t na = 0;
      if (audio_open) {
        na = mpeg_reader_read(&a, buf.data(), c.audio_chunk);
        got_a.insert(got_a.end(), buf.begin(), buf.begin() + na);
        if (c.close_audio_early && got_a.size() > audio.size() / 4) {
          mpeg_reader_close(ctx, &a);
          audio_open = false;
        }
      }
      if (nv == 0 && na == 0) break;
    }
    EXPECT_EQ(got_v, after_seek);
    if (!c.close_audio_early) {
      EXPECT_EQ(got_a, audio);
    }
    EXPECT_EQ(v.error, 0u);
    mpeg_reader_close(ctx, &v);
    mpeg_reader_close(ctx, &a);
  }
}

TEST_F(ReaderFixture, OpenFailureIsReported) {
  dwtest::g_printed.Clear();
  MpegReader missing{};
  std::string path = dir.Path("none.mpg");
  EXPECT_EQ(mpeg_reader_open(ctx, &missing, path.c_str()), 1);
  EXPECT_EQ(dwtest::g_printed.errors, std::vector<std::string>{"Unable to open file " + path});
  mpeg_reader_close(ctx, &missing);
  mpeg_reader_close(ctx, &missing);  // safe twice
}

}  // namespace
