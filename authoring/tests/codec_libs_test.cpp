// The codec table: a library either fills every entry the library calls or
// leaves the table empty; the parser is always there.
#include <gtest/gtest.h>

#include "codec_libs.h"

using namespace dw;

namespace {

struct LibraryRow {
  CodecLibrary lib;
  const char* file;
  const AnyFn* slots;
  std::vector<int> ordinals;
};

TEST(CodecTable, LibrariesAreAllOrNothing) {
  const CodecTable& t = Codecs();
  const LibraryRow rows[] = {
      {kParsewell, "Parsewell.dll", t.parsewell, {1, 2, 3, 6, 7, 24}},
      {kVidcodec, "Vidcodec.dll", t.vidcodec, {1, 2, 4, 5, 6, 7}},
      {kAudcodec, "Audcodec.dll", t.audcodec, {1, 2, 3, 4, 5, 6}},
      {kLincodec, "Lincodec.dll", t.lincodec, {1, 2, 3, 4, 5, 6}},
      {kPlexcodec, "Plexcodec.dll", t.plexcodec, {1, 2, 6, 7, 13, 15}},
  };
  for (const LibraryRow& r : rows) {
    SCOPED_TRACE(r.file);
    EXPECT_STREQ(CodecLibraryName(r.lib), r.file);
    bool loaded = LoadCodecLibrary(r.lib);
    EXPECT_EQ(LoadCodecLibrary(r.lib), loaded);  // once per process
    EXPECT_EQ(t.loaded[r.lib], loaded);
    for (int ord : r.ordinals) EXPECT_EQ(r.slots[ord] != nullptr, loaded) << "ordinal " << ord;
  }
  EXPECT_TRUE(t.loaded[kParsewell]);
  EXPECT_FALSE(LoadCodecLibrary(static_cast<CodecLibrary>(kCodecLibraryCount)));
}

}  // namespace
