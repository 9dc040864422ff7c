// Parsewell through its ordinals: analysis of synthetic streams, audio
// decoding and positioning, and damaged input.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "parsewell_api_binding.h"
#include "synth_stream.h"

namespace kiv::test {
namespace {

// Global because the callback receives only a format and its arguments, with no pointer through
// which to reach the fixture.
std::vector<std::string> g_errors;
void CaptureError(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  // Messages longer than 511 characters are cut; the string is still terminated.
  vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  g_errors.push_back(buf);
}

// Holds the entry points, one block and the files to delete. A test calls Prepare to write a file
// and point the block at it, or Reset to begin again with a path, and then calls the library
// through api_.
class ParsewellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(api_.Load());
    block_ = std::make_unique<ParsewellBlock>();
    g_errors.clear();
  }
  void TearDown() override {
    // Closed before the files are removed, since Windows will not delete a file that is still
    // open.
    api_.close(block_.get());
    for (auto& f : files_) remove(f.c_str());
  }
  // Prepares the block for `data` written to a temporary file.
  std::string Prepare(const std::string& name, const Bytes& data) {
    path_ = TempPath(name);
    // Listed before the write, so a partly written file is removed too. A name used for several
    // cases is listed several times; the later removals simply fail.
    files_.push_back(path_);
    EXPECT_TRUE(WriteFile(path_, data));
    Reset(path_);
    return path_;
  }
  // Brings the block back to its state before any analysis. The first call closes a block that has
  // not been through init yet, so close has to accept one as make_unique leaves it.
  void Reset(const std::string& path) {
    api_.close(block_.get());
    ASSERT_EQ(0, api_.init(block_.get()));
    path_ = path;
    // The block gets a bare pointer, so the text has to live in path_. Assigning to path_ later
    // without another Reset could leave block_->path dangling.
    block_->path = path_.c_str();
    block_->err_printf = CaptureError;
  }

  ParsewellApi api_;
  std::unique_ptr<ParsewellBlock> block_;
  std::string path_;
  std::vector<std::string> files_;
};

// Size, bit rate, aspect and the like are compared with video directly. The fields after
// audio_frames hold the results that the analysis has to work out.
struct AnalysisCase {
  const char* label;
  VideoParams video;
  bool program_stream;
  int audio_frames;
  // Expected.
  int container, mpeg_type, gop_length;
  double frame_rate, display_frame_rate;
  int repeated_fields;
};

// The defaults of VideoParams already describe the DVD case: the tests below expect type DVD, 25
// pictures per second and a group length of 6 from them.
VideoParams Dvd() { return VideoParams{}; }
VideoParams Vcd() {
  VideoParams v;
  // The type depends on size and rate together: 2875 * 400 is 1150000 bit/s, and any other value
  // would be reported as PW_TYPE_MPEG1.
  v.width = 352; v.height = 288; v.mpeg2 = false; v.bit_rate_value = 2875; v.vbv = 20; v.aspect = 8;
  return v;
}
VideoParams Svcd() {
  VideoParams v;
  // A width of 480 is what sets SVCD apart from the DVD sizes. Frame rate code 4 is 30000/1001.
  v.width = 480; v.height = 480; v.frame_rate_code = 4; v.bit_rate_value = 6500;
  return v;
}
VideoParams Film() {
  VideoParams v;
  // With every other picture showing a field again, two pictures fill five fields. Four pictures
  // thus last five frame periods, and 30000/1001 * 4/5 gives the expected 24000/1001. The sequence
  // must not be progressive, because there the flag repeats whole frames instead of fields.
  v.height = 480; v.frame_rate_code = 4; v.repeat_first_field = true; v.progressive_sequence = false;
  v.gop_length = 12;
  return v;
}
VideoParams Hd() {
  VideoParams v;
  // 1280x720 is no disc size, so the type is plain MPEG-2. Rate code 6 is 50 per second, and 0x44
  // splits into profile 4 and level 4.
  v.width = 1280; v.height = 720; v.frame_rate_code = 6; v.display_extension = true; v.profile_level = 0x44;
  return v;
}

