/*
 * Runs the video, audio and subpicture feeders on small hand-made streams, plus one stream encoded
 * by ffmpeg, and compares what they hand on. Feed supplies an engine context and an open reader
 * over a file; Capture takes the place of the multiplexer's FIFO and keeps the bytes and side
 * records; EncoderLog takes the place of a PCM encoder. Error messages collect in one shared list
 * that a new Feed empties, so a check on that list concerns the most recently built Feed.
 */
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "discwright_api.h"
#include "feeders.h"

namespace {

using namespace dw;
using Bytes = std::vector<uint8_t>;

std::vector<std::string>& errors() {
  static std::vector<std::string> e;
  return e;
}
void record_error(const char* format, ...) {
  char t[512];
  va_list a;
  va_start(a, format);
  vsnprintf(t, sizeof t, format, a);
  va_end(a);
  errors().push_back(t);
}
// The engine asks for its services by name; this lookup provides the error printer and answers
// null for other names.
void* services(const char* name) {
  return strcmp(name, "err_printf") == 0 ? reinterpret_cast<void*>(record_error) : nullptr;
}

// The multiplexer's side of a FIFO: every byte and every record it is told.
struct Capture {
  // The record is copied because the feeders pass the address of a local struct, which is gone
  // once they return.
  struct Aux {
    uint32_t id, offset;
    Bytes record;
  };
  Bytes bytes;
  std::vector<Aux> aux;
  // Counts total bytes accepted. A write that would pass the limit is refused whole and returns 0;
  // the default value lets the small test streams through.
  uint32_t refuse_after = 0xFFFFFFFFu;
  bufstream_t bs{};
  Capture() {
    // The callbacks find their Capture through this pointer, so the object must stay at the same
    // address while bs is in use.
    bs.state = this;
    bs.write_bytes = [](bufstream_t* s, const uint8_t* p, uint32_t n) -> uint32_t {
      auto* c = static_cast<Capture*>(s->state);
      if (c->bytes.size() + n > c->refuse_after) return 0;
      c->bytes.insert(c->bytes.end(), p, p + n);
      return n;
    };
    // The callback receives the offset before the id, while Aux stores the id first; swapping them
    // would still compile, as both are uint32_t.
    bs.aux_info = [](bufstream_t* s, uint32_t offset, uint32_t id, void* info, uint32_t size) -> int32_t {
      auto* c = static_cast<Capture*>(s->state);
      const uint8_t* p = static_cast<const uint8_t*>(info);
      c->aux.push_back({id, offset, p ? Bytes(p, p + size) : Bytes()});
      return 0;
    };
  }
  // Returns copies in arrival order, so index k is the k-th record of that kind.
  std::vector<Aux> of(uint32_t id) const {
    std::vector<Aux> out;
    for (const Aux& a : aux)
      if (a.id == id) out.push_back(a);
    return out;
  }
  static PictureRecord picture(const Aux& a) {
    PictureRecord r;
    // Copying out of the byte vector avoids an unaligned access; the record must hold at least
    // sizeof(PictureRecord) bytes.
    memcpy(&r, a.record.data(), sizeof r);
    return r;
  }
};

// Owns an engine and a reader for one test. With an existing path the data argument is ignored and
// that file is opened as it is; otherwise the data is first written to a file in the temporary
// folder, so each name should be distinct within the tests.
struct Feed {
  dvd_engine_context* ctx = nullptr;
  MpegReader reader{};
  std::filesystem::path path;
  Feed(const std::string& name, const Bytes& data, const std::string& existing = "") {
    void* h = nullptr;
    BCDVDEngine(&h, BCDVD_CREATE, reinterpret_cast<uintptr_t>(services), 0);
    ctx = static_cast<dvd_engine_context*>(h);
    path = existing.empty() ? std::filesystem::temp_directory_path() / ("kiv_feed_" + name)
                            : std::filesystem::path(existing);
    if (existing.empty()) {
      FILE* f = fopen(path.string().c_str(), "wb");
      fwrite(data.data(), 1, data.size(), f);
      fclose(f);
    }
    // Cleared after the engine is created but before the reader opens, so messages from opening
    // are kept.
    errors().clear();
    EXPECT_EQ(mpeg_reader_open(ctx, &reader, path.string().c_str()), 0);
  }
  ~Feed() {
    // The reader is closed first because closing it still needs the context.
    mpeg_reader_close(ctx, &reader);
    BCDVDEngine(ctx, BCDVD_DESTROY, 0, 0);
  }
};

// Times are in 27 MHz ticks: 27000000 / 25 frames per second = 1080000 per frame, with the half
// and one-and-a-half frame values derived from it.
VideoInfo pal_video(bool mpeg2) {
  VideoInfo v{};
  v.class_code = 4;
  v.frame_rate_code = 3;
  v.frame_duration = 1080000;
  v.half_frame = 540000;
  v.frame_and_half = 1620000;
  v.mpeg2 = mpeg2;
  return v;
}

Bytes seq_header() { return {0, 0, 1, 0xB3, 0x2D, 0x02, 0x40, 0x33, 0xFF, 0xFF, 0xE0, 0x18}; }
Bytes gop_header() { return {0, 0, 1, 0xB8, 0x00, 0x08, 0x00, 0x00}; }
// The temporal reference is 10 bits wide and straddles two bytes: the upper eight come first, the
// lower two share the next byte with the coding type. For tr = 2 and type = 1 the bytes are 0x00
// and 0x88. A short slice follows the header, making 15 bytes in all.
Bytes picture(uint32_t tr, uint32_t type) {
  return {0, 0, 1, 0x00, static_cast<uint8_t>(tr >> 2), static_cast<uint8_t>((tr & 3) << 6 | type << 3), 0xFF, 0xF8,
          0, 0, 1, 0x01, 0x12, 0x34, 0x56};
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// In still mode a single picture finishes the stream, so the first call already returns 1 although
// it fed a unit. The second picture in the input must not reach the output.
TEST(VideoFeeder, StillPictureUnitEndsTheVideo) {
  Bytes stream = cat({seq_header(), gop_header(), picture(0, 1), picture(1, 2)});
  Feed f("still", stream);
  Capture c;
  VideoInfo v = pal_video(false);
  EXPECT_EQ(feed_video_picture(f.ctx, &f.reader, &c.bs, &v, true, false, true), 1);
  // The closing start code is not in the input; the feeder adds it. The unit is 12 + 8 + 15 + 4 =
  // 39 bytes, and the still-size record must carry that same total as its offset.
  Bytes unit = cat({seq_header(), gop_header(), picture(0, 1), {0, 0, 1, 0xB7}});
  EXPECT_EQ(c.bytes, unit);
  ASSERT_EQ(c.of(AUX_PICTURE_UNIT).size(), 1u);
  PictureRecord r = Capture::picture(c.of(AUX_PICTURE_UNIT)[0]);
  EXPECT_EQ(r.bytes, unit.size());
  EXPECT_EQ(r.flags, 3);
  EXPECT_EQ(r.coding_type, 1);
  // The picture start code follows the 12-byte sequence header and the 8-byte GOP header.
  EXPECT_EQ(r.picture_offset, 20);
  ASSERT_EQ(c.of(AUX_STILL_SIZE).size(), 1u);
  EXPECT_EQ(c.of(AUX_STILL_SIZE)[0].offset, unit.size());
  EXPECT_EQ(c.of(AUX_SEQUENCE_HEADER)[0].record.size(), 24u);
  EXPECT_EQ(c.aux.back().id, AUX_END_OF_VIDEO);
  EXPECT_EQ(v.pictures_fed, 1u);
}

TEST(VideoFeeder, TimesOfThePictureAfterAGop) {
  Bytes stream = cat({gop_header(), picture(2, 1), picture(0, 3), picture(1, 3)});
  Feed f("times", stream);
  Capture c;
  VideoInfo v = pal_video(false);
  EXPECT_EQ(feed_video_picture(f.ctx, &f.reader, &c.bs, &v, false, false, false), 0);
  EXPECT_EQ(feed_video_picture(f.ctx, &f.reader, &c.bs, &v, false, false, false), 0);
  EXPECT_EQ(feed_video_picture(f.ctx, &f.reader, &c.bs, &v, false, false, false), 0);
  EXPECT_EQ(feed_video_picture(f.ctx, &f.reader, &c.bs, &v, false, false, false), 1);  // end of input
  auto units = c.of(AUX_PICTURE_UNIT);
  ASSERT_EQ(units.size(), 3u);
  struct Expect {
    int64_t dts, pts;
    uint32_t gop_offset;
    // Decoding times advance one frame per picture in stream order, while presentation is
    // (temporal reference + 1) frames here: the first picture has reference 2, so 3 x 1080000 =
    // 3240000. Its gop_offset is 2 x 1080000 = 2160000, and the two pictures that follow without a
    // GOP header expect 0.
    uint16_t type;
  } expect[] = {{0, 3240000, 2160000, 1}, {1080000, 1080000, 0, 3}, {2160000, 2160000, 0, 3}};
  for (int k = 0; k < 3; ++k) {
    PictureRecord r = Capture::picture(units[k]);
    EXPECT_EQ(r.decoding_time, expect[k].dts) << k;
    EXPECT_EQ(r.presentation_time, expect[k].pts) << k;
    EXPECT_EQ(r.gop_offset, expect[k].gop_offset) << k;
    EXPECT_EQ(r.coding_type, expect[k].type) << k;
  }
  EXPECT_EQ(c.bytes, stream);  // nothing added, nothing lost
  auto headers = c.of(AUX_PICTURE_HEADER);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].record, (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
}

// Needs ffmpeg and a POSIX shell, since the command relies on single quotes and /dev/null. Two B
// pictures between references make stream order differ from display order, which the hand-made
// streams barely exercise.
TEST(VideoFeeder, RealStreamUnitByUnit) {
  auto es = std::filesystem::temp_directory_path() / "kiv_feed_real.m2v";
  std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -frames:v 30 -g 12 -bf 2 "
                    "-c:v mpeg2video -f mpeg2video '" + es.string() + "' 2>/dev/null";
  ASSERT_EQ(system(cmd.c_str()), 0);
  Bytes data;
  {
    FILE* fh = fopen(es.string().c_str(), "rb");
    uint8_t b[65536];
    size_t n;
    while ((n = fread(b, 1, sizeof b, fh)) > 0) data.insert(data.end(), b, b + n);
    fclose(fh);
  }
  Feed f("real", {}, es.string());
  Capture c;
  VideoInfo v = pal_video(true);
  int units = 0;
  while (feed_video_picture(f.ctx, &f.reader, &c.bs, &v, false, false, false) == 0) ++units;
  // The message operand is evaluated only when the check fails, so errors()[0] is not read from an
  // empty list.
  EXPECT_TRUE(errors().empty()) << errors()[0];
  auto records = c.of(AUX_PICTURE_UNIT);
  EXPECT_EQ(records.size(), 30u);
  EXPECT_EQ(c.bytes, data);
  int i_pictures = 0;
  uint32_t sum = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    PictureRecord r = Capture::picture(records[k]);
    // Record order is stream order, so decoding times must rise by exactly one frame without gaps,
    // whatever the picture type.
    EXPECT_EQ(r.decoding_time, static_cast<int64_t>(k) * 1080000) << k;
    if (r.coding_type == 1) {
      ++i_pictures;
      EXPECT_EQ(r.flags & 2, 2) << k;
    }
    sum += r.bytes;
  }
  EXPECT_EQ(i_pictures, 3);  // GOPs of 12 over 30 pictures
  EXPECT_EQ(Capture::picture(records[0]).flags, 3);
  EXPECT_EQ(sum, data.size());  // every byte belongs to a unit
}

// Covers two failures: an MPEG-2 stream whose pictures lack the coding extension, and a FIFO that
// stops accepting data. The second Feed clears the shared error list, so the last check cannot
// match a message from the first.
TEST(VideoFeeder, MissingPictureCodingExtensionAndRefusedWrites) {
  Feed f("noext", cat({seq_header(), picture(0, 1), picture(1, 2), picture(2, 2)}));
  Capture c;
  VideoInfo v = pal_video(true);
  EXPECT_EQ(feed_video_picture(f.ctx, &f.reader, &c.bs, &v, false, false, false), 1);
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().back(), "Invalid MPEG2 Video stream, no picture coding extension present");
  Feed g("refused", cat({seq_header(), picture(0, 1)}));
  Capture d;
  // The limit falls inside the 12-byte sequence header; the expected message shows that the
  // refused piece is a single byte.
  d.refuse_after = 5;
  VideoInfo w = pal_video(false);
  EXPECT_EQ(feed_video_picture(g.ctx, &g.reader, &d.bs, &w, false, false, false), 1);
  EXPECT_EQ(errors().back(), "Unable to write 1 bytes to the video bufstream");
}

