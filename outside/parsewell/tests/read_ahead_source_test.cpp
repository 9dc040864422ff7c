// The analysis' read-ahead file source gives the file's bytes exactly, in
// reads of any size, across its block edges, to the end and after a rewind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_ahead_source.h"
#include "synth_stream.h"

namespace kiv::test {
namespace {

TEST(ReadAheadFileSource, DeliversTheFileInReadsOfAnySizeAndAgainAfterARewind) {
  const size_t block = parsewell::ReadAheadFileSource::kBlock;
  struct Case {
    size_t size;     // of the file
    size_t chunk;    // bytes asked per read
    size_t rewind_at;  // rewind once after this many bytes (0: never)
  };
  const Case cases[] = {
      {0, 100, 0},          {1, 100, 0},         {block - 1, 4096, 0}, {block, 4096, 0},
      {block + 1, 7, 0},    {2 * block + 5, 16384, 0}, {2 * block + 5, 3 * block, 0},
      {2 * block + 5, 65536, block + 3}, {block / 2, 333, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, reads of " << c.chunk << ", rewind at " << c.rewind_at);
    Bytes data(c.size);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131 + i / 4093);
    const std::string path = TempPath("read_ahead.bin");
    ASSERT_TRUE(WriteFile(path, data));
    parsewell::ReadAheadFileSource src;
    ASSERT_TRUE(src.Open(path.c_str()));
    Bytes got, buf(c.chunk);
    bool rewound = false;
    for (;;) {
      const size_t n = src.Read(buf.data(), buf.size());
      ASSERT_LE(n, buf.size());
      if (n == 0) break;
      got.insert(got.end(), buf.begin(), buf.begin() + long(n));
      if (c.rewind_at && !rewound && got.size() >= c.rewind_at) {
        rewound = true;
        ASSERT_TRUE(src.Rewind());
        got.clear();
      }
    }
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
    EXPECT_EQ(src.Read(buf.data(), buf.size()), 0u) << "the end stays the end";
    remove(path.c_str());
  }
}

TEST(ReadAheadFileSource, AMissingFileDoesNotOpen) {
  parsewell::ReadAheadFileSource src;
  EXPECT_FALSE(src.Open(TempPath("no_such_file.bin").c_str()));
  uint8_t b;
  EXPECT_EQ(src.Read(&b, 1), 0u);
}

}  // namespace
}  // namespace kiv::test