TEST_F(ParsewellTest, AnalysesSyntheticStreams) {
  const AnalysisCase cases[] = {
      {"dvd program stream", Dvd(), true, 40, 2, PW_TYPE_DVD, 6, 25.0, 25.0, 0},
      {"vcd elementary", Vcd(), false, 0, 0, PW_TYPE_VCD, 6, 25.0, 25.0, 0},
      {"svcd program stream", Svcd(), true, 10, 2, PW_TYPE_SVCD, 6, 30000.0 / 1001, 30000.0 / 1001, 0},
      // Film in a 29.97 sequence, every other picture repeating a field.
      {"film with repeated fields", Film(), false, 0, 0, PW_TYPE_DVD, 12, 24000.0 / 1001, 30000.0 / 1001, 1},
      {"hd elementary", Hd(), false, 0, 0, PW_TYPE_MPEG2, 6, 50.0, 50.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes es = MakeVideoEs(c.video);
    Bytes audio;
    for (int i = 0; i < c.audio_frames; ++i) {
      Bytes f = MakeSilentLayer2Frame();
      audio.insert(audio.end(), f.begin(), f.end());
    }
    // With no audio frames the case is analysed as a bare video elementary stream, which is why
    // container 0 is expected there.
    Prepare("analyse.mpg", c.program_stream ? MakeProgramStream(es, audio) : es);
    ASSERT_EQ(0, api_.analyse(block_.get()));
    const ParsewellBlock& b = *block_;
    EXPECT_EQ(c.container, b.container);
    EXPECT_EQ(c.mpeg_type, b.mpeg_type);
    EXPECT_EQ(int(c.video.width), b.width);
    EXPECT_EQ(int(c.video.height), b.height);
    EXPECT_EQ(c.video.mpeg2 ? 1 : 0, b.mpeg2);
    EXPECT_EQ(1, b.video_count);
    EXPECT_EQ(int(c.video.aspect), b.aspect_ratio_information);
    EXPECT_EQ(int(c.video.frame_rate_code), b.frame_rate_code);
    EXPECT_EQ(int(c.video.bit_rate_value), b.bit_rate_value);
    EXPECT_DOUBLE_EQ(c.video.bit_rate_value * 400.0, b.bit_rate);
    EXPECT_EQ(int(c.video.vbv), b.vbv_buffer_size);
    // Counts coded pictures. The film case therefore expects no extra frames for its repeated
    // fields.
    EXPECT_EQ(c.video.gop_length * c.video.gops, b.frame_count);
    EXPECT_EQ(c.gop_length, b.gop_length);
    EXPECT_EQ(3, b.anchor_distance);
    EXPECT_NEAR(c.frame_rate, b.frame_rate, 1e-6);
    EXPECT_NEAR(c.display_frame_rate, b.display_frame_rate, 1e-6);
    EXPECT_EQ(c.repeated_fields, b.repeated_fields);
    EXPECT_EQ(c.video.display_extension ? 1 : 0, b.has_sequence_display);
    if (c.video.mpeg2) {
      EXPECT_EQ(int(c.video.profile_level >> 4 & 7), b.profile);
      EXPECT_EQ(int(c.video.profile_level & 15), b.level);
      // Structure 3 is a frame picture, as opposed to a single top or bottom field.
      EXPECT_EQ(3, b.picture_structure);
    }
    EXPECT_EQ(c.audio_frames > 0 ? 1 : 0, b.has_audio);
    if (c.audio_frames > 0) {
      EXPECT_EQ(1, b.has_mpeg_audio);
      // A mask, not a count: bit 0 stands for stream id 0xc0.
      EXPECT_EQ(1u, b.mpeg_audio_streams);
      EXPECT_EQ(2, b.mpa_layer);
      EXPECT_EQ(48000, b.mpa_sample_rate);
      EXPECT_EQ(10, b.mpa_bitrate_index);
      EXPECT_EQ(0, b.mpa_copyright);
      EXPECT_EQ(1, b.mpa_original);
      EXPECT_EQ(int64_t(c.audio_frames) * 1152, b.audio_length);
    }
  }
}

TEST_F(ParsewellTest, DecodesAndPositionsExactly) {
  Bytes audio;
  for (int i = 0; i < 10; ++i) {
    Bytes f = MakeSilentLayer2Frame();
    audio.insert(audio.end(), f.begin(), f.end());
  }
  Prepare("decode.mpg", MakeProgramStream(MakeVideoEs(Dvd()), audio));
  block_->mode = 0;
  ASSERT_EQ(0, api_.open(block_.get()));
  ASSERT_EQ(1, block_->has_audio);
  EXPECT_EQ(2, block_->audio_channels);
  // Two channels of two bytes each.
  EXPECT_EQ(4, block_->audio_byte_factor);
  // Ten frames of 1152 samples.
  EXPECT_EQ(11520, block_->audio_length);

  // Filled with a value that is not silence, so the zeros checked below must have been written by
  // decode.
  std::vector<int16_t> buf(1152 * 2, 0x5555);
  int64_t total = 0;
  for (;;) {
    int32_t n = api_.decode(block_.get(), buf.data(), 1152);
    ASSERT_GE(n, 0);
    // Zero is the end of the audio; a negative result has already failed the assertion above.
    if (n == 0) break;
    for (int i = 0; i < n * 2; ++i) ASSERT_EQ(0, buf[i]);  // silent frames decode to silence
    total += n;
  }
  EXPECT_EQ(block_->audio_length, total);

  // Ranges in sample frames, forwards, backwards and across the end.
  struct Range { int32_t start, count, expect; } ranges[] = {
      {0, 0, 0}, {1000, 1920, 1920}, {500, 100, 100}, {11000, 1000, 520}, {20000, 10, 0},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.start);
    // One extra stereo pair behind the range keeps its fill value and shows any write past the
    // end.
    std::vector<int16_t> out(size_t(r.count) * 2 + 2, 0x5555);
    // An empty range is asked for with a null buffer, which has to be accepted; the same null with
    // a count of 10 is refused below.
    EXPECT_EQ(r.expect, api_.read_range(block_.get(), r.count ? out.data() : nullptr, r.start, r.count));
    for (int32_t i = 0; i < r.count * 2; ++i) ASSERT_EQ(0, out[size_t(i)]);  // short ends are padded
    EXPECT_EQ(0x5555, out[size_t(r.count) * 2]);  // nothing written past the range
  }
  EXPECT_EQ(-1, api_.read_range(block_.get(), buf.data(), -1, 10));
  EXPECT_EQ(-1, api_.read_range(block_.get(), nullptr, 0, 10));
}

