/*
 * Checks the wizard's rules by calling plain functions with values and comparing what they return;
 * no window, writer or film archive takes part. The rules cover which film fits which disc, the
 * order of the pages, the speed lists, texts, stored defaults, picture placement and row dragging.
 * Larger sets of inputs stand in tables that a loop walks, often with a label that names the
 * failing row. The tests share no state, so they can run in any order.
 */
#include "app/forms/author_rules.h"

#include <gtest/gtest.h>

namespace kiv::app::author {
namespace {

TEST(AuthorCompatibility, ByDiscAndStandard) {
  struct Case {
    const char* label;
    // Filled in the order MPEG type, width, height, frames per second; a type of -1 stands for
    // unknown.
    FilmFormat f;
    bool dvd_pal, dvd_ntsc, svcd_pal, svcd_ntsc, vcd_pal, vcd_ntsc;
  } cases[] = {
      {"720x576 MPEG-2 25", {2, 720, 576, 25.0}, true, false, false, false, false, false},
      {"720x480 MPEG-2 29.97", {2, 720, 480, 29.97}, false, true, false, false, false, false},
      {"352x288 MPEG-1 25", {1, 352, 288, 25.0}, false, false, false, false, true, false},
      {"352x240 MPEG-1 29.97", {1, 352, 240, 29.97}, false, false, false, false, false, true},
      {"352x576 MPEG-2 25 (full height)", {2, 352, 576, 25.0}, false, false, false, false, false, false},
      {"352x288 MPEG-2 25 (half height)", {2, 352, 288, 25.0}, true, false, false, false, false, false},
      {"480x576 MPEG-2 25", {2, 480, 576, 25.0}, false, false, true, false, false, false},
      {"480x480 MPEG-2 29.97", {2, 480, 480, 29.97}, false, false, false, true, false, false},
      {"480x288 MPEG-2 25 (SVCD width, half)", {2, 480, 288, 25.0}, false, false, false, false, false, false},
      {"704x576 MPEG-2 25", {2, 704, 576, 25.0}, true, false, false, false, false, false},
      {"720x576 MPEG-1 25", {1, 720, 576, 25.0}, false, false, false, false, false, false},
      {"352x576 MPEG-1 25 (too tall for VCD)", {1, 352, 576, 25.0}, false, false, false, false, false, false},
      {"unknown type", {-1, 720, 576, 25.0}, false, false, false, false, false, false},
      {"29.0 fps counts as NTSC", {2, 720, 480, 29.0}, false, true, false, false, false, false},
      {"28.99 fps counts as PAL", {2, 720, 576, 28.99}, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCompatible(c.f, kDvd, kPalSecam), c.dvd_pal) << c.label;
    EXPECT_EQ(IsCompatible(c.f, kDvd, kNtsc), c.dvd_ntsc) << c.label;
    EXPECT_EQ(IsCompatible(c.f, kSvcd, kPalSecam), c.svcd_pal) << c.label;
    EXPECT_EQ(IsCompatible(c.f, kSvcd, kNtsc), c.svcd_ntsc) << c.label;
    EXPECT_EQ(IsCompatible(c.f, kVcd, kPalSecam), c.vcd_pal) << c.label;
    EXPECT_EQ(IsCompatible(c.f, kVcd, kNtsc), c.vcd_ntsc) << c.label;
  }
  // The same film starts out free or incompatible depending on the disc, so states have to follow
  // the disc and standard chosen.
  EXPECT_EQ(InitialState({2, 720, 576, 25.0}, kDvd, kPalSecam), kStateFree);
  EXPECT_EQ(InitialState({2, 720, 576, 25.0}, kVcd, kPalSecam), kStateIncompatible);
}

TEST(AuthorCompatibility, NodeText) {
  // The rate is printed with two decimals, 25.0 as 25.00. An unknown type drops the whole bracket
  // and leaves the bare name, as the third check shows.
  EXPECT_EQ(FilmNodeText("News", {2, 720, 576, 25.0}), "News (720x576x25.00 MPEG2)");
  EXPECT_EQ(FilmNodeText("Late", {1, 352, 240, 29.97}), "Late (352x240x29.97 MPEG1)");
  EXPECT_EQ(FilmNodeText("Odd", {-1, 720, 576, 25.0}), "Odd");
}

// Pages 4 and 5 are alternatives: writing folders or an image goes through 4, burning a disc
// through 5, and both meet again at 6.
TEST(AuthorFlow, NextAndBackPerMethod) {
  struct Case {
    Method method;
    std::vector<int> forward;
  } cases[] = {
      {kFolders, {0, 1, 2, 3, 4, 6}},
      {kImage, {0, 1, 2, 3, 4, 6}},
      {kBurnDisc, {0, 1, 2, 3, 5, 6}},
  };
  for (const Case& c : cases) {
    // Walks page by page until the burn page comes up. The loop has no other end, so a NextPage
    // that went in circles would hang the test rather than fail it.
    std::vector<int> walked = {kIntro};
    while (walked.back() != kBurn) walked.push_back(NextPage(walked.back(), c.method));
    EXPECT_EQ(walked, c.forward) << c.method;
    std::vector<int> back = {kBurn};
    while (back.back() != kIntro) back.push_back(BackPage(back.back(), c.method, true));
    // Back must visit the same pages in reverse, so the forward list serves as the expectation
    // both ways.
    std::vector<int> expected_back(c.forward.rbegin(), c.forward.rend());
    EXPECT_EQ(back, expected_back) << c.method;
    // After a run Back starts a new project.
    EXPECT_EQ(BackPage(kBurn, c.method, false), kIntro) << c.method;
  }
  EXPECT_TRUE(NextAllowed(kBurn));
  EXPECT_FALSE(NextAllowed(7));
}

TEST(AuthorSpeeds, ListsFromTheUnionOfTheMasks) {
  // The two masks are joined before the bits are read: 0x300000 | 0x100000 is 0x300000, two bits
  // and so two entries. The bit set in both masks is listed once.
  auto dvd = SpeedEntries(kDvd, 0x300000, 0x100000);
  ASSERT_EQ(dvd.size(), 2u);
  EXPECT_EQ(dvd[0].bit, 0x100000u);
  EXPECT_STREQ(dvd[0].text, "1x (1380 KB/s)");
  EXPECT_STREQ(dvd[1].text, "2x (2760 KB/s)");

  // 0x3F00 | 0xFF gives 0x3FFF, fourteen bits and fourteen entries. Entry 7 belongs to bit 0x80.
  auto cd = SpeedEntries(kSvcd, 0x3F00, 0xFF);
  ASSERT_EQ(cd.size(), 14u);
  EXPECT_STREQ(cd[7].text, "16x (2400 KB/s)");
  // The order must rise strictly, because the run test picks a speed by its place in the list.
  for (size_t i = 1; i < cd.size(); ++i) EXPECT_LT(cd[i - 1].bit, cd[i].bit);
  EXPECT_EQ(SpeedEntries(kVcd, 0x3FFF, 0).size(), 14u);

  // CD speeds lie in bits 0x3FFF and DVD speeds in 0xF00000. 0xFC000 covers the six bits between
  // them, which must yield nothing even when both masks have them set.
  struct Case { const char* label; DiscType disc; uint32_t w, rw; size_t count; } cases[] = {
      {"CD bits offer nothing for a DVD", kDvd, 0x3FFF, 0, 0},
      {"DVD bits offer nothing for a CD", kVcd, 0xF00000, 0, 0},
      {"no bits", kSvcd, 0, 0, 0},
      {"all DVD rows", kDvd, 0xF00000, 0, 4},
      {"bits between the tables are not speeds", kDvd, 0xFC000, 0xFC000, 0},
      {"rewrite alone", kSvcd, 0, 0x2, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedEntries(c.disc, c.w, c.rw).size(), c.count) << c.label;
}

TEST(AuthorSelection, LineAndKilobytes) {
  EXPECT_EQ(SelectionLine("%Lu Kbytes in %d files", 1024000, 1), "1024000 Kbytes in 1 files");
  EXPECT_EQ(SelectionLine("%Lu Kbytes in %d files", 0, 0), "0 Kbytes in 0 files");
  // The numbers go in by position, not by the kind of placeholder: the first, 7, fills %d here
  // because %d comes first. %% prints a single percent sign.
  EXPECT_EQ(SelectionLine("%d files, 100%% %Lu KB", 7, 3), "7 files, 100% 3 KB");
  // 6000000000 doesn't fit into 32 bits, so the kilobytes must stay 64 bits wide all the way. A
  // second number without a placeholder is dropped.
  EXPECT_EQ(SelectionLine("%Lu KB", 6000000000ull, 2), "6000000000 KB");
  EXPECT_EQ(1048576000ull / 1024, 1024000ull);
}

TEST(AuthorTexts, FormatsAndFolders) {
  EXPECT_EQ(FormatS("A file named '%s' already exists.", {"C:\\a.iso"}), "A file named 'C:\\a.iso' already exists.");
  EXPECT_EQ(FormatS("The selected location '%s' already contains %s folders.", {"D:\\x", "DVD"}),
            "The selected location 'D:\\x' already contains DVD folders.");
  // Inserted text is not searched for placeholders again, so a path that contains %s can't swallow
  // the next argument.
  EXPECT_EQ(FormatS("'%s' %s", {"%s", "b"}), "'%s' b");
  EXPECT_STREQ(FolderMask(kDvd), "//video_ts//*.vob");
  EXPECT_STREQ(FolderMask(kSvcd), "//mpeg2//*.mp*");
  EXPECT_STREQ(FolderMask(kVcd), "//mpegav//*.*");
  EXPECT_STREQ(DiscName(kSvcd), "SVCD");
}

TEST(AuthorStored, DefaultsForMissingAndEmptyValues) {
  // All trailing separators, of both kinds, are cut before the folder name is added with one
  // backslash. An empty path therefore yields a folder at the root, as the next check shows.
  EXPECT_EQ(DefaultTempFolder("C:\\users\\x\\Temp\\\\/"), "C:\\users\\x\\Temp\\~KIVAUTH.TMP");
  EXPECT_EQ(DefaultTempFolder(""), "\\~KIVAUTH.TMP");
  EXPECT_EQ(StoredOrDefault(false, "", "d"), "d");
  // A value that is present but empty counts as missing.
  EXPECT_EQ(StoredOrDefault(true, "", "d"), "d");
  EXPECT_EQ(StoredOrDefault(true, "x", "d"), "x");
  EXPECT_STREQ(kTargetValues[TargetIndex(kVcd, kImage)].name, "TargetFilePathVCD");
  EXPECT_STREQ(kTargetValues[TargetIndex(kDvd, kFolders)].fallback, "C:\\Authoring\\Folders\\DVD");
  // Burning a disc shares the file path entry with the image method.
  EXPECT_STREQ(kTargetValues[TargetIndex(kSvcd, kBurnDisc)].name, "TargetFilePathSVCD");
}

TEST(AuthorPicture, FitsIntoItsHolder) {
  // A picture that is too large is scaled to leave 2 pixels on the limiting side. For 400x200 in
  // 204x300 the width becomes 204 - 4 = 200 and the height 200 * 200 / 400 = 100; centring gives
  // left 2 and top (300 - 100) / 2 = 100. A width of 0 must not reach a division, so that picture
  // is only centred.
  struct Case { int pw, ph, hw, hh; Fit want; } cases[] = {
      {100, 50, 300, 200, {100, 75, 100, 50}},   // fits: centred
      {400, 200, 204, 300, {2, 100, 200, 100}},  // too wide
      {200, 400, 300, 204, {100, 2, 100, 200}},  // too tall
      {0, 50, 300, 200, {150, 75, 0, 50}},       // empty picture left alone
  };
  for (const Case& c : cases) {
    Fit f = FitPicture(c.pw, c.ph, c.hw, c.hh);
    EXPECT_EQ(f.left, c.want.left);
    EXPECT_EQ(f.top, c.want.top);
    EXPECT_EQ(f.width, c.want.width);
    EXPECT_EQ(f.height, c.want.height);
  }
}

TEST(AuthorDrag, DropDistance) {
  EXPECT_EQ(DropMove(0, 2, 4).places, 2);
  EXPECT_TRUE(DropMove(0, 2, 4).down);
  EXPECT_EQ(DropMove(3, 1, 4).places, 2);
  EXPECT_FALSE(DropMove(3, 1, 4).down);
  // A target of -1 counts as the last row: from row 1 to row 3 of four is 2 places.
  EXPECT_EQ(DropMove(1, -1, 4).places, 2);  // below the last row
  // Without a dragged row there is nothing to move, whatever the target.
  EXPECT_EQ(DropMove(-1, 2, 4).places, 0);
}

}  // namespace
}  // namespace kiv::app::author
