// Vidcodec through its C entries: streams decoded by ffmpeg/ffprobe, the
// frame record contract, the VBV of constant-rate streams, and bad input.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "codectest.h"
#include "vidcodec_api.h"
#include "video_fixture.h"

namespace kiv::test {
namespace {

// The messages of the codec since the last clear. Tests clear it just before the call they check,
// otherwise messages of an earlier call would satisfy the check.
std::vector<std::string> g_messages;
// Stands in for the codec's printf-style error output. Each call adds one entry, so the number of
// entries is the number of reports; text beyond 511 characters is cut.
void CaptureErr(const char* format, ...) {
  char text[512];
  va_list a;
  va_start(a, format);
  vsnprintf(text, sizeof text, format, a);
  va_end(a);
  g_messages.push_back(text);
}
// The codec asks for its services by name. Only the error printer is supplied, and any other name
// gets null.
void* TestCallback(const char* name) {
  if (std::strcmp(name, "err_printf") == 0) return reinterpret_cast<void*>(&CaptureErr);
  return nullptr;
}

// Releases counted by sample address, so both a sample released twice and one never released can
// be told apart from the normal single release.
std::map<void*, int> g_releases;
void CountRelease(VideoFrameRecord* r) { ++g_releases[r->sample]; }

struct Encoded {
  std::vector<uint8_t> stream;
  std::vector<Yuv420> reference;  // display order
  size_t end_of_frame_marks = 0;
};

// Runs one whole encode through put_frame. The settings come by value, so the caller's copy stays
// as it was for later checks. If no encoder can be made the stream stays empty, which callers must
// test before using it.
Encoded Encode(VideoEncoderSettings s, uint32_t fourcc, int frames, bool interlaced_source) {
  Encoded e;
  MemorySink sink;
  g_messages.clear();
  VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
  EXPECT_NE(enc, nullptr) << (g_messages.empty() ? "" : g_messages[0]);
  if (!enc) return e;
  EXPECT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
  // Only the addresses matter. The vector has its full size from the start, so no element moves
  // and each frame keeps its own key in g_releases.
  std::vector<int> samples(frames);  // one distinct "media sample" per frame
  for (int t = 0; t < frames; ++t) {
    Yuv420 src = MakeMovingFrame(s.source_width, s.source_height, t, interlaced_source);
    Yuv420 expected;
    PackedFrame p = Pack(src, fourcc, &expected);
    VideoFrameRecord rec{p.top_line, p.line_step, s.source_width, s.source_height, fourcc, 0, &samples[t], &CountRelease};
    // The packed frame lives for one pass of this loop, so the encoder must have finished reading
    // the pixels when put_frame returns, even for a B picture that is coded later.
    EXPECT_EQ(vidcodec_put_frame(enc, &rec), 0) << "frame " << t;
    e.reference.push_back(std::move(expected));
  }
  EXPECT_EQ(vidcodec_finish(enc, 0), 0);
  vidcodec_free(enc);
  e.stream = sink.bytes;
  e.end_of_frame_marks = sink.CountAux(AUX_END_OF_FRAME);
  return e;
}

// Mean PSNR of the decoded pictures against the reference (decoded with
// ffmpeg), luma and chroma apart.
struct Quality {
  double luma = 0, chroma = 0;
};
// Needs at least one reference picture, whose size is taken for all. Passthrough stops ffmpeg from
// repeating or dropping pictures, which would shift the comparison, and -xerror turns a decoding
// error into a failure. Each failure returns zeros, which miss any positive PSNR limit.
Quality DecodedPsnr(const std::string& file, const std::vector<Yuv420>& ref, std::string* errors) {
  std::string raw = file + ".yuv";
  int rc = RunCommand("ffmpeg -nostdin -v error -xerror -i '" + file + "' -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -y '" + raw + "'", errors);
  if (rc != 0) return {};
  std::vector<uint8_t> out = ReadFile(raw);
  const int w = ref[0].w, h = ref[0].h;
  // Planar 4:2:0: at 352x288 luma is 101376 bytes, each chroma plane 25344 and a frame 152064.
  const size_t luma = static_cast<size_t>(w) * h, chroma = luma / 4, frame = luma + 2 * chroma;
  // A missing or extra picture must stop here, because the loop below indexes out by the number of
  // references.
  if (out.size() != frame * ref.size()) {
    *errors += "decoded " + std::to_string(out.size() / frame) + " frames";
    return {};
  }
  Quality q;
  for (size_t i = 0; i < ref.size(); ++i) {
    const uint8_t* f = out.data() + i * frame;
    q.luma += Psnr(f, ref[i].y.data(), luma) / ref.size();
    q.chroma += (Psnr(f + luma, ref[i].u.data(), chroma) + Psnr(f + luma + chroma, ref[i].v.data(), chroma)) / 2 / ref.size();
  }
  return q;
}

// Sizes (bytes) of each picture with the headers in front of it, and the
// vbv_delay of each picture, found by scanning the start codes.
struct PictureSpan {
  size_t bytes;
  uint32_t vbv_delay;
};
// Splits the stream into groups of headers plus picture. A group runs to the start of the next
// one, so stuffing after a picture, and the end code after the last, count towards the picture
// before them.
std::vector<PictureSpan> ScanPictures(const std::vector<uint8_t>& s) {
  std::vector<size_t> group_starts;  // first header byte of each picture's group
  std::vector<uint32_t> delays;
  bool in_headers = false;
  for (size_t i = 0; i + 7 < s.size(); ++i) {
    if (s[i] || s[i + 1] || s[i + 2] != 1) continue;
    uint8_t code = s[i + 3];
    // 0xB3 is a sequence header and 0xB8 a GOP header. The flag keeps a GOP header that follows a
    // sequence header in the same group instead of opening a second one.
    if ((code == 0xB3 || code == 0xB8) && !in_headers) {
      group_starts.push_back(i);
      in_headers = true;
    }
    if (code == 0x00) {
      // A picture with no sequence or GOP header in front starts its own group at its picture
      // start code.
      if (!in_headers) group_starts.push_back(i);
      in_headers = false;
      // After the start code come 10 bits of temporal reference, 3 bits of picture type and 16
      // bits of vbv_delay. That makes 29 of the 32 bits, so a shift by 3 puts the delay at the
      // bottom.
      uint32_t bits = (s[i + 4] << 24) | (s[i + 5] << 16) | (s[i + 6] << 8) | s[i + 7];
      delays.push_back((bits >> 3) & 0xffff);
    }
  }
  std::vector<PictureSpan> out;
  for (size_t k = 0; k < group_starts.size(); ++k) {
    size_t end = k + 1 < group_starts.size() ? group_starts[k + 1] : s.size();
    out.push_back({end - group_starts[k], k < delays.size() ? delays[k] : 0});
  }
  return out;
}

// Runs the decoder's buffer model over a constant-rate stream: no picture
// larger than the buffer holds when it is decoded, no overflow, and the rate
// spent within one buffer of the target.
void ExpectVbvKept(const std::vector<uint8_t>& stream, double bit_rate, double fps, int vbv_units, size_t pictures) {
  // Works in coding order, which is the order in which the decoder takes pictures out of its
  // buffer.
  std::vector<PictureSpan> pics = ScanPictures(stream);
  ASSERT_EQ(pics.size(), pictures);
  // The buffer size is coded in units of 16384 bits, so 20 units are 327680 bits. At 1150000 bit/s
  // and 25 pictures a second, 46000 bits arrive for each picture.
  const double vbv = vbv_units * 16384.0, per_picture = bit_rate / fps;
  // vbv_delay counts ticks of 90 kHz: 18000 ticks are 0.2 s, or 230000 bits at 1150000 bit/s. Only
  // the first picture's delay is used; after that the fullness is carried forward from the sizes.
  double fullness = pics[0].vbv_delay * bit_rate / 90000.0;
  ASSERT_GT(fullness, 0);
  double total = 0;
  for (size_t i = 0; i < pics.size(); ++i) {
    double bits = pics[i].bytes * 8.0;
    total += bits;
    EXPECT_LE(bits, fullness + 1) << "underflow at picture " << i;
    // The picture leaves the buffer at once and one picture period of data comes in: 230000 less a
    // picture of 100000 plus 46000 leaves 176000.
    fullness = fullness - bits + per_picture;
    EXPECT_LE(fullness, vbv + 16) << "overflow after picture " << i;
  }
  // The bits spent differ from the bits delivered only by the change in fullness between start and
  // end, and that cannot exceed one buffer.
  EXPECT_NEAR(total, per_picture * pictures, vbv);
}

// One encode with what ffprobe must report about it. bit_rate is both the setting and the rate the
// buffer model runs at, and min_psnr applies to luma and chroma alike.
struct StreamCase {
  const char* label;
  int type, mode;
  int width, height;
  uint32_t fourcc;
  int frames;
  double bit_rate;
  int aspect;  // 0 = defaults
  const char* codec;
  const char* rate;
  const char* field_order;  // "" = not checked
  const char* aspect_text;  // "" = not checked
  double min_psnr;
};

class VidcodecStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(VidcodecStream, DecodesWithoutErrorsAndMatchesTheSource) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  const StreamCase& c = GetParam();
  VideoEncoderSettings s;
  vidcodec_defaults(&s, c.type, c.mode);
  s.source_width = c.width;
  s.source_height = c.height;
  s.bit_rate = c.bit_rate;
  if (c.aspect) s.aspect_ratio_code = c.aspect;
  // The expected field order also picks the source: for "tt" and "bb" the moving frame is made
  // interlaced, otherwise progressive.
  const bool interlaced = c.field_order[0] == 't' || c.field_order[0] == 'b';
  // Clearing the first flag asks for the bottom field first; the rows that expect "tt" leave it at
  // its default.
  if (c.field_order[0] == 'b') s.field_flags[0] = 0;
  g_releases.clear();
  Encoded e = Encode(s, c.fourcc, c.frames, interlaced);
  ASSERT_FALSE(e.stream.empty());
  EXPECT_EQ(e.end_of_frame_marks, static_cast<size_t>(c.frames));
  // Together with the loop below this proves one release for each frame: as many distinct samples
  // as frames, each counted once. It is checked after the encoder was finished and freed, so a
  // late release counts too.
  EXPECT_EQ(g_releases.size(), static_cast<size_t>(c.frames));
  for (const auto& r : g_releases) EXPECT_EQ(r.second, 1);
  TempDir dir;
  std::string file = dir.Path(std::string(c.label) + (c.type >= 2 ? ".m2v" : ".m1v"));
  ASSERT_TRUE(WriteFile(file, e.stream));
  EXPECT_EQ(ProbeStream(file, "codec_name"), c.codec);
  EXPECT_EQ(ProbeStream(file, "width"), std::to_string(c.width));
  EXPECT_EQ(ProbeStream(file, "height"), std::to_string(c.height));
  EXPECT_EQ(ProbeStream(file, "r_frame_rate"), c.rate);
  if (c.field_order[0]) {
    EXPECT_EQ(ProbeStream(file, "field_order"), c.field_order);
  }
  if (c.aspect_text[0]) {
    EXPECT_EQ(ProbeStream(file, "display_aspect_ratio"), c.aspect_text);
  }
  EXPECT_EQ(ProbeCount(file, true), c.frames);
  std::string errors;
  Quality q = DecodedPsnr(file, e.reference, &errors);
  EXPECT_TRUE(errors.empty()) << errors;
  EXPECT_GE(q.luma, c.min_psnr);
  EXPECT_GE(q.chroma, c.min_psnr);
  RecordProperty("psnr", std::to_string(q.luma));
  // Has to agree with the frame rate that vidcodec_defaults picks for the mode, or the buffer
  // model would fill at the wrong pace.
  const double fps = c.mode == 1 ? 25.0 : 30000.0 / 1001.0;
  ExpectVbvKept(e.stream, c.bit_rate, fps, s.vbv_buffer_size, static_cast<size_t>(c.frames));
  RecordProperty("psnr_chroma", std::to_string(q.chroma));
}

const uint32_t kI420 = VID_FOURCC('I', '4', '2', '0'), kYUY2 = VID_FOURCC('Y', 'U', 'Y', '2'),
               kUYVY = VID_FOURCC('U', 'Y', 'V', 'Y'), kYV12 = VID_FOURCC('Y', 'V', '1', '2'),
               kBGR3 = VID_FOURCC('B', 'G', 'R', '3'), kBGR4 = VID_FOURCC('B', 'G', 'R', '4'),
               kVUYA = VID_FOURCC('V', 'U', 'Y', 'A'), kR565 = VID_FOURCC('R', '5', '6', '5');

// The eight rows take each FourCC above once, spread over types 0 to 4 and both modes. The label
// becomes the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, VidcodecStream,
    ::testing::Values(
        StreamCase{"dvd_pal_i420", 4, 1, 720, 576, kI420, 13, 6e6, 0, "mpeg2video", "25/1", "tt", "4:3", 32},
        StreamCase{"dvd_ntsc_yuy2_bff", 4, 0, 720, 480, kYUY2, 7, 6e6, 3, "mpeg2video", "30000/1001", "bb", "16:9", 32},
        StreamCase{"svcd_pal_uyvy", 3, 1, 480, 576, kUYVY, 7, 2.3e6, 0, "mpeg2video", "25/1", "tt", "4:3", 30},
        StreamCase{"vcd_pal_bgr3", 1, 1, 352, 288, kBGR3, 8, 1.15e6, 0, "mpeg1video", "25/1", "", "", 28},
        StreamCase{"mpeg1_ntsc_r565", 0, 0, 352, 240, kR565, 6, 1.8e6, 0, "mpeg1video", "30000/1001", "", "", 28},
        StreamCase{"mpeg2_bgr4", 2, 1, 352, 288, kBGR4, 5, 4e6, 0, "mpeg2video", "25/1", "tt", "4:3", 30},
        StreamCase{"mpeg1_vuya", 0, 1, 176, 144, kVUYA, 5, 1.5e6, 0, "mpeg1video", "25/1", "", "", 30},
        StreamCase{"mpeg1_yv12", 0, 1, 176, 144, kYV12, 5, 1.5e6, 0, "mpeg1video", "25/1", "", "", 30}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

struct VbvCase {
  const char* label;
  int type;
  int width, height;
  double bit_rate;
  int frames;
  bool noisy;  // hard content that fills the buffer; else easy content that needs stuffing
};

class VidcodecVbv : public ::testing::TestWithParam<VbvCase> {};

// Feeds content from both ends: easy pictures would let the buffer overflow unless the encoder
// stuffs, and noise would empty it unless the encoder holds the picture sizes down. Mode 1 gives
// the 25 pictures a second used in the check.
TEST_P(VidcodecVbv, ConstantRateStreamStaysInsideTheDecoderBuffer) {
  const VbvCase& c = GetParam();
  VideoEncoderSettings s;
  vidcodec_defaults(&s, c.type, 1);
  s.source_width = c.width;
  s.source_height = c.height;
  s.bit_rate = c.bit_rate;
  s.gop_size = 6;
  MemorySink sink;
  VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
  ASSERT_NE(enc, nullptr);
  ASSERT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
  uint32_t seed = 1;
  for (int t = 0; t < c.frames; ++t) {
    Yuv420 f = MakeMovingFrame(c.width, c.height, t);
    if (c.noisy)
      for (auto& p : f.y) {
        // The seed carries on from picture to picture, so no two get the same noise and prediction
        // from a neighbour gains little.
        seed = seed * 1103515245 + 12345;
        p = static_cast<uint8_t>((seed >> 16) & 0xff);
      }
    PackedFrame p = Pack(f, kI420, nullptr);
    ASSERT_EQ(vidcodec_put_picture(enc, p.top_line, p.line_step, c.width, c.height, kI420, 0), 0);
  }
  ASSERT_EQ(vidcodec_finish(enc, 0), 0);
  vidcodec_free(enc);
  ExpectVbvKept(sink.bytes, c.bit_rate, 25.0, s.vbv_buffer_size, static_cast<size_t>(c.frames));
}

INSTANTIATE_TEST_SUITE_P(Types, VidcodecVbv,
                         ::testing::Values(VbvCase{"vcd_easy", 1, 352, 288, 1150000, 30, false},
                                           VbvCase{"vcd_noise", 1, 352, 288, 1150000, 8, true},
                                           VbvCase{"svcd_noise", 3, 480, 576, 2300000, 5, true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// Returns an encoder that is ready for pictures, or null with nothing left to free. The caller
// frees it, and the sink must outlive it because the encoder writes through the sink's stream.
VidEncoder* StartedEncoder(MemorySink& sink, int w = 64, int h = 48) {
  VideoEncoderSettings s;
  vidcodec_defaults(&s, 0, 1);
  s.source_width = w;
  s.source_height = h;
  VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
  if (enc && vidcodec_start(enc, sink.stream(), 0, nullptr) != 0) {
    vidcodec_free(enc);
    return nullptr;
  }
  return enc;
}

struct BadFrameCase {
  const char* label;
  bool null_picture;
  int width, height;
  uint32_t fourcc;
  int32_t line_step;
};

TEST(VidcodecBadInput, BadFramesGiveAnErrorAMessageAndOneRelease) {
  const BadFrameCase cases[] = {
      {"null picture", true, 64, 48, kI420, 64},
      {"wider than the source", false, 80, 48, kI420, 80},
      {"shorter than the source", false, 64, 32, kI420, 64},
      {"unknown FourCC", false, 64, 48, VID_FOURCC('X', 'Y', 'Z', 'W'), 64},
      {"planar with a negative step", false, 64, 48, kYV12, -64},
  };
  // Large enough for the widest row, 80x48, at four bytes a pixel, so the refusals are tested on
  // memory that really exists.
  std::vector<uint8_t> picture(80 * 48 * 4, 128);
  for (const BadFrameCase& c : cases) {
    MemorySink sink;
    VidEncoder* enc = StartedEncoder(sink);
    ASSERT_NE(enc, nullptr);
    g_messages.clear();
    g_releases.clear();
    int sample = 0;
    // A negative step walks upwards, so the pointer starts at the last of the 48 lines, 47 * 64
    // bytes in. The row is then refused for its format and step, not for a pointer outside the
    // buffer.
    VideoFrameRecord rec{c.null_picture ? nullptr : picture.data() + (c.line_step < 0 ? 47 * 64 : 0), c.line_step,
                         c.width, c.height, c.fourcc, 0, &sample, &CountRelease};
    EXPECT_EQ(vidcodec_put_frame(enc, &rec), VID_ERR_FRAME) << c.label;
    // A refused frame still hands its sample back, exactly once. Without that release the caller's
    // media sample would stay in use after every bad frame.
    EXPECT_EQ(g_releases[&sample], 1) << c.label;
    EXPECT_FALSE(g_messages.empty()) << c.label;
    // The encoder goes on with good frames after a bad one.
    EXPECT_EQ(vidcodec_put_picture(enc, picture.data(), 64, 64, 48, kI420, 0), 0) << c.label;
    EXPECT_EQ(vidcodec_finish(enc, 0), 0);
    vidcodec_free(enc);
  }
}

TEST(VidcodecBadInput, NullPointersAndWrongStateAreRefused) {
  MemorySink sink;
  // A null encoder has no callback to report through, so the result code is the only answer. The
  // entries without a result, free, defaults and performance, must simply return.
  EXPECT_EQ(vidcodec_put_frame(nullptr, nullptr), VID_ERR_ARGUMENT);
  EXPECT_EQ(vidcodec_start(nullptr, sink.stream(), 0, nullptr), VID_ERR_ARGUMENT);
  EXPECT_EQ(vidcodec_finish(nullptr, 0), VID_ERR_ARGUMENT);
  vidcodec_free(nullptr);
  vidcodec_defaults(nullptr, 4, 1);
  vidcodec_performance(nullptr, 0, 17, 0);
  g_messages.clear();
  EXPECT_EQ(vidcodec_create(&TestCallback, nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_FALSE(g_messages.empty());
  EXPECT_NE(vidcodec_check_settings(&TestCallback, nullptr), 0);

  VideoEncoderSettings s;
  vidcodec_defaults(&s, 0, 1);
  s.source_width = 64;
  s.source_height = 48;
  VidEncoder* enc = vidcodec_create(nullptr, &s, 0, -1, 0, 0);  // no callback: messages go to stderr
  ASSERT_NE(enc, nullptr);
  std::vector<uint8_t> picture(64 * 48 * 2, 100);
  // Walks the states in order. Before start, pictures and finish are refused; a start without a
  // stream is an argument error and leaves the encoder unstarted, as the refused finish after it
  // shows. Once started, a second start is refused, and after finish so are further pictures.
  EXPECT_EQ(vidcodec_put_picture(enc, picture.data(), 64, 64, 48, kI420, 0), VID_ERR_STATE);
  EXPECT_EQ(vidcodec_start(enc, nullptr, 0, nullptr), VID_ERR_ARGUMENT);
  EXPECT_EQ(vidcodec_finish(enc, 0), VID_ERR_STATE);
  // The option block is read because the start call passes VID_START_HAS_OPTION; its first word
  // carries the option flags.
  uint32_t options[10] = {VID_OPTION_NO_SEQUENCE_END};
  ASSERT_EQ(vidcodec_start(enc, sink.stream(), VID_START_HAS_OPTION, options), 0);
  EXPECT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), VID_ERR_STATE);
  EXPECT_EQ(vidcodec_put_picture(enc, picture.data(), 64, 64, 48, kI420, 0), 0);
  EXPECT_EQ(vidcodec_finish(enc, 0), 0);
  EXPECT_EQ(vidcodec_put_picture(enc, picture.data(), 64, 64, 48, kI420, 0), VID_ERR_STATE);
  vidcodec_free(enc);
  // The start option left out the sequence end code.
  ASSERT_GE(sink.bytes.size(), 4u);
  EXPECT_NE(sink.bytes[sink.bytes.size() - 1], 0xB7);
}

TEST(VidcodecBadInput, RefusingSinkGivesAnOutputError) {
  MemorySink sink;
  sink.fail_after = 20;
  // StartedEncoder returns null if start fails, so the assertion below also shows that the sink's
  // refusal first appears while the picture is written.
  VidEncoder* enc = StartedEncoder(sink);
  ASSERT_NE(enc, nullptr);
  std::vector<uint8_t> picture(64 * 48 * 2, 100);
  g_messages.clear();
  EXPECT_EQ(vidcodec_put_picture(enc, picture.data(), 64, 64, 48, kI420, 0), VID_ERR_OUTPUT);
  EXPECT_FALSE(g_messages.empty());
  // Freed without a finish: an encoder must be releasable straight after an output error.
  vidcodec_free(enc);
}

// spoil is a plain function pointer, so the lambdas in the table can capture nothing.
struct BadSettingsCase {
  const char* label;
  void (*spoil)(VideoEncoderSettings&);
};

TEST(VidcodecSettings, EveryProblemIsReportedAndTheContinuationEnds) {
  // Each row spoils valid DVD settings. The bit-rate rows matter for how the check is written: a
  // NaN compares false with everything, so a test such as bit_rate <= 0 would let it through, and
  // -2.7e69 fits no integer type.
  const BadSettingsCase cases[] = {
      {"type", [](VideoEncoderSettings& s) { s.mpeg_type = 7; }},
      {"source size", [](VideoEncoderSettings& s) { s.source_width = 0; }},
      {"odd encoded size", [](VideoEncoderSettings& s) { s.encoded_width = 701; }},
      {"DVD too large", [](VideoEncoderSettings& s) { s.encoded_width = 1024; }},
      {"frame-rate code", [](VideoEncoderSettings& s) { s.frame_rate_code = 9; }},
      {"aspect", [](VideoEncoderSettings& s) { s.aspect_ratio_code = 5; }},
      {"bit rate", [](VideoEncoderSettings& s) { s.bit_rate = -1; }},
      {"bit rate beyond any integer", [](VideoEncoderSettings& s) { s.bit_rate = -2.7e69; }},
      {"bit rate not a number", [](VideoEncoderSettings& s) { s.bit_rate = std::nan(""); }},
      {"gop", [](VideoEncoderSettings& s) { s.gop_size = 0; }},
      {"anchor distance", [](VideoEncoderSettings& s) { s.anchor_distance = 20; }},
      {"vbv", [](VideoEncoderSettings& s) { s.vbv_buffer_size = 0; }},
      {"dc precision", [](VideoEncoderSettings& s) { s.intra_dc_precision = 3; }},
      {"quantiser", [](VideoEncoderSettings& s) { s.fixed_quant = 40; }},
      {"deinterlace", [](VideoEncoderSettings& s) { s.deinterlace = 3; }},
      {"level", [](VideoEncoderSettings& s) { s.level = 3; }},
      {"two at once", [](VideoEncoderSettings& s) { s.fixed_quant = 40; s.frame_rate_code = 0; }},
      {"all bytes 0xff", [](VideoEncoderSettings& s) { std::memset(&s, 0xff, sizeof s); }},
      {"huge encoded width", [](VideoEncoderSettings& s) { s.encoded_width = 0x7fffffff; }},
  };
  for (const BadSettingsCase& c : cases) {
    VideoEncoderSettings s;
    vidcodec_defaults(&s, 4, 1);
    g_messages.clear();
    // The untouched defaults must pass without a message, so the failure after spoil can only come
    // from the row's own change.
    EXPECT_EQ(vidcodec_check_settings(&TestCallback, &s), 0) << c.label;
    EXPECT_TRUE(g_messages.empty()) << c.label;
    c.spoil(s);
    EXPECT_NE(vidcodec_check_settings(&TestCallback, &s), 0) << c.label;
    EXPECT_FALSE(g_messages.empty()) << c.label;
    if (std::string(c.label) == "two at once") {
      // The check goes on after the first problem: a quantiser of 40 and a frame-rate code of 0
      // give one message each.
      EXPECT_EQ(g_messages.size(), 2u);
    }
    // Callers repeat the continuation until it returns 0. The limit of 100 makes one that never
    // ends a test failure instead of a hang.
    int calls = 0;
    while (vidcodec_check_continuation(&s) != 0 && calls < 100) ++calls;
    EXPECT_LT(calls, 100) << c.label;
    // Once it has returned 0 it must keep doing so.
    EXPECT_EQ(vidcodec_check_continuation(&s), 0);
    g_messages.clear();
    // Running the continuation to its end does not make the settings acceptable: create checks
    // them again, refuses and reports.
    EXPECT_EQ(vidcodec_create(&TestCallback, &s, 0, 0, 0, 0), nullptr) << c.label;
    EXPECT_FALSE(g_messages.empty()) << c.label;
  }
}

struct DefaultsCase {
  int type, mode;
  int width, height, rate_code, format;
  double bit_rate;
  int progressive;
};

TEST(VidcodecSettings, DefaultsPerTypeAndMode) {
  const DefaultsCase cases[] = {
      {0, 1, 352, 288, 3, 1, 1875456, 1}, {1, 0, 352, 240, 4, 2, 1150000, 1}, {2, 1, 720, 576, 3, 1, 6668288, 0},
      {3, 0, 480, 480, 4, 2, 2300000, 0}, {4, 1, 720, 576, 3, 1, 6000000, 0}, {4, 0, 720, 480, 4, 2, 6000000, 0},
  };
  for (const DefaultsCase& c : cases) {
    VideoEncoderSettings s;
    // Filled with a nonzero pattern first, so a field that vidcodec_defaults leaves alone shows up
    // as 0x5a bytes instead of passing as a lucky zero.
    std::memset(&s, 0x5a, sizeof s);
    vidcodec_defaults(&s, c.type, c.mode);
    // The unary plus passes a plain value. EXPECT_EQ takes references, and a reference cannot be
    // bound to a field of a packed struct.
    EXPECT_EQ(+s.mpeg_type, c.type);
    EXPECT_EQ(+s.source_width, c.width);
    EXPECT_EQ(+s.source_height, c.height);
    // With -1 the coded size follows the source: the stream tests set only the source size and
    // find the same size in the stream.
    EXPECT_EQ(+s.encoded_width, -1);
    EXPECT_EQ(+s.encoded_height, -1);
    EXPECT_EQ(+s.frame_rate_code, c.rate_code);
    EXPECT_EQ(+s.video_format, c.format);
    EXPECT_EQ(+s.bit_rate, c.bit_rate);
    EXPECT_EQ(+s.rate_mode, 1);
    EXPECT_EQ(+s.progressive_frame, c.progressive);
    EXPECT_EQ(+s.reserved512[0], 0);  // the whole block is filled
    for (int k = 0; k < 8; ++k) {
      MotionSearchRecord r;
      // Copied out so that the fields are read from an aligned record.
      std::memcpy(&r, &s.motion_search_records[k], sizeof r);
      EXPECT_NE(+r.range_h, 0);
      EXPECT_NE(+r.range_v, 0);
      EXPECT_NE(+r.refine_h, 0);
      EXPECT_NE(+r.refine_v, 0);
    }
    EXPECT_EQ(vidcodec_check_settings(&TestCallback, &s), 0) << c.type << "/" << c.mode;
  }
}

TEST(VidcodecSettings, PerformanceSetsTheMotionSearch) {
  VideoEncoderSettings s;
  vidcodec_defaults(&s, 4, 1);
  vidcodec_performance(&s, 2, 10, 0);
  // With selector 2 and value 10 the horizontal range is 10 in the first record and 30 in the
  // third, so the records are scaled differently and have to be checked separately.
  EXPECT_EQ(+s.motion_search_records[0].range_h, 10);
  EXPECT_EQ(+s.motion_search_records[2].range_h, 30);
  vidcodec_performance(&s, 0, 0, 0);
  EXPECT_EQ(+s.motion_search & 1, 0);  // fastest: no half-pel search
  EXPECT_EQ(+s.motion_search >> 1, 0);
  vidcodec_performance(&s, 1, 5000, 0);  // the most thorough level: the default's search
  // Bit 0 switches the half-pel search and the bits above it hold a separate value, 1 here, so the
  // whole field is 3. A level of 5000 is accepted and ends at the most thorough search.
  EXPECT_EQ(+s.motion_search, (1 << 1) | 1);
  EXPECT_EQ(+s.motion_search_records[0].range_h, 16);
  VideoEncoderSettings before = s;
  vidcodec_performance(&s, 9, 3, 0);  // unknown selector: unchanged
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// Picture types in display order as ffprobe reports them.
std::string PictureTypes(const std::string& file) {
  std::string out, types;
  RunCommand("ffprobe -v error -select_streams 0 -show_entries frame=pict_type -of csv=p=0 '" + file + "'", &out);
  // Keeping just the three type letters drops line ends and separators: the lines I, B, B become
  // IBB.
  for (char c : out)
    if (c == 'I' || c == 'P' || c == 'B') types += c;
  return types;
}

struct GopCase {
  const char* label;
  int type, gop, anchor, frames;
  int force_i_at;  // frame whose frame value asks for a new GOP (-1 none)
  const char* types;
};

TEST(VidcodecGop, PictureTypesFollowTheGopStructure) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  const GopCase cases[] = {
      {"mpeg2 N=6 M=3", 2, 6, 3, 14, -1, "IBBPBBIBBPBBIP"},
      {"mpeg1 N=4 M=1", 0, 4, 1, 9, -1, "IPPPIPPPI"},
      {"mpeg2 N=12 M=2", 2, 12, 2, 7, -1, "IBPBPBP"},
      {"new GOP asked for", 0, 12, 3, 10, 5, "IBBPBIBBPP"},
  };
  for (const GopCase& c : cases) {
    VideoEncoderSettings s;
    vidcodec_defaults(&s, c.type, 1);
    s.source_width = 64;
    s.source_height = 48;
    s.gop_size = c.gop;
    s.anchor_distance = c.anchor;
    VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
    ASSERT_NE(enc, nullptr);
    MemorySink sink;
    ASSERT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
    for (int t = 0; t < c.frames; ++t) {
      PackedFrame p = Pack(MakeMovingFrame(64, 48, t), kI420, nullptr);
      // A frame value of 1 asks for a new GOP at this picture; 0 leaves the choice to the regular
      // structure.
      ASSERT_EQ(vidcodec_put_picture(enc, p.top_line, p.line_step, 64, 48, kI420, t == c.force_i_at ? 1 : 0), 0);
    }
    ASSERT_EQ(vidcodec_finish(enc, 0), 0);
    vidcodec_free(enc);
    TempDir dir;
    std::string file = dir.Path("gop.mpv");
    ASSERT_TRUE(WriteFile(file, sink.bytes));
    EXPECT_EQ(PictureTypes(file), c.types) << c.label;
    std::string errors;
    // The picture types alone would not show wrong references, so the whole stream is decoded as
    // well and must give no error.
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -xerror -i '" + file + "' -f null -", &errors), 0) << c.label;
    EXPECT_TRUE(errors.empty()) << c.label << ": " << errors;
  }
}

TEST(VidcodecFraming, DvdSourceNarrowerThanTheCodedWidthIsFramed) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  VideoEncoderSettings s;
  vidcodec_defaults(&s, 4, 1);
  s.source_width = 704;
  s.source_height = 576;
  s.encoded_width = 720;  // as the video filter sets it for DVD
  s.encoded_height = 576;
  VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
  ASSERT_NE(enc, nullptr);
  MemorySink sink;
  ASSERT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
  Yuv420 src = MakeMovingFrame(704, 576, 0);
  PackedFrame p = Pack(src, kI420, nullptr);
  ASSERT_EQ(vidcodec_put_picture(enc, p.top_line, p.line_step, 704, 576, kI420, 0), 0);
  ASSERT_EQ(vidcodec_finish(enc, 0), 0);
  vidcodec_free(enc);
  TempDir dir;
  std::string file = dir.Path("framed.m2v"), raw = dir.Path("framed.yuv");
  ASSERT_TRUE(WriteFile(file, sink.bytes));
  EXPECT_EQ(ProbeStream(file, "width"), "720");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + file + "' -f rawvideo -pix_fmt yuv420p -y '" + raw + "'", nullptr), 0);
  std::vector<uint8_t> out = ReadFile(raw);
  ASSERT_EQ(out.size(), 720u * 576 * 3 / 2);
  // The picture sits in the middle with 8 black columns each side.
  std::vector<uint8_t> middle, left;
  for (int j = 0; j < 576; ++j) {
    // Columns 8 to 711 are the 704 source columns, so the collected rows line up with src.y sample
    // for sample.
    middle.insert(middle.end(), out.begin() + j * 720 + 8, out.begin() + j * 720 + 712);
    // Takes six of the eight black columns and leaves out the two that touch the picture.
    left.insert(left.end(), out.begin() + j * 720, out.begin() + j * 720 + 6);
  }
  EXPECT_GE(Psnr(middle.data(), src.y.data(), middle.size()), 32);
  // Black is luma 16 in video range, not 0; the margin of 3 allows for coding loss.
  for (uint8_t v : left) ASSERT_NEAR(v, 16, 3);
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

TEST(VidcodecFraming, DeinterlacingKeepsTheChosenField) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  struct Case {
    int deinterlace;
    int expected_even, expected_odd;  // luma of even and odd lines after decoding
  };
  // Even (top field) lines 200, odd (bottom field) lines 60.
  const Case cases[] = {{0, 200, 60}, {1, 200, 200}, {2, 60, 60}};
  for (const Case& c : cases) {
    VideoEncoderSettings s;
    vidcodec_defaults(&s, 0, 1);
    s.source_width = 64;
    s.source_height = 48;
    s.bit_rate = 1500000;
    s.deinterlace = c.deinterlace;
    VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
    ASSERT_NE(enc, nullptr);
    MemorySink sink;
    ASSERT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
    std::vector<uint8_t> picture(64 * 48 * 3 / 2, 128);
    // Whole lines of one value, with neutral chroma behind them, so a decoded sample tells
    // directly which field its line came from.
    for (int j = 0; j < 48; ++j) std::memset(picture.data() + j * 64, j & 1 ? 60 : 200, 64);
    ASSERT_EQ(vidcodec_put_picture(enc, picture.data(), 64, 64, 48, kI420, 0), 0);
    ASSERT_EQ(vidcodec_finish(enc, 0), 0);
    vidcodec_free(enc);
    TempDir dir;
    std::string file = dir.Path("field.m1v"), raw = dir.Path("field.yuv");
    ASSERT_TRUE(WriteFile(file, sink.bytes));
    ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -i '" + file + "' -f rawvideo -pix_fmt yuv420p -y '" + raw + "'", nullptr), 0);
    std::vector<uint8_t> out = ReadFile(raw);
    ASSERT_EQ(out.size(), picture.size());
    EXPECT_NEAR(out[20 * 64 + 30], c.expected_even, 6) << c.deinterlace;
    EXPECT_NEAR(out[21 * 64 + 30], c.expected_odd, 6) << c.deinterlace;
  }
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// A stream cut at the second sequence header decodes in full when its GOPs
// are closed: the B pictures in front of the I picture need nothing before it.
TEST(VidcodecGop, ClosedGopsDecodeFromTheCut) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  VideoEncoderSettings s;
  vidcodec_defaults(&s, 2, 1);
  s.source_width = 64;
  s.source_height = 48;
  s.gop_size = 6;
  s.anchor_distance = 3;
  s.closed_gop_interval = 1;
  VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
  ASSERT_NE(enc, nullptr);
  MemorySink sink;
  ASSERT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
  const int frames = 18;
  for (int t = 0; t < frames; ++t) {
    PackedFrame p = Pack(MakeMovingFrame(64, 48, t), kI420, nullptr);
    ASSERT_EQ(vidcodec_put_picture(enc, p.top_line, p.line_step, 64, 48, kI420, 0), 0);
  }
  ASSERT_EQ(vidcodec_finish(enc, 0), 0);
  vidcodec_free(enc);
  std::vector<size_t> headers;
  for (size_t i = 0; i + 3 < sink.bytes.size(); ++i)
    if (!sink.bytes[i] && !sink.bytes[i + 1] && sink.bytes[i + 2] == 1 && sink.bytes[i + 3] == 0xB3) headers.push_back(i);
  // 18 frames with a GOP of 6 make three GOPs, and each must repeat the sequence header, or a
  // decoder could not start at the cut.
  ASSERT_GE(headers.size(), 3u);
  // The second GOP in coding order holds I and P of display 6-11 and the B
  // pictures 4 and 5 in front of its I picture.
  std::vector<uint8_t> cut(sink.bytes.begin() + static_cast<long>(headers[1]), sink.bytes.end());
  TempDir dir;
  std::string file = dir.Path("cut.m2v");
  ASSERT_TRUE(WriteFile(file, cut));
  std::string errors;
  EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -xerror -i '" + file + "' -f null -", &errors), 0);
  EXPECT_TRUE(errors.empty()) << errors;
  EXPECT_EQ(ProbeCount(file, true), frames - 4);
  EXPECT_EQ(PictureTypes(file).substr(0, 3), "BBI");
}

}  // namespace
}  // namespace kiv::test

