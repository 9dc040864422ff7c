// Decoding streams that an independent encoder (ffmpeg) made, and comparing
// every frame with the same encoder's own decode of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decoder.h"
#include "kiv_temp_folder.h"

namespace {

namespace fs = std::filesystem;
using kiv::videodec::Frame;
using kiv::videodec::VideoDecoder;

// The tests' temporary folder (kiv_temp_folder.h); dir / "name" is a file in it.
class TempDir {
 public:
  std::string operator/(const std::string& name) const { return folder_.File(name); }

 private:
  kiv::test::TempFolder folder_{"kivvdec"};
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  double se = 0;
  for (size_t i = 0; i < n; ++i) {
    double d = double(a[i]) - double(b[i]);
    se += d * d;
  }
  if (se == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 * double(n) / se);
}

// Decodes the whole file, fed in uneven pieces as a splitter would.
std::vector<Frame> DecodeAll(const std::vector<uint8_t>& es, VideoDecoder* dec) {
  std::vector<Frame> frames;
  size_t pos = 0, piece = 1;
  while (pos < es.size()) {
    size_t n = std::min(es.size() - pos, piece);
    dec->Feed(es.data() + pos, n);
    pos += n;
    piece = piece * 3 + 7;
    if (piece > 50000) piece = 13;
    Frame f;
    while (dec->GetFrame(&f)) frames.push_back(std::move(f));
  }
  dec->Flush();
  Frame f;
  while (dec->GetFrame(&f)) frames.push_back(std::move(f));
  return frames;
}

struct Case {
  const char* label;
  const char* size;
  const char* options;  // ffmpeg encoder options
  const char* ext;
};

class VideoDecoderConformance : public ::testing::TestWithParam<Case> {};

TEST_P(VideoDecoderConformance, MatchesTheIndependentDecode) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string es = dir / (std::string("in.") + c.ext), ref = dir / "ref.yuv";
  ASSERT_TRUE(Shell(std::string("ffmpeg -nostdin -y -f lavfi -i testsrc=size=") + c.size +
                  ":rate=25 -frames:v 28 -threads 1 " + c.options + " " + es))
      << c.label;
  ASSERT_TRUE(Shell("ffmpeg -nostdin -y -threads 1 -i " + es + " -vsync 0 -f rawvideo -pix_fmt yuv420p " + ref));
  const std::vector<uint8_t> stream = ReadFile(es), expected = ReadFile(ref);

  VideoDecoder dec;
  std::vector<Frame> frames = DecodeAll(stream, &dec);
  ASSERT_FALSE(frames.empty());
  const int w = dec.sequence().width, h = dec.sequence().height;
  const size_t frame_bytes = size_t(w) * h * 3 / 2;
  ASSERT_EQ(frames.size(), expected.size() / frame_bytes);
  EXPECT_EQ(dec.stats().concealed_slices, 0u);