TEST_F(ParsewellTest, SelectsAudioStreams) {
  Bytes audio = MakeSilentLayer2Frame();
  Prepare("select.mpg", MakeProgramStream(MakeVideoEs(Dvd()), audio, 0xc3));
  ASSERT_EQ(0, api_.analyse(block_.get()));
  EXPECT_EQ(1u << 3, block_->mpeg_audio_streams);
  EXPECT_EQ(0xc3, block_->mpeg_audio_stream_id);
  // The argument is a position among the streams present, not an offset from 0xc0, so the only
  // stream is number 0 although its id is 0xc3.
  EXPECT_EQ(0, api_.select_audio(block_.get(), 0));
  // There is no second stream, and a negative position is refused with the same code.
  EXPECT_EQ(1, api_.select_audio(block_.get(), 1));
  EXPECT_EQ(1, api_.select_audio(block_.get(), -1));
}

TEST_F(ParsewellTest, ValidityCheckOpensNoDecoder) {
  // A minimal WAV file: recognised by the analysis, but not an MPEG file.
  const Bytes wav = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                     1, 0, 1, 0, 0x80, 0xbb, 0, 0, 0, 0x77, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0,
                     0, 0, 0, 0};
  struct Case { const char* label; Bytes data; int32_t check; } cases[] = {
      {"program stream", MakeProgramStream(MakeVideoEs(Dvd()), MakeSilentLayer2Frame()), 0},
      {"video elementary stream", MakeVideoEs(Dvd()), 0},
      {"wav", wav, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Prepare("check.bin", c.data);
    EXPECT_EQ(0, api_.analyse(block_.get()));
    // A new start, so that open has to judge the file itself and cannot lean on the analysis just
    // made. The mode is set afterwards, on the fresh block.
    Reset(path_);
    block_->mode = 1;
    EXPECT_EQ(c.check, api_.open(block_.get()));
    // Mode 1 only answers whether the file is acceptable. No state is left behind even on success,
    // so the decode that follows has to report an error.
    EXPECT_EQ(nullptr, block_->state);
    EXPECT_EQ(-1, api_.decode(block_.get(), nullptr, 1));
  }
}

