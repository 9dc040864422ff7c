// The reader's selection on real program streams: what it delivers for a
// stream equals ffmpeg's own copy of that stream.
#include <gtest/gtest.h>

#include "ffmpeg_fixture.h"
#include "mpeg_reader.h"
#include "test_util.h"

using namespace dw;

namespace {

struct StreamCase {
  const char* target;
  uint32_t container, stream, sub;
  const char* copy;  // ffmpeg's copy of the same stream
};

TEST(ReaderOnDiscFiles, SelectedStreamEqualsFfmpegsCopy) {
  const StreamCase cases[] = {
      {"pal-vcd", 1, 0x1E0, 0, "pal-vcd.m1v"},
      {"pal-vcd", 1, 0x1C0, 0, "pal-vcd.mp2"},
      {"pal-svcd", 2, 0x1E0, 0, "pal-svcd.m2v"},
      {"pal-dvd", 2, 0x1BD, 0x80, "pal-dvd.ac3"},
  };
  auto* ctx = dwtest::NewContextWithSettings(DVD_AUTHOR_DVD, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    std::string file = dwtest::Fixture(std::string(c.target) + ".mpg");
    std::string copy = dwtest::Fixture(c.copy);
    MpegReader r{};
    r.container = c.container;
    r.stream_id = c.stream;
    r.substream_id = c.sub;
    ASSERT_EQ(mpeg_reader_open(ctx, &r, file.c_str()), 0);
    std::vector<uint8_t> got, buf(1000);
    uint32_t k;
    while ((k = mpeg_reader_read(&r, buf.data(), 1000)) > 0) got.insert(got.end(), buf.begin(), buf.begin() + k);
    mpeg_reader_close(ctx, &r);
    std::vector<uint8_t> expect = dwtest::ReadFile(copy);
    ASSERT_GT(expect.size(), 1000u);
    EXPECT_EQ(got.size(), expect.size());
    EXPECT_TRUE(got == expect);
  }
  dwtest::DestroyContext(ctx);
}

}  // namespace
