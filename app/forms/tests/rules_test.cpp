/*
 * Checks the archive and cutter windows' rules as plain functions, without a window or a real
 * file. Most tests walk a table of inputs and expected results and name the failing row in the
 * message. Disk access is replaced by a function passed in, so the side file search works on a
 * made-up set of paths.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/forms/archive_rules.h"
#include "app/forms/cutter_rules.h"

namespace kiv::app {
namespace {

TEST(ArchiveRules, FilmTexts) {
  EXPECT_EQ(FilmSizeText(0), "0");
  EXPECT_EQ(FilmSizeText(5000000000ULL), "5000000000");
  struct Row { double seconds; const char* text; };
  // Fractions of a second are cut, not rounded: 3725.9 is 1 hour, 2 minutes and 5 seconds. Exactly
  // 0 counts as unknown, while 0.4 is a real length shown as zero, and hours may pass 99.
  const Row rows[] = {{0, "N/A"}, {0.4, "00:00:00"}, {59.99, "00:00:59"}, {61, "00:01:01"},
                      {3600, "01:00:00"}, {3725.9, "01:02:05"}, {100 * 3600.0, "100:00:00"}};
  for (const Row& r : rows) EXPECT_EQ(FilmDurationText(r.seconds), r.text) << r.seconds;
}

TEST(ArchiveRules, Comparator) {
  // The two keys are built so that the columns disagree: "A" comes before "b" by caption, yet 9
  // comes before 10 by size. A comparison that used the wrong column would show up in the sign.
  FilmRowKey nine{"b", true, 9, {"9", "00:00:10", "C:\\a\\b.mpeg"}};
  FilmRowKey ten{"A", true, 10, {"10", "N/A", "c:\\A\\a.mpeg"}};
  FilmRowKey bare{"c", false, 0, {}};
  struct Row { int column; const FilmRowKey *a, *b; int sign; const char* what; };
  const Row rows[] = {
      {0, &ten, &nine, -1, "captions without regard to case"},
      {1, &nine, &ten, -1, "9 bytes before 10 (numeric, not text)"},
      {1, &ten, &nine, 1, "sizes both ways"},
      {1, &nine, &bare, 0, "a row without film compares equal"},
      {2, &nine, &ten, -1, "durations as text: N/A after every time"},
      {3, &ten, &nine, -1, "paths without regard to case"},
      {3, &nine, &bare, 0, "no sub-items"},
      {0, &nine, &nine, 0, "equal"},
  };
  for (const Row& r : rows) {
    int got = CompareFilmRows(r.column, *r.a, *r.b);
    // Reduces the result to -1, 0 or 1, as the comparator promises a sign and no particular size.
    EXPECT_EQ((got > 0) - (got < 0), r.sign) << r.what;
  }
}

TEST(ArchiveRules, RenameTable) {
  // Lengths just below, at and above the limit. A name of 260 is kept whole, but one character
  // more cuts it to 258, not to 260.
  std::string s259(259, 'x'), s260(260, 'y'), s261(261, 'z');
  struct Row { std::string edited; bool rename; std::string name; const char* what; };
  const Row rows[] = {
      {"  Holiday  ", true, "Holiday", "blanks at both ends go"},
      {"Holi day", true, "Holi day", "inner blank stays"},
      {"a/b", false, "", "slash"},
      {"a\\b", false, "", "backslash"},
      {"a:b", false, "", "colon"},
      {"a*b", false, "", "star"},
      {"a?b", false, "", "question mark"},
      {"<b>", false, "", "angle brackets"},
      {"a;b", false, "", "semicolon"},
      {"   ", false, "", "blanks only"},
      {"", false, "", "empty"},
      {s259, true, s259, "259 stay whole"},
      {s260, true, s260, "260 stay whole"},
      {s261, true, std::string(258, 'z'), "261 cut to 258"},
  };
  for (const Row& r : rows) {
    FilmRename plan = PlanFilmRename(r.edited);
    EXPECT_EQ(plan.rename, r.rename) << r.what;
    // The name has no meaning when the rename is refused, so it is compared just for accepted
    // rows.
    if (r.rename) {
      EXPECT_EQ(plan.name, r.name) << r.what;
    }
  }
  EXPECT_TRUE(HasForbiddenNameChar("Films/2"));
  EXPECT_FALSE(HasForbiddenNameChar("Films (2)"));
}

TEST(ArchiveRules, DropsSideFilesSplittersAndPreviewFit) {
  EXPECT_TRUE(IsDroppableRecording("C:\\x\\News.MPEG"));
  EXPECT_TRUE(IsDroppableRecording("a.mpg"));
  EXPECT_FALSE(IsDroppableRecording("Clip.avi"));
  // The dot belongs to the folder, so the file itself has no extension.
  EXPECT_FALSE(IsDroppableRecording("C:\\x.mpeg\\noext"));
  EXPECT_TRUE(IsAviFile("C:\\x\\Clip.Avi"));
  EXPECT_FALSE(IsAviFile("C:\\x\\Clip.mpeg"));

  // Static, so that the lambda below can use it without a capture.
  static std::set<std::string> on_disk;
  on_disk = {"C:\\f\\a.cutl", "C:\\f\\a.bmp", "C:\\f\\b.vdx"};
  auto exists = [](const std::string& p) { return on_disk.count(p) > 0; };
  // The first and last film share the base name "a". Its side files follow a.mpeg and are not
  // repeated after a.avi.
  std::vector<std::string> got = WithSideFiles({"C:\\f\\a.mpeg", "C:\\f\\b.mpg", "C:\\f\\a.avi"}, exists);
  std::vector<std::string> want = {"C:\\f\\a.mpeg", "C:\\f\\a.cutl", "C:\\f\\a.bmp", "C:\\f\\b.mpg",
                                   "C:\\f\\b.vdx", "C:\\f\\a.avi"};
  EXPECT_EQ(got, want) << "each side file once, after its film";

  EXPECT_FALSE(SplitterAccepts(200));
  EXPECT_TRUE(SplitterAccepts(201));

  // The tighter side decides and the other is centred. 720x576 in 400x400 becomes 400 wide and 400
  // * 576 / 720 = 320 high, 40 from the top; in 400x200 it becomes 200 * 720 / 576 = 250 wide, 75
  // from the left. A picture without a width gives an empty place.
  struct Row { int w, h, W, H; PanelPlace want; };
  const Row rows[] = {
      {720, 576, 400, 400, {0, 40, 400, 320}},
      {720, 576, 400, 200, {75, 0, 250, 200}},
      {0, 576, 400, 400, {0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    PanelPlace p = FitPicture(r.w, r.h, r.W, r.H);
    EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height}),
              std::vector<int>({r.want.left, r.want.top, r.want.width, r.want.height}))
        << r.w << "x" << r.h << " in " << r.W << "x" << r.H;
  }
}

TEST(CutterRules, SideFileParse) {
  EXPECT_EQ(CutListSidePath("C:\\Films\\News.mpeg"), "C:\\Films\\News.cutl");
  EXPECT_EQ(CutListSidePath("C:\\Fi.lms\\News"), "C:\\Fi.lms\\News.cutl");
  struct Row { const char* text; std::vector<CutRange> ranges; const char* what; };
  // A line counts if it begins with two numbers, the first below the second; other lines are
  // passed over and reading goes on. The large pair is 2^32 + 100 and 2^32 + 104, which cut to 32
  // bits would look like the valid range 100 to 104.
  const Row rows[] = {
      {"100 250\n300 200\ntext\n", {{100, 250}}, "the Part's example"},
      {"1 2\r\n3 4\r\n", {{1, 2}, {3, 4}}, "CR LF lines"},
      {"  5   9  trailing\n", {{5, 9}}, "blanks and trailing text as %d reads them"},
      {"7 7\n", {}, "start not below end"},
      {"1\n", {}, "one number"},
      {"", {}, "empty file"},
      {"4294967396 4294967400\n10 20", {{10, 20}}, "numbers beyond 32 bits are left out"},
      {"10 20", {{10, 20}}, "no final newline"},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseCutListText(r.text), r.ranges) << r.what;
}

TEST(CutterRules, TimeAndPictureTexts) {
  struct Row { int64_t frame, duration; const char* text; };
  // Durations are in units of 100 ns and the last two digits are frames, not hundredths. Frame 30
  // at 400000 lies at 1.2 s, one second and 5 frames of 40 ms, hence "01.05". A duration of 0
  // gives zero time instead of a division.
  const Row rows[] = {
      {30, 400000, "00:00:01.05"},    {30, 333667, "00:00:01.00"},  {0, 400000, "00:00:00.00"},
      {24, 400000, "00:00:00.24"},    {90000, 400000, "01:00:00.00"}, {12, 0, "00:00:00.00"},
      {2700000, 400000, "30:00:00.00"},
  };
  for (const Row& r : rows) EXPECT_EQ(FrameTimeText(r.frame, r.duration), r.text) << r.frame << " @ " << r.duration;
  EXPECT_EQ(PictureInfoText(720, 576, 400000), "720x576 25.00");
  // The rate is 10000000 / 333667 = 29.97, with two decimals.
  EXPECT_EQ(PictureInfoText(720, 480, 333667), "720x480 29.97");
  EXPECT_EQ(PictureInfoText(0, 0, 0), "0x0 0.00");
}

TEST(CutterRules, SaveNameAndChecks) {
  EXPECT_EQ(CleanFileName("C:\\Films\\News.mpeg"), "C:\\Films\\News-clean.mpeg");
  EXPECT_EQ(CleanFileName("C:\\Fi.lms\\News"), "C:\\Fi.lms\\News-clean");
  EXPECT_TRUE(SamePath("C:\\Films\\News.MPEG", "c:/films/news.mpeg"));
  EXPECT_FALSE(SamePath("C:\\Films\\News.mpeg", "C:\\Films\\News-clean.mpeg"));

  // Both ends of a range belong to it: 0 to 999 takes all 1000 frames, 0 to 998 leaves one. With
  // no range there is nothing to cut, so saving is refused as well.
  CutRanges all, most, none;
  all.Add({0, 999});
  most.Add({0, 998});
  EXPECT_FALSE(CanSaveCut(all, 1000)) << "nothing would be left";
  EXPECT_TRUE(CanSaveCut(most, 1000));
  EXPECT_FALSE(CanSaveCut(none, 1000));
}

}  // namespace
}  // namespace kiv::app
