/*
 * Checks how the path of a CUE sheet is derived from the image path, which image names are
 * refused, and the exact text written for a list of track addresses. The tests that write a sheet
 * do so into a scratch folder with recording services, so that both the return value and the
 * reported message can be compared.
 */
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
  // A dot in a folder name is not an extension.
  EXPECT_EQ(cue_sheet_path("D:\\my.discs\\disc"), "D:\\my.discs\\disc.cue");
  EXPECT_EQ(cue_sheet_path("/tmp/my.discs/disc"), "/tmp/my.discs/disc.cue");
}

TEST(CueSheet, FileNameThatCannotBeQuotedIsRefused) {
  struct Case {
    const char* name;
    // The last case passes although it has a quote, because the quote is in the folder part and
    // only the file name goes into the sheet.
    bool ok;
  } cases[] = {{"disc.bin", true},          {"my \"best\".bin", false}, {"two\nlines.bin", false},
               {"cr\r.bin", false},        {"a\"b\\disc.bin", true}};
  for (const Case& c : cases) EXPECT_EQ(cue_file_name_ok(c.name), c.ok) << c.name;
  auto dir = scratch("cue_quote");
  std::string image = lib_path(dir / "say \"hi\".bin");
  DiscServices svc = recording_services();
  EXPECT_EQ(write_cue_sheet(svc, image, {}), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Invalid image file name for a CUE sheet " + image);
}

TEST(CueSheet, NamesTheImageBehindADottedFolder) {
  auto dir = scratch("cue.dotted");
  std::string image = lib_path(dir / "disc");
  DiscServices svc = recording_services();
  ASSERT_EQ(write_cue_sheet(svc, image, {}), 0);
  std::vector<uint8_t> raw = read_all(dir / "disc.cue");
  std::string text(raw.begin(), raw.end());
  // Lines end in CR LF, so cutting at the first CR leaves the FILE line alone.
  EXPECT_EQ(text.substr(0, text.find('\r')), "FILE \"disc\" BINARY");
}

TEST(CueSheet, TracksWithPregapAndFirstSector) {
  auto dir = scratch("cue");
  std::string image = lib_path(dir / "disc.bin");
  DiscServices svc = recording_services();
  // The addresses include the 150 sectors before the image's first sector, which the sheet takes
  // off again: 3150 gives 3000 sectors, or 00:40:00 for INDEX 01. INDEX 00 lies 150 sectors (two
  // seconds) earlier, at 00:38:00. Track 01 is not in the list; it starts at zero without a
  // pregap.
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
  // The missing parent folder makes opening the sheet fail.
  std::string image = lib_path(dir / "no_such_folder" / "disc.bin");
  DiscServices svc = recording_services();
  EXPECT_EQ(write_cue_sheet(svc, image, {}), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Unable to open CUE file " + cue_sheet_path(image));
}

}  // namespace