// The padding bit in the third byte has to agree with the real length, because the feeder picks
// 577 or 576 bytes from that bit alone. The fill values used here contain no sync pattern.
Bytes mp2_frame(uint8_t fill, bool padded) {
  Bytes f(padded ? 577 : 576, fill);
  f[0] = 0xFF, f[1] = 0xFD, f[2] = static_cast<uint8_t>(0xA4 | (padded ? 2 : 0)), f[3] = 0x44;
  return f;
}

TEST(AudioFeeders, MpegFramesWithStrayBytesAndPadding) {
  Feed f("mp2", cat({{1, 2, 3}, mp2_frame(0x11, false), mp2_frame(0x22, true), mp2_frame(0x33, false)}));
  Capture c;
  AudioInfo a{};
  a.format = kAudioLayer2;
  a.frame_bytes = 576;
  a.max_frame_bytes = 577;
  a.frame_duration = 648000.5;
  while (feed_mpeg_audio_frame(f.ctx, &f.reader, &c.bs, &a) == 0) {
  }
  auto frames = c.of(AUX_AUDIO_FRAME);
  ASSERT_EQ(frames.size(), 3u);
  // The three stray bytes before the first sync word are copied and charged to that frame: 576 + 3
  // = 579.
  uint32_t sizes[3] = {579, 577, 576};
  // Each time is rounded up from the frame count times the exact duration, so rounding does not
  // build up: 2 x 648000.5 gives 1296001, whereas adding the rounded 648001 twice would give
  // 1296002.
  int64_t times[3] = {0, 648001, 1296001};
  for (int k = 0; k < 3; ++k) {
    uint32_t bytes;
    int64_t time;
    memcpy(&bytes, frames[k].record.data(), 4);
    // The time sits at offset 8, after the 32-bit size and a 32-bit zero.
    memcpy(&time, frames[k].record.data() + 8, 8);
    EXPECT_EQ(bytes, sizes[k]) << k;
    EXPECT_EQ(time, times[k]) << k;
  }
  EXPECT_EQ(c.bytes.size(), 3u + 576 + 577 + 576);
  EXPECT_EQ(a.frames_fed, 3u);
  AudioInfo pcm = a;
  pcm.format = kAudioLpcm;
  // Without an encoder the call fails before it touches the reader, so it is the format that is
  // rejected here and not the exhausted input.
  EXPECT_EQ(feed_mpeg_audio_frame(f.ctx, &f.reader, &c.bs, &pcm), 1);
  EXPECT_FALSE(errors().empty());
}