  double worst = 99;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    ASSERT_EQ(f.width, w);
    EXPECT_FALSE(f.damaged) << "frame " << i;
    std::vector<uint8_t> mine;
    mine.reserve(frame_bytes);
    for (int y = 0; y < h; ++y) mine.insert(mine.end(), &f.y[size_t(y) * f.stride], &f.y[size_t(y) * f.stride] + w);
    for (const std::vector<uint8_t>* p : {&f.cb, &f.cr})
      for (int y = 0; y < h / 2; ++y)
        mine.insert(mine.end(), &(*p)[size_t(y) * f.stride / 2], &(*p)[size_t(y) * f.stride / 2] + w / 2);
    double psnr = Psnr(mine.data(), expected.data() + i * frame_bytes, frame_bytes);
    worst = std::min(worst, psnr);
    EXPECT_GT(psnr, 45.0) << c.label << " frame " << i;
  }
  RecordProperty("worst_psnr", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, VideoDecoderConformance,
    ::testing::Values(
        Case{"mpeg1 I only", "352x288", "-c:v mpeg1video -q:v 4 -g 1", "m1v"},
        Case{"mpeg1 IPB", "352x288", "-c:v mpeg1video -b:v 1150k -g 12 -bf 2", "m1v"},
        Case{"mpeg2 progressive IPB", "720x576", "-c:v mpeg2video -b:v 6M -g 12 -bf 2", "m2v"},
        Case{"mpeg2 interlaced tools", "720x576",
             "-c:v mpeg2video -b:v 6M -g 15 -bf 2 -flags +ilme+ildct -top 1 -alternate_scan 1", "m2v"},
        Case{"mpeg2 table one, non-linear quant, dc precision", "720x480",
             "-c:v mpeg2video -b:v 8M -g 12 -bf 2 -intra_vlc 1 -non_linear_quant 1 -qmax 28 -dc 10", "m2v"},
        Case{"mpeg2 low rate (big quantisers, escapes)", "352x576", "-c:v mpeg2video -b:v 600k -g 25 -bf 3", "m2v"}),
    [](const ::testing::TestParamInfo<Case>& i) {
      std::string s = i.param.label;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// Damage does not stop the decoder: every frame still comes out, the damaged
// ones flagged, the others intact.
TEST(VideoDecoderDamage, BitErrorsAreConcealed) {
  TempDir dir;
  const std::string es = dir / "in.m2v";
  ASSERT_TRUE(Shell("ffmpeg -nostdin -y -f lavfi -i testsrc=size=352x288:rate=25 -frames:v 25 -threads 1 "
                  "-c:v mpeg2video -b:v 2M -g 12 -bf 2 " + es));
  std::vector<uint8_t> stream = ReadFile(es);
  VideoDecoder clean;
  const size_t frames = DecodeAll(stream, &clean).size();
  // Flip bits inside slice data, away from start codes.
  unsigned seed = 7;
  for (int k = 0; k < 40; ++k) {
    seed = seed * 1103515245 + 12345;
    size_t at = 200 + (seed >> 8) % (stream.size() - 400);
    stream[at] ^= static_cast<uint8_t>(1u << (seed % 7));
  }
  VideoDecoder dec;
  std::vector<Frame> out = DecodeAll(stream, &dec);
  EXPECT_GE(out.size() + 2, frames) << "at most a picture header or two lost";
  EXPECT_GT(dec.stats().concealed_slices, 0u);
}

// Slices decoded on several threads give the very frames one thread gives,
// for a clean stream and for one with bit errors in its slices (a damaged
// slice may not reach into a row another thread decodes).
TEST(VideoDecoderThreads, FramesAreTheSameForAnyThreadCount) {
  TempDir dir;
  const std::string es = dir / "in.m2v";
  ASSERT_TRUE(Shell("ffmpeg -nostdin -y -f lavfi -i testsrc=size=720x576:rate=25 -frames:v 15 -threads 1 "
                  "-c:v mpeg2video -b:v 5M -g 12 -bf 2 " + es));
  const std::vector<uint8_t> clean = ReadFile(es);
  std::vector<uint8_t> damaged = clean;
  unsigned seed = 11;
  for (int k = 0; k < 60; ++k) {
    seed = seed * 1103515245 + 12345;
    damaged[300 + (seed >> 8) % (damaged.size() - 600)] ^= static_cast<uint8_t>(1u << (seed % 7));
  }
  struct Input {
    const char* label;
    const std::vector<uint8_t>* bytes;
  } inputs[] = {{"clean", &clean}, {"damaged", &damaged}};
  for (const Input& in : inputs) {
    VideoDecoder one;
    one.SetThreads(1);
    const std::vector<Frame> want = DecodeAll(*in.bytes, &one);
    ASSERT_FALSE(want.empty()) << in.label;
    for (int threads : {2, 4, 7}) {
      VideoDecoder many;
      many.SetThreads(threads);
      const std::vector<Frame> got = DecodeAll(*in.bytes, &many);
      ASSERT_EQ(got.size(), want.size()) << in.label << ", " << threads << " threads";
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].y == want[i].y && got[i].cb == want[i].cb && got[i].cr == want[i].cr)
            << in.label << ", " << threads << " threads, frame " << i;
        EXPECT_EQ(got[i].damaged, want[i].damaged) << in.label << ", frame " << i;
      }
      EXPECT_EQ(many.stats().concealed_slices, one.stats().concealed_slices) << in.label;
    }
  }
}