#include "video_encoder.h"

namespace kiv::test {
namespace {

// The rows of a picture are analysed and coded on several threads, the B
// pictures between two anchors at the same time; the stream must be the
// same byte for byte for any count, progressive and interlaced, with B
// pictures (two search directions) and without, and where noise at a low
// rate makes pictures too large for the buffer (coded again coarser, B
// pictures after the others between the same anchors were coded).
TEST(VidcodecThreads, StreamIsTheSameForAnyThreadCount) {
  struct Case {
    const char* label;
    int type, anchor;
    bool interlaced;
    double noisy_rate;  // 0: the moving picture alone
  } cases[] = {{"mpeg2 IBBP", 2, 3, false, 0},
               {"mpeg2 interlaced IBBP", 2, 3, true, 0},
               {"mpeg1 IPP", 0, 1, false, 0},
               {"vcd IBBBP noise", 1, 4, false, 1150000}};
  for (const Case& c : cases) {
    VideoEncoderSettings s;
    vidcodec_defaults(&s, c.type, 1);
    s.source_width = 320;
    s.source_height = 240;
    s.anchor_distance = c.anchor;
    s.progressive_frame = c.interlaced ? 0 : 1;
    if (c.noisy_rate > 0) s.bit_rate = c.noisy_rate;
    video::EncoderConfig cfg;
    ASSERT_TRUE(video::ConfigFromSettings(s, cfg, nullptr)) << c.label;
    // Set on the configuration as well as through progressive_frame above, so that the coding mode
    // matches the kind of source made below.
    cfg.interlaced = c.interlaced;
    std::vector<uint8_t> first;
    // The count of 1 must stay first: its stream becomes the reference for the others.
    for (int threads : {1, 2, 5, 0}) {
      cfg.threads = threads;
      video::Encoder enc(cfg);
      MemorySink sink;
      ASSERT_EQ(enc.Start(sink.stream(), 0), VID_OK);
      // Started again for each thread count, so every run gets the same noise. A seed kept across
      // runs would make the streams differ whatever the threads did.
      uint32_t seed = 5;
      for (int t = 0; t < 10; ++t) {
        Yuv420 f = MakeMovingFrame(320, 240, t, c.interlaced);
        if (c.noisy_rate > 0)
          for (auto& v : f.y) {
            seed = seed * 1103515245 + 12345;
            // Noise added to the moving picture, wrapping at 256, takes more bits than the low
            // rate allows and so forces pictures to be coded again.
            v = static_cast<uint8_t>((v + (seed >> 16)) & 0xff);
          }
        PackedFrame p = Pack(f, kI420, nullptr);
        ASSERT_EQ(enc.PutFrame(video::SourceFrame{p.top_line, p.line_step, 320, 240, kI420}, 0), VID_OK);
      }
      ASSERT_EQ(enc.Finish(false), VID_OK);
      // Two empty streams would also be equal, so a minimum size is required first.
      ASSERT_GT(sink.bytes.size(), 1000u) << c.label;
      // One run is enough for the buffer check, because the streams of the other counts must be
      // identical to it.
      if (c.noisy_rate > 0 && threads == 1) ExpectVbvKept(sink.bytes, c.noisy_rate, 25.0, s.vbv_buffer_size, 10);
      if (threads == 1) first = sink.bytes;
      else EXPECT_TRUE(sink.bytes == first) << c.label << ": " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace kiv::test