// At 44100 Hz the low bit of the fifth byte selects the longer frame: 0x4F is odd and takes 102
// bytes, 0x4E is even and takes 100. Were the choice wrong, the second frame would start at the
// wrong byte.
TEST(AudioFeeders, Ac3LongerFrameAt44100) {
  auto frame = [](uint8_t size_code, size_t size) {
    Bytes b(size, 0x5A);
    b[0] = 0x0B, b[1] = 0x77, b[4] = static_cast<uint8_t>(0x40 | size_code);
    return b;
  };
  Feed f("ac3", cat({frame(0x0F, 102), frame(0x0E, 100)}));
  Capture c;
  AudioInfo a{};
  a.format = kAudioAc3;
  a.sample_rate = 44100;
  a.frame_bytes = 100;
  a.max_frame_bytes = 102;
  a.frame_duration = 1000;
  EXPECT_EQ(feed_ac3_frame(f.ctx, &f.reader, &c.bs, &a), 0);
  EXPECT_EQ(feed_ac3_frame(f.ctx, &f.reader, &c.bs, &a), 0);
  EXPECT_EQ(feed_ac3_frame(f.ctx, &f.reader, &c.bs, &a), 1);
  auto frames = c.of(AUX_AUDIO_FRAME);
  ASSERT_EQ(frames.size(), 2u);
  // Checking one byte is enough because both sizes are below 256 and the record starts with the
  // little-endian size.
  EXPECT_EQ(frames[0].record[0], 102);
  EXPECT_EQ(frames[1].record[0], 100);
}