TEST_F(ParsewellTest, RejectsDamagedAndForeignFiles) {
  Bytes ps = MakeProgramStream(MakeVideoEs(Dvd()), MakeSilentLayer2Frame());
  // Cut so early that hardly more than the first pack header is left.
  Bytes truncated(ps.begin(), ps.begin() + 30);
  Bytes garbage(5000);
  // A fixed formula instead of random numbers, so each run sees the same bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919 >> 3);
  Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  struct Case { const char* label; Bytes data; } cases[] = {
      {"empty", {}}, {"garbage", garbage}, {"text", text}, {"pack header only", truncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Prepare("bad.mpg", c.data);
    // Emptied for each case, so a message from an earlier file cannot satisfy the check below.
    g_errors.clear();
    EXPECT_NE(0, api_.analyse(block_.get()));
    EXPECT_FALSE(g_errors.empty());
    // Both entries have to refuse the file independently, so open gets a block without results
    // from analyse.
    Reset(path_);
    EXPECT_NE(0, api_.open(block_.get()));
    EXPECT_EQ(nullptr, block_->state);
  }
  // Reset alone is used because no file is to be written, and nothing has to be deleted later.
  Reset(TempPath("does_not_exist.mpg"));
  g_errors.clear();
  EXPECT_EQ(1, api_.analyse(block_.get()));
  // Fatal, because the next line reads the first message.
  ASSERT_EQ(1u, g_errors.size());
  EXPECT_NE(std::string::npos, g_errors[0].find("Unable to open file"));
  // A null block is an error of its own, -1, distinct from the 1 for a file that cannot be opened.
  EXPECT_EQ(-1, api_.analyse(nullptr));
  EXPECT_EQ(-1, api_.open(nullptr));
}

TEST_F(ParsewellTest, SurvivesCorruptedPackets) {
  Bytes audio;
  for (int i = 0; i < 20; ++i) {
    Bytes f = MakeSilentLayer2Frame();
    audio.insert(audio.end(), f.begin(), f.end());
  }
  // The damage below changes one byte in every 211 from offset 37 on. XOR with a nonzero value
  // alters the byte whatever it held.
  Bytes ps = MakeProgramStream(MakeVideoEs(Dvd()), audio);
  // Flip bytes all through the stream, and break one pack header.
  for (size_t i = 37; i < ps.size(); i += 211) ps[i] ^= 0xa5;
  // Counts pack start codes that survived the flips; at the third, the byte behind the code is
  // cleared. The counter goes up only when all four bytes match.
  size_t packs = 0;
  for (size_t i = 0; i + 4 < ps.size(); ++i)
    if (ps[i] == 0 && ps[i + 1] == 0 && ps[i + 2] == 1 && ps[i + 3] == 0xba && ++packs == 3) ps[i + 4] = 0;
  Prepare("corrupt.mpg", ps);
  // Either outcome of open is accepted. What matters is that decoding, if it starts, ends normally
  // and invents no audio.
  if (api_.open(block_.get()) == 0 && block_->has_audio) {
    std::vector<int16_t> buf(1152 * 2);
    int64_t total = 0;
    int32_t n;
    while ((n = api_.decode(block_.get(), buf.data(), 1152)) > 0) total += n;
    EXPECT_GE(n, 0);
    // Damage may lose frames but must not add any to the 20 that were written.
    EXPECT_LE(total, int64_t(20) * 1152);
  }
  // Checked on both paths: the damage has to be reported even when open refused the file.
  EXPECT_GT(block_->damage, 0);
}

}  // namespace
}  // namespace kiv::test
