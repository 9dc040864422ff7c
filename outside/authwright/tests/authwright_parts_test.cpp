// Authwright's parts below its dispatcher: template files and the button
// layout, the writers' settings file, the image writer's names, copies and
// clean-up, and the CUE sheet and path steps of the output.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "file_ops.h"
#include "menu_template.h"
#include "writers.h"

namespace {

using namespace kiv::authwright;

// An empty folder for one test. The process id keeps test runs side by side apart, and RemoveTree
// clears what an earlier run with the same id and leaf left.
std::string Fresh(const std::string& leaf) {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  std::string dir = std::string(tmp) + "kiv_authwright_" + std::to_string(GetCurrentProcessId()) + "_" + leaf;
  RemoveTree(dir);
  MakeFolders(dir);
  return dir;
}

// The entries of a folder without "." and "..". A folder that can't be searched gives the same
// empty list as an empty one.
std::vector<std::string> List(const std::string& folder) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") out.push_back(n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

// Of the five files two count: c.kmt points its background out of the folder, d.kmt has no name
// and e.txt has another extension. b.kmt is written before a.kmt, so the expected order is that of
// the names, not of creation.
TEST(Templates, FilesAreReadInNameOrderAndBadOnesSkipped) {
  const std::string dir = Fresh("templates");
  // Each ofstream is a temporary that closes at the end of its statement, so the files are
  // complete when LoadTemplates reads them. Columns and Rows lie outside 1-6 on either side, and
  // Left lies to the right of Right.
  std::ofstream(dir + "\\b.kmt") << "[Template]\r\nName=Second\r\nBackground=b.bmp\r\n"
                                    "[Buttons]\r\nColumns=9\r\nRows=0\r\nLeft=500\r\nRight=100\r\n";
  std::ofstream(dir + "\\a.kmt") << "[Template]\r\nName=First\r\nBackground=a.bmp\r\nTextColor=102030\r\n";
  std::ofstream(dir + "\\c.kmt") << "[Template]\r\nName=Escapes\r\nBackground=..\\..\\secret.bmp\r\n";
  std::ofstream(dir + "\\d.kmt") << "[Template]\r\nBackground=nameless.bmp\r\n";
  std::ofstream(dir + "\\e.txt") << "[Template]\r\nName=Not a template\r\nBackground=e.bmp\r\n";
  std::vector<MenuTemplate> t = LoadTemplates(dir);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].name, "First");
  EXPECT_EQ(t[0].background, dir + "\\a.bmp");
  EXPECT_EQ(t[0].text_color, 0x102030u);
  EXPECT_EQ(t[1].name, "Second");
  EXPECT_EQ(t[1].columns, 6) << "kept in range";
  EXPECT_EQ(t[1].rows, 1);
  EXPECT_GT(t[1].right, t[1].left) << "an empty button area is widened";
  EXPECT_TRUE(LoadTemplates(dir + "\\missing").empty());
}

TEST(Templates, ButtonsLieInsideThePictureWithoutOverlapping) {
  struct Case {
    int columns, rows, left, top, right, bottom, gap, count, width, height;
  };
  const Case cases[] = {
      {2, 3, 100, 220, 900, 880, 40, 6, 720, 576},
      {1, 4, 200, 250, 800, 800, 30, 2, 720, 480},
      {6, 6, 0, 0, 1000, 1000, 0, 36, 352, 240},
      {6, 6, 0, 0, 1000, 1000, 200, 36, 352, 240},  // gaps leave the buttons tiny
      {3, 2, 100, 100, 900, 900, 30, 9, 704, 576},   // more titles than the template's grid
      {1, 4, 200, 250, 800, 800, 30, 40, 352, 288},  // more than a menu shows
  };
  for (const Case& k : cases) {
    MenuTemplate t;
    t.columns = k.columns, t.rows = k.rows, t.left = k.left, t.top = k.top, t.right = k.right;
    t.bottom = k.bottom, t.gap = k.gap;
    std::vector<ButtonRect> r = LayoutButtons(t, k.count, k.width, k.height);
    // The last case asks for 40 buttons and must get 36.
    ASSERT_EQ(static_cast<int>(r.size()), std::min(k.count, kMaxMenuButtons));
    const Grid g = GridFor(t, k.count);
    // Nine titles on a 3 x 2 template don't fit its 6 cells, so the grid must have grown to 9 or
    // more, though never past 6 either way.
    EXPECT_GE(g.columns * g.rows, static_cast<int>(r.size()));
    EXPECT_TRUE(g.columns >= k.columns && g.rows >= k.rows && g.columns <= 6 && g.rows <= 6);
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_GE(r[i].x0, 0);
      EXPECT_GE(r[i].y0, 0);
      // The corners are inclusive, so a strict comparison asks for at least two pixels each way,
      // and the far corner must stay below the width and height.
      EXPECT_LT(r[i].x0, r[i].x1);
      EXPECT_LT(r[i].y0, r[i].y1);
      EXPECT_LT(r[i].x1, k.width);
      EXPECT_LT(r[i].y1, k.height);
      // Each pair is visited once, and only in cases with a gap. Two buttons are apart when one
      // ends before the other begins, on x or on y; sharing a single pixel column already fails.
      for (size_t j = 0; j < i && k.gap > 0; ++j) {
        bool apart = r[i].x0 > r[j].x1 || r[j].x0 > r[i].x1 || r[i].y0 > r[j].y1 || r[j].y0 > r[i].y1;
        EXPECT_TRUE(apart) << "buttons " << j << " and " << i << " of " << k.columns << "x" << k.rows;
      }
    }
  }
}