// The subpicture comes from memory, so Feed serves only for its context. The fed flag, held by the
// caller, makes the second call return 1 without writing bytes or records.
TEST(AudioFeeders, SubpictureUnitIsFedOnce) {
  Feed f("spu", {0});
  Capture c;
  Bytes unit(40, 7);
  bool fed = false;
  EXPECT_EQ(feed_subpicture(f.ctx, &c.bs, unit.data(), 40, &fed, 1080000), 0);
  ASSERT_EQ(c.aux.size(), 2u);
  EXPECT_EQ(c.aux[0].id, AUX_SUBPICTURE_UNIT);
  EXPECT_EQ(c.aux[1].id, AUX_END_OF_STREAM);
  EXPECT_EQ(feed_subpicture(f.ctx, &c.bs, unit.data(), 40, &fed, 1080000), 1);
  EXPECT_EQ(c.aux.size(), 2u);
  EXPECT_EQ(c.bytes, unit);
}

}  // namespace

namespace {

// The PCM blocks an outside encoder was given.
struct EncoderLog {
  std::vector<Bytes> blocks;
  // Returned from each put; a nonzero value refuses the block, though the block is logged first.
  int32_t answer = 0;
  static int32_t put(void* self, const void* pcm, int32_t bytes) {
    auto* log = static_cast<EncoderLog*>(self);
    const uint8_t* p = static_cast<const uint8_t*>(pcm);
    log->blocks.push_back(Bytes(p, p + bytes));
    return log->answer;
  }
  // The encoder keeps a pointer to this log, so the log must outlive it.
  PcmEncoder encoder() { return {this, put}; }
};

// The input holds 17 bytes: two whole 8-byte blocks and one left over, so the third call reads 1
// of 8 bytes and must end the audio without reaching the encoder.
TEST(AudioFeeders, PcmBlocksGoThroughTheEncoder) {
  // Two 8-byte blocks of big-endian samples as a program stream carries them.
  Feed f("lpcm", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x21});
  Capture c;
  AudioInfo a{};
  a.format = kAudioLpcm;
  a.frame_bytes = 8;
  struct Case {
    const char* label;
    // Any nonzero value makes the feeder swap each byte pair, turning 01 02 into 02 01; zero
    // passes the samples through unchanged.
    uint8_t container;  // 0 as in a WAV file, else a program stream
    bool lincodec;      // feed_pcm_block, else feed_mpeg_audio_frame with an encoder
    Bytes first;
  } cases[] = {
      {"program stream through the MPEG audio encoder", 2, false, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07}},
      {"WAV samples through the linear PCM encoder", 0, true, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // Both cases share one reader, which the previous case has run to its end.
    ASSERT_EQ(mpeg_reader_seek(&f.reader, 0), 0);
    a.container = k.container;
    a.frames_fed = 0;
    EncoderLog log;
    PcmEncoder e = log.encoder();
    auto feed = [&] { return k.lincodec ? feed_pcm_block(f.ctx, &f.reader, &a, e, nullptr)
                                        : feed_mpeg_audio_frame(f.ctx, &f.reader, &c.bs, &a, &e); };
    EXPECT_EQ(feed(), 0);
    EXPECT_EQ(feed(), 0);
    EXPECT_EQ(feed(), 1) << "a short last block is the end of the input";
    ASSERT_EQ(log.blocks.size(), 2u);
    EXPECT_EQ(log.blocks[0], k.first);
    EXPECT_EQ(a.frames_fed, 2u);
  }
  EXPECT_TRUE(c.bytes.empty()) << "the encoder writes the FIFO, not the feeder";
  // Silence is zeros and never ends; a refused block ends the audio.
  AudioInfo silence{};
  silence.format = kAudioLpcm;
  silence.silent = 1;
  silence.frame_bytes = 320;
  EncoderLog log;
  PcmEncoder e = log.encoder();
  // Silent blocks need no input, so a null reader is accepted.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(feed_pcm_block(f.ctx, nullptr, &silence, e, nullptr), 0);
  EXPECT_EQ(log.blocks.size(), 3u);
  EXPECT_EQ(log.blocks[2], Bytes(320, 0));
  log.answer = 1;
  EXPECT_EQ(feed_mpeg_audio_frame(f.ctx, nullptr, &c.bs, &silence, &e), 1);
  // The refused block reached the log but is not counted, because frames_fed rises only after put
  // succeeds.
  EXPECT_EQ(silence.frames_fed, 3u);
  // MPEG audio for a linear PCM disc needs the decoder.
  AudioInfo mpeg{};
  mpeg.format = kAudioLayer2;
  // The format is neither linear PCM nor silent, so the call goes to the decoder path and stops at
  // the null source before the encoder is used.
  EXPECT_EQ(feed_pcm_block(f.ctx, &f.reader, &mpeg, e, nullptr), 1);
}

}  // namespace