// Fed from the middle of a group, as after a seek: the pictures before the
// next I picture cannot be decoded and are skipped, and the stamp of the
// bytes they start in goes with them instead of moving to the I picture.
TEST(VideoDecoderStamps, ASkippedPicturesStampIsNotPassedOn) {
  TempDir dir;
  const std::string es = dir / "in.m2v";
  ASSERT_TRUE(Shell("ffmpeg -nostdin -y -f lavfi -i testsrc=size=176x144:rate=25 -frames:v 30 -threads 1 "
                  "-c:v mpeg2video -q:v 4 -g 12 -bf 2 " + es));
  std::vector<uint8_t> stream = ReadFile(es);
  // The last picture before the second sequence header.
  size_t second_seq = 0, last_picture = 0;
  for (size_t i = 1; i + 4 < stream.size() && !second_seq; ++i) {
    if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
    if (stream[i + 3] == 0x00) last_picture = i;
    if (stream[i + 3] == 0xB3 && last_picture) second_seq = i;
  }
  ASSERT_GT(second_seq, last_picture);
  ASSERT_GT(last_picture, 0u);
  size_t first_picture = 0;
  while (first_picture + 4 < stream.size() &&
         !(stream[first_picture] == 0 && stream[first_picture + 1] == 0 && stream[first_picture + 2] == 1 &&
           stream[first_picture + 3] == 0x00))
    ++first_picture;
  VideoDecoder dec;
  dec.Feed(stream.data(), first_picture);  // the sequence header, so the skipped pictures parse
  dec.Feed(stream.data() + last_picture, second_seq - last_picture, 1000);
  dec.Feed(stream.data() + second_seq, stream.size() - second_seq);
  dec.Flush();
  Frame f;
  int frames = 0;
  while (dec.GetFrame(&f)) {
    EXPECT_NE(f.pts, 1000) << "frame " << frames << " (type " << f.coding_type << ")";
    if (frames == 0) {
      EXPECT_EQ(f.coding_type, 1) << "the first frame out is the I picture";
    }
    ++frames;
  }
  EXPECT_GT(frames, 10);
}

// A sequence end code, in the middle (two sequences one after the other) or
// as the last thing in the stream, shows the sequence's last picture and
// decoding goes on with the next sequence.
TEST(VideoDecoderStream, SequenceEndCodes) {
  TempDir dir;
  const std::string es = dir / "in.m2v";
  ASSERT_TRUE(Shell("ffmpeg -nostdin -y -f lavfi -i testsrc=size=176x144:rate=25 -frames:v 14 -threads 1 "
                  "-c:v mpeg2video -q:v 4 -g 6 -bf 2 " + es));
  std::vector<uint8_t> one = ReadFile(es);
  ASSERT_FALSE(one.empty());
  VideoDecoder single;
  const size_t frames = DecodeAll(one, &single).size();
  ASSERT_EQ(frames, 14u);
  const uint8_t end[] = {0, 0, 1, 0xB7};
  std::vector<uint8_t> two = one;
  two.insert(two.end(), end, end + 4);
  two.insert(two.end(), one.begin(), one.end());
  two.insert(two.end(), end, end + 4);
  VideoDecoder dec;
  EXPECT_EQ(DecodeAll(two, &dec).size(), 2 * frames);
}

}  // namespace