TEST(Writers, SettingsFileAndDefault) {
  const std::string dir = Fresh("writers");
  const std::string ini = dir + "\\w.ini";
  // Count is 3, but the second section has no Name, so the third one becomes w[1].
  std::ofstream(ini) << "[Writers]\r\nCount=3\r\n[Writer1]\r\nName=Disc A\r\nMedia=cd\r\nFolder=" << dir
                     << "\\a\\\r\nWriteSpeeds=0x14\r\n[Writer2]\r\nMedia=DVD\r\n[Writer3]\r\nName=Disc C\r\n"
                        "Media=DVD, CD\r\nReWriteSpeeds=12\r\n";
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", ini.c_str());
  std::vector<Writer> w = LoadWriters();
  // LoadWriters looks at the variable on each call. This name belongs to no file, which brings the
  // built-in writer.
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", (dir + "\\none.ini").c_str());
  std::vector<Writer> fallback = LoadWriters();
  // Unset before the first ASSERT, since a failing one leaves the test at once and later tests
  // would still see the variable.
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", nullptr);
  ASSERT_EQ(w.size(), 2u) << "a writer without a name is skipped";
  EXPECT_EQ(w[0].name, "Disc A");
  // Media is matched without regard to case, so "cd" counts; the "DVD, CD" of the other writer
  // adds the bit 2.
  EXPECT_EQ(w[0].flags, 1u | 4u);
  EXPECT_EQ(w[0].folder, dir + "\\a");
  // The 0x prefix makes this hexadecimal, while the plain 12 of the other writer is read as
  // decimal.
  EXPECT_EQ(w[0].write_speeds, 0x14u);
  EXPECT_EQ(w[1].flags, 1u | 2u | 4u);
  EXPECT_EQ(w[1].rewrite_speeds, 12u);
  EXPECT_NE(w[1].folder.find("KIV discs"), std::string::npos) << "no folder: the documents' KIV discs";
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(fallback[0].name, "KIV image writer");
  EXPECT_NE(fallback[0].folder.find("KIV discs"), std::string::npos);
}

TEST(Writers, SpeedsAreMatchedToTheSet) {
  struct Case {
    uint32_t requested, set, media, expected;
  };
  // The set 0x14 holds the bits 0x10 and 0x4. In 0x00300004 the 0x4 lies outside the DVD bits, so
  // the fastest DVD speed there is 0x200000.
  const Case cases[] = {
      {0x4, 0x14, kCdSpeedBits, 0x4},
      {0x8, 0x14, kCdSpeedBits, 0x10},               // not in the set: the fastest
      {0x200000, 0x00300004, kDvdSpeedBits, 0x200000},
      {0, 0x00300004, kDvdSpeedBits, 0x200000},
      {0x4, 0x00300000, kCdSpeedBits, 0},            // no CD speed at all
  };
  for (const Case& k : cases) EXPECT_EQ(MatchSpeed(k.requested, k.set, k.media), k.expected) << k.requested;
}

