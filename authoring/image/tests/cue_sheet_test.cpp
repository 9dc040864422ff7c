#include <gtest/gtest.h>

#include <string>

#include "cue_sheet.h"
#include "test_support.h"

namespace {

using namespace imgtest;

TEST(CueSheet, PathDropsLastExtension) {
  EXPECT_EQ(cue_sheet_path("D:\\out\\disc.bin"), "D:\\out\\disc.cue");
  EXPECT_EQ(cue_sheet_path("D:\\out\\disc"), "D:\\out\\disc.cue");
  EXPECT_EQ(cue_sheet_path("a.b.c"), "a.b.cue");
}

TEST(CueSheet, TracksWithPregapAndFirstSector) {
  auto dir = scratch("cue");
  std::string image = lib_path(dir / "disc.bin");
  DiscServices svc = recording_services();
  ASSERT_EQ(write_cue_sheet(svc, image, {3000 + 150, 4500 * 2 + 150}), 0);
  std::vector<uint8_t> raw = read_all(dir / "disc.cue");
  std::string text(raw.begin(), raw.end());
  EXPECT_EQ(text,
            "FILE \"disc.bin\" BINARY\r\n"
            "  TRACK 01 MODE2/2352\r\n"
            "    FLAGS DCP\r\n"
            "    INDEX 01 00:00:00\r\n"
            "  TRACK 02 MODE2/2352\r\n"
            "    FLAGS DCP\r\n"
            "    INDEX 00 00:38:00\r\n"
            "    INDEX 01 00:40:00\r\n"
            "  TRACK 03 MODE2/2352\r\n"
            "    FLAGS DCP\r\n"
            "    INDEX 00 01:58:00\r\n"
            "    INDEX 01 02:00:00\r\n");
  EXPECT_TRUE(messages().empty());
}

TEST(CueSheet, UnopenableSheetIsReported) {
  auto dir = scratch("cue_missing");
  std::string image = lib_path(dir / "no_such_folder" / "disc.bin");
  DiscServices svc = recording_services();
  EXPECT_EQ(write_cue_sheet(svc, image, {}), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Unable to open CUE file " + cue_sheet_path(image));
}

}  // namespace
