// The splitter's probe, length and time-to-offset search on streams that an
// independent multiplexer (ffmpeg) made, and on damaged input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_index.h"

namespace {

using namespace kiv::split;
namespace fs = std::filesystem;

// Serves a byte vector with file-like reads: a read across the end is cut short, and one at or
// past the end gives 0. That check must come first, because the subtraction after it would wrap
// for a larger pos.
class MemoryAccess : public RandomAccess {
 public:
  explicit MemoryAccess(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  size_t ReadAt(uint64_t pos, uint8_t* dst, size_t n) override {
    if (pos >= bytes.size()) return 0;
    size_t k = std::min<size_t>(n, bytes.size() - pos);
    std::copy(bytes.begin() + pos, bytes.begin() + pos + k, dst);
    return k;
  }
  uint64_t Size() override { return bytes.size(); }
  std::vector<uint8_t> bytes;
};

// One ffmpeg recipe together with what the probe must report for it.
struct Made {
  const char* label;
  const char* args;  // ffmpeg output options
  int version;
  bool mpeg2;
  uint32_t width, height, rate;
  int64_t frame_time;
};
// Frame times are in 100 ns units: 25 pictures a second give 10000000 / 25 = 400000, and
// 30000/1001 gives 333666 with the fraction dropped.
const Made kStreams[] = {
    {"mpeg1_system", "-c:v mpeg1video -s 176x144 -r 25 -c:a mp2 -ar 44100 -f mpeg", 1, false, 176, 144, 44100, 400000},
    {"mpeg2_program", "-c:v mpeg2video -s 352x288 -r 25 -c:a mp2 -ar 48000 -f vob", 2, true, 352, 288, 48000, 400000},
    {"mpeg2_ntsc", "-c:v mpeg2video -s 352x240 -r 30000/1001 -c:a mp2 -ar 48000 -f vob", 2, true, 352, 240, 48000,
     333666},
};

// Runs ffmpeg for three seconds of test picture and tone, reads the result into memory and deletes
// the file. A failed run returns an empty vector, which the caller's size assertion turns into a
// test failure.
std::vector<uint8_t> Make(const Made& m) {
  std::string path = (fs::temp_directory_path() / (std::string("kivsplit_") + m.label + ".mpg")).string();
  std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc=rate=25 -f lavfi -i sine=sample_rate=48000 -t 3 " +
                    std::string(m.args) + " -g 12 '" + path + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> v{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  fs::remove(path);
  return v;
}

class ProgramIndexTest : public ::testing::TestWithParam<Made> {};

TEST_P(ProgramIndexTest, ProbeLengthAndSeekSearch) {
  const Made& m = GetParam();
  MemoryAccess file(Make(m));
  ASSERT_GT(file.bytes.size(), 10000u);
  ProgramInfo info;
  ASSERT_TRUE(ProbeProgram(&file, 1 << 20, &info));
  EXPECT_EQ(info.mpeg_version, m.version);
  EXPECT_TRUE(info.video.present);
  EXPECT_EQ(info.video.stream_id, 0xE0);
  EXPECT_EQ(info.video.mpeg2, m.mpeg2);
  EXPECT_EQ(info.video.width, m.width);
  EXPECT_EQ(info.video.height, m.height);
  EXPECT_EQ(info.video.frame_time, m.frame_time);
  // The start code (4 bytes) and the fixed fields (8 bytes) make 12, the shortest sequence header
  // without quantiser matrices.
  ASSERT_GE(info.video.sequence_size, 12u);
  EXPECT_EQ(info.video.sequence[3], 0xB3);
  EXPECT_TRUE(info.audio.present);
  EXPECT_EQ(info.audio.stream_id, 0xC0);
  EXPECT_EQ(info.audio.header.sample_rate, m.rate);
  ASSERT_GE(info.first_pts, 0);

  int64_t last = LastPts(&file, 256 * 1024);
  ASSERT_GE(last, 0);
  // Stamps tick at 90 kHz, so three seconds are 270000, here with 18000 ticks (0.2 s) of tolerance
  // either way.
  EXPECT_NEAR(double(PtsDiff(last, info.first_pts)), 3.0 * 90000, 0.2 * 90000);

  // Each target's offset starts no later than lead before it, and later
  // targets never give earlier offsets.
  const int64_t lead = 45000;
  uint64_t previous = 0;
  for (int64_t t : {0, 45000, 90000, 150000, 240000}) {
    SCOPED_TRACE(t);
    uint64_t off = OffsetForPts(&file, info.first_pts + t, lead);
    EXPECT_GE(off, previous);
    previous = off;
    int64_t at = PtsAfter(&file, off, 256 * 1024);
    ASSERT_GE(at, 0);
    // For t = 150000 the first stamp at the offset may lie at most 150000 - 45000 + 9000 = 114000
    // ticks after the start. Targets no further in than the lead must give the start of the file.
    if (t > lead) {
      EXPECT_LE(PtsDiff(at, info.first_pts), t - lead + 9000);
      EXPECT_GT(off, 0u);
    } else {
      EXPECT_EQ(off, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Made, ProgramIndexTest, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ProgramIndex, InputWithoutStreamsIsRefused) {
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"zeros", std::vector<uint8_t>(5000, 0)},
      {"a pack header alone", {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0, 0, 3, 0xF8}},
      {"a packet cut in its header", {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1, 0, 0, 1, 0xE0, 0x10}},
  };
  // Each function has its own way to say it found nothing: false, -1 and offset 0.
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryAccess file(c.bytes);
    ProgramInfo info;
    EXPECT_FALSE(ProbeProgram(&file, 1 << 20, &info));
    EXPECT_EQ(LastPts(&file, 4096), -1);
    EXPECT_EQ(OffsetForPts(&file, 90000, 0), 0u);
  }
}

// The extension fields scale the rate by (n + 1) / (d + 1): code 3 with n = 1 doubles 25 to 50
// pictures a second, so 400000 becomes 200000. Codes 0 and 9 name no rate and give 0.
TEST(ProgramIndex, FrameTimesAndStampArithmetic) {
  struct Case {
    uint32_t code, n, d;
    int64_t expect;
  } cases[] = {
      {1, 0, 0, 417083}, {3, 0, 0, 400000}, {4, 0, 0, 333666}, {6, 0, 0, 200000},
      {3, 1, 0, 200000}, {0, 0, 0, 0},      {9, 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameTimeOf(c.code, c.n, c.d), c.expect) << c.code;
  // Stamps are 33 bits wide, so the difference is taken across the wrap: from wrap - 100 to 100 is
  // 200 ticks forward, not almost a full cycle back.
  const int64_t wrap = int64_t(1) << 33;
  EXPECT_EQ(PtsDiff(100, wrap - 100), 200);
  EXPECT_EQ(PtsDiff(wrap - 100, 100), -200);
  EXPECT_EQ(PtsDiff(90000, 45000), 45000);
}

}  // namespace