TEST(Writers, BurnNamesCopiesVerifiesAndCleansUp) {
  const std::string dir = Fresh("burn");
  const std::string image = dir + "\\source.iso", cue = dir + "\\source.cue";
  // Three chunks of 1 MiB and 17 bytes more, so the copy ends on a short read. The shifted term
  // makes neighbouring blocks of 2048 bytes differ.
  std::string data(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + (i >> 11));
  ASSERT_TRUE(WriteText(image, data));
  ASSERT_TRUE(WriteText(cue, "FILE \"source.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n"));
  Writer w;
  w.name = "Test";
  w.folder = dir + "\\out";
  BurnJob job;
  // The written extension comes from the part and not from the source, so source.iso goes out as a
  // .bin.
  job.parts = {{image, ".bin"}, {cue, ".cue"}};
  job.fix_cue = [](const std::string& text, const std::string& bin) { return RenameCueFile(text, bin); };
  job.temp_folder = dir + "\\temp\\";
  MakeFolders(job.temp_folder);
  int last = -1;
  bool rising = true;
  auto progress = [&](int p) {
    rising = rising && p >= last;
    last = p;
  };
  // The callback answers "cancelled?", so false means carry on.
  auto go_on = [] { return false; };
  struct Case {
    const char* volume;
    const char* stem;
  };
  // A label is not a path: characters that would leave the folder are replaced.
  const Case cases[] = {{"HOLIDAY", "HOLIDAY"}, {"HOLIDAY", "HOLIDAY (2)"}, {"..\\..\\up:here", "_.._up_here"},
                        {"", "KIVDISC"}, {" ...", "KIVDISC (2)"}};
  // In the third label the backslashes and the colon turn into "_", giving ".._.._up_here", and
  // then the leading dots go. The last label is trimmed to nothing and gets the fallback name,
  // which the case before has already taken, hence "(2)".
  for (const Case& k : cases) {
    job.volume_name = k.volume;
    // Progress starts over with each burn; without the reset its first report would look like a
    // step back from 100.
    last = -1;
    std::string written, why;
    ASSERT_TRUE(BurnImage(w, job, progress, go_on, &written, &why)) << why;
    EXPECT_EQ(written, w.folder + "\\" + k.stem) << k.volume;
    EXPECT_EQ(ReadText(written + ".bin"), data) << k.volume;
    // 6 is the length of the text up to the first quote and 5 that of .bin with its closing quote,
    // so the comparison ends right after the file name.
    EXPECT_EQ(ReadText(written + ".cue").substr(0, 6 + strlen(k.stem) + 5), std::string("FILE \"") + k.stem + ".bin\"");
    EXPECT_TRUE(rising) << k.volume;
    EXPECT_EQ(last, 100) << k.volume;
  }
  // Five burns of two files each.
  EXPECT_EQ(List(w.folder).size(), 10u);
  EXPECT_TRUE(PathExists(dir + "\\source.iso")) << "the sources stay";

  // A test write and a cancelled write keep nothing.
  job.test_write = true;
  std::string written, why;
  ASSERT_TRUE(BurnImage(w, job, progress, go_on, &written, &why)) << why;
  EXPECT_TRUE(List(job.temp_folder).empty());
  job.test_write = false;
  int calls = 0;
  // The question is asked after each chunk: the first answer lets the copy go on, the second stops
  // it with the .bin partly written. That part file must be gone afterwards.
  auto cancel_soon = [&] { return ++calls > 1; };
  EXPECT_FALSE(BurnImage(w, job, progress, cancel_soon, &written, &why));
  EXPECT_TRUE(why.empty()) << "a cancel is no error";
  EXPECT_EQ(List(w.folder).size(), 10u);
  // A missing image fails with its name and writes nothing.
  job.parts = {{dir + "\\gone.iso", ".iso"}};
  // Sizes are read before anything is created, so this fails ahead of the first copy.
  EXPECT_FALSE(BurnImage(w, job, progress, go_on, &written, &why));
  EXPECT_NE(why.find("gone.iso"), std::string::npos);
  EXPECT_EQ(List(w.folder).size(), 10u);
  RemoveTree(dir);
}

TEST(FileSteps, NamesAndCueSheets) {
  struct Name {
    const char* path;
    const char* without_extension;
    const char* file;
  };
  // Only the last dot of the file name starts an extension: a dot in a folder name doesn't count,
  // and disc.x.bin keeps its ".x".
  const Name names[] = {{"C:\\a\\disc.bin", "C:\\a\\disc", "disc.bin"},
                        {"C:\\a.b\\disc", "C:\\a.b\\disc", "disc"},
                        {"disc.x.bin", "disc.x", "disc.x.bin"}};
  for (const Name& n : names) {
    EXPECT_EQ(WithoutExtension(n.path), n.without_extension);
    EXPECT_EQ(FileNameOf(n.path), n.file);
  }
  EXPECT_EQ(RenameCueFile("FILE \"old.bin\" BINARY\r\nTRACK 01\r\n", "new one.bin"),
            "FILE \"new one.bin\" BINARY\r\nTRACK 01\r\n");
  // Text without a FILE line comes back unchanged.
  EXPECT_EQ(RenameCueFile("no sheet", "x.bin"), "no sheet");
  const std::string dir = Fresh("move");
  MakeFolders(dir + "\\from\\video_ts");
  WriteText(dir + "\\from\\video_ts\\new.ifo", "new");
  MakeFolders(dir + "\\to\\video_ts");
  WriteText(dir + "\\to\\video_ts\\old.ifo", "old");
  WriteText(dir + "\\to\\keep.txt", "mine");
  // Both sides hold a video_ts folder. It is replaced as a whole, not merged, while entries found
  // only in the target stay and the emptied source folder disappears.
  ASSERT_TRUE(MoveEntries(dir + "\\from", dir + "\\to"));
  EXPECT_FALSE(PathExists(dir + "\\from"));
  EXPECT_EQ(ReadText(dir + "\\to\\video_ts\\new.ifo"), "new");
  EXPECT_FALSE(PathExists(dir + "\\to\\video_ts\\old.ifo")) << "the old disc folder is replaced";
  EXPECT_EQ(ReadText(dir + "\\to\\keep.txt"), "mine") << "other files stay";
  RemoveTree(dir);
}

}  // namespace
