// Vidcodec through its C entries: streams decoded by ffmpeg/ffprobe, the
// frame record contract, the VBV of constant-rate streams, and bad input.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "codectest.h"
#include "vidcodec_api.h"
#include "video_fixture.h"

namespace kiv::test {
namespace {

std::vector<std::string> g_messages;
void CaptureErr(const char* format, ...) {
  char text[512];
  va_list a;
  va_start(a, format);
  vsnprintf(text, sizeof text, format, a);
  va_end(a);
  g_messages.push_back(text);
}
void* TestCallback(const char* name) {
  if (std::strcmp(name, "err_printf") == 0) return reinterpret_cast<void*>(&CaptureErr);
  return nullptr;
}

std::map<void*, int> g_releases;
void CountRelease(VideoFrameRecord* r) { ++g_releases[r->sample]; }

struct Encoded {
  std::vector<uint8_t> stream;
  std::vector<Yuv420> reference;  // display order
  size_t end_of_frame_marks = 0;
};

Encoded Encode(VideoEncoderSettings s, uint32_t fourcc, int frames, bool interlaced_source) {
  Encoded e;
  MemorySink sink;
  g_messages.clear();
  VidEncoder* enc = vidcodec_create(&TestCallback, &s, 0, 0, 0, 0);
  EXPECT_NE(enc, nullptr) << (g_messages.empty() ? "" : g_messages[0]);
  if (!enc) return e;
  EXPECT_EQ(vidcodec_start(enc, sink.stream(), 0, nullptr), 0);
  std::vector<int> samples(frames);  // one distinct "media sample" per frame
  for (int t = 0; t < frames; ++t) {
    Yuv420 src = MakeMovingFrame(s.source_width, s.source_height, t, interlaced_source);
    Yuv420 expected;
    PackedFrame p = Pack(src, fourcc, &expected);
    VideoFrameRecord rec{p.top_line, p.line_step, s.source_width, s.source_height, fourcc, 0, &samples[t], &CountRelease};
    EXPECT_EQ(vidcodec_put_frame(enc, &rec), 0) << "frame " << t;
    e.reference.push_back(std::move(expected));
  }
  EXPECT_EQ(vidcodec_finish(enc, 0), 0);
  vidcodec_free(enc);
  e.stream = sink.bytes;
  e.end_of_frame_marks = sink.CountAux(AUX_END_OF_FRAME);
  return e;
}

// Luma PSNR of the decoded pictures against the reference (decoded with ffmpeg).
double DecodedPsnr(const std::string& file, const std::vector<Yuv420>& ref, std::string* errors) {
  std::string raw = file + ".yuv";
  int rc = Run("ffmpeg -nostdin -v error -xerror -i '" + file + "' -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -y '" + raw + "'", errors);
  if (rc != 0) return 0;
  std::vector<uint8_t> out = ReadFile(raw);
  const int w = ref[0].w, h = ref[0].h;
  const size_t frame = static_cast<size_t>(w) * h * 3 / 2;
  if (out.size() != frame * ref.size()) {
    *errors += "decoded " + std::to_string(out.size() / frame) + " frames";
    return 0;
  }
  double sum = 0;
  for (size_t i = 0; i < ref.size(); ++i) sum += Psnr(out.data() + i * frame, ref[i].y.data(), ref[i].y.size());
  return sum / ref.size();
}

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
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
  const StreamCase& c = GetParam();
  VideoEncoderSettings s;
  vidcodec_defaults(&s, c.type, c.mode);
  s.source_width = c.width;
  s.source_height = c.height;
  s.bit_rate = c.bit_rate;
  if (c.aspect) s.aspect_ratio_code = c.aspect;
  const bool interlaced = c.field_order[0] == 't' || c.field_order[0] == 'b';
  if (c.field_order[0] == 'b') s.field_flags[0] = 0;
  g_releases.clear();
  Encoded e = Encode(s, c.fourcc, c.frames, interlaced);
  ASSERT_FALSE(e.stream.empty());
  EXPECT_EQ(e.end_of_frame_marks, static_cast<size_t>(c.frames));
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
  double psnr = DecodedPsnr(file, e.reference, &errors);
  EXPECT_TRUE(errors.empty()) << errors;
  EXPECT_GE(psnr, c.min_psnr);
  RecordProperty("psnr", std::to_string(psnr));
}

const uint32_t kI420 = VID_FOURCC('I', '4', '2', '0'), kYUY2 = VID_FOURCC('Y', 'U', 'Y', '2'),
               kUYVY = VID_FOURCC('U', 'Y', 'V', 'Y'), kYV12 = VID_FOURCC('Y', 'V', '1', '2'),
               kBGR3 = VID_FOURCC('B', 'G', 'R', '3'), kBGR4 = VID_FOURCC('B', 'G', 'R', '4'),
               kVUYA = VID_FOURCC('V', 'U', 'Y', 'A'), kR565 = VID_FOURCC('R', '5', '6', '5');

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
