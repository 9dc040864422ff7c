/*
 * Table-driven and scenario tests for the path helpers, the configuration paths and the file
 * system helpers. The PathUtils cases work on strings or ids and touch no disk. The FileSystem
 * cases each make their own TempFolder, act on paths joined below it and then look at the disk
 * through the kivtest helpers, so they do not depend on each other's files. The checks use EXPECT
 * rather than ASSERT, so a failed one is reported and the rest of the test still runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine_state.h"
#include "file_system.h"
#include "path_utils.h"
#include "temp_folder.h"

namespace kiv {
namespace {

// One row of a string test. The function pointer lets a single table drive several helpers,
// provided that each takes one const std::string& and returns a std::string.
struct TextCase {
  const char* label;
  std::string (*fn)(const std::string&);
  const char* in;
  const char* out;
};

// Expected values pin the edge cases: one leading quote is dropped even when no closing quote
// follows, but a lone trailing quote stays. A title or extension is taken from the last dot after
// the last separator, so the dot in "C:\r.d\film" belongs to the folder and the extension is
// empty.
TEST(PathUtils, StringFunctions) {
  const TextCase cases[] = {
      {"quotes: single quote", StripQuotes, "\"", ""},
      {"quotes: two quotes", StripQuotes, "\"\"", "\""},
      {"quotes: trailing only", StripQuotes, "abc\"", "abc\""},
      {"quotes: both", StripQuotes, "\"C:\\a b\\c.ini\"", "C:\\a b\\c.ini"},
      {"quotes: leading only", StripQuotes, "\"abc", "abc"},
      {"quotes: quote and one char", StripQuotes, "\"a", "a"},
      {"backslashes: drive root", RemoveTrailingBackslashes, "C:\\", "C:"},
      {"backslashes: only", RemoveTrailingBackslashes, "\\\\\\", ""},
      {"backslashes: two", RemoveTrailingBackslashes, "dev\\\\", "dev"},
      {"backslashes: none", RemoveTrailingBackslashes, "C:\\cfg", "C:\\cfg"},
      {"folder: full", PathFolder, "C:\\rec\\film.mpeg", "C:\\rec\\"},
      {"folder: bare name", PathFolder, "film.mpeg", ""},
      {"folder: drive only", PathFolder, "C:film.mpeg", "C:"},
      {"folder: forward slash", PathFolder, "C:/rec/film.mpeg", "C:/rec/"},
      {"title: full", PathTitle, "C:\\rec\\film.x.mpeg", "film.x"},
      {"title: dotted folder", PathTitle, "C:\\r.d\\film", "film"},
      {"extension: last dot", PathExtension, "C:\\rec\\film.x.mpeg", ".mpeg"},
      {"extension: none", PathExtension, "C:\\r.d\\film", ""},
  };
  // The result is a std::string, so the comparison is by content, not by pointer. The label tells
  // which row failed.
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.label;
}

// ReplaceExtension appends when the last component has no dot, and ReplaceFileName keeps both the
// folder and the old extension.
TEST(PathUtils, ReplaceParts) {
  EXPECT_EQ(ReplaceExtension("C:\\rec\\film.mpeg", ".cutl"), "C:\\rec\\film.cutl");
  EXPECT_EQ(ReplaceExtension("C:\\rec\\film", ".bmp"), "C:\\rec\\film.bmp");
  EXPECT_EQ(ReplaceFileName("C:\\rec\\film.mpeg", "x"), "C:\\rec\\x.mpeg");
  EXPECT_EQ(ReplaceFileName("film.mpeg", "x"), "x.mpeg");
}

// The result must be usable as one path component whatever goes in. In a run of dots, a dot that
// follows a kept dot becomes "_": "a...b" gives "a._.b", where the third dot survives because its
// neighbour is now "_". Reserved device names get a "_" prefix in any letter case, also before an
// extension or a space, while "COM0" and "CONSOLE" are ordinary names.
TEST(PathUtils, SafeFileNameStaysOneComponent) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"pci#ven_109e&dev_036e&subsys_080012ab", "pci#ven_109e&dev_036e&subsys_080012ab"},
      {"..\\..\\windows\\win.ini", "._\\._\\windows\\win.ini"},
      {"C:\\x", "C__x"},
      {"a/b", "a_b"},
      {"..", "._"},
      {"a...b", "a._.b"},
      {"we<i>rd|\"?*", "we_i_rd____"},
      {"tab\there", "tab_here"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"com7", "_com7"},
      {"LPT1 .x", "_LPT1 .x"},
      {"COM0", "COM0"},
      {"CONSOLE", "CONSOLE"},
  };
  for (const auto& c : cases) {
    // The table keeps backslashes in the expected text for legibility. They are turned into "_"
    // here, so "._\._\windows\win.ini" is compared as ".__.__windows_win.ini".
    std::string expected = c.out;
    for (char& ch : expected)
      if (ch == '\\') ch = '_';
    std::string got = SafeFileName(c.in);
    EXPECT_EQ(got, expected) << c.in;
    // These two checks state the rule itself, separately from the table: no separator or drive
    // colon, and no ".." left anywhere.
    EXPECT_EQ(got.find_first_of("\\/:"), std::string::npos) << c.in;
    EXPECT_EQ(got.find(".."), std::string::npos) << c.in;
  }
}

// The id is packed from the low end: 16 bits of counter, 2 of year, 4 of month, 5 of day and 5 of
// hour, which fills 32 bits.
TEST(PathUtils, UniqueIdPacking) {
  // 2026-12-31 23:00, counter 0x1234: year 126 mod 4 = 2.
  uint32_t id = PackUniqueId(126, 12, 31, 23, 0x1234);
  EXPECT_EQ(id & 0xFFFF, 0x1234u);
  EXPECT_EQ((id >> 16) & 3, 2u);
  EXPECT_EQ((id >> 18) & 0xF, 12u);
  EXPECT_EQ((id >> 22) & 0x1F, 31u);
  // The hour sits in the top five bits, so the unsigned shift leaves nothing above it to mask off.
  EXPECT_EQ(id >> 27, 23u);
  // With everything else zero, only the month bit at 18 and the day bit at 22 may be set.
  EXPECT_EQ(PackUniqueId(0, 1, 1, 0, 0), (1u << 18) | (1u << 22));
}

TEST(PathUtils, UniqueIdCounterWraps) {
  uint32_t first = MakeUniqueId();
  uint32_t second = MakeUniqueId();
  // Within one hour only the counter moves (a test run straddling the hour is
  // accepted by comparing low bits only then).
  EXPECT_EQ(static_cast<uint16_t>(second), static_cast<uint16_t>(first + 1));
  if ((first >> 16) == (second >> 16)) {
    EXPECT_NE(first, second);
  }
  uint32_t last = second;
  // The second id is first + 1, and 65535 more calls bring the counter to first + 65536, which is
  // first again in 16 bits.
  for (int i = 0; i < 65535; ++i) last = MakeUniqueId();
  // 65537 ids after the first, the counter is back where the first one was.
  EXPECT_EQ(static_cast<uint16_t>(last), static_cast<uint16_t>(first));
}

// Both trailing backslashes must go, since CommonIniPath puts its own separator before the file
// name.
TEST(ConfigPaths, ConfigRootAndCommonIni) {
  SetConfigRoot("C:\\cfg\\\\");
  EXPECT_EQ(GetConfigRoot(), "C:\\cfg");
  EXPECT_EQ(CommonIniPath(), "C:\\cfg\\common.ini");
  SetConfigRoot("");
  EXPECT_EQ(CommonIniPath(), "\\common.ini");
}

// The "\\?\" prefix and the "#{guid}" tail with all that follows are cut off, then the rest is
// made one component. The ".ini" is appended, not substituted, so "system.ini" ends as
// "system.ini.ini".
TEST(ConfigPaths, DevicePathToIniName) {
  struct Case {
    const char* label;
    const char* in;
    const char* out;
  } cases[] = {
      {"interface path",
       "\\\\?\\pci#ven_109e&dev_036e&subsys_080012ab&rev_11#4&1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global",
       "pci#ven_109e&dev_036e&subsys_080012ab&rev_11#4&1.ini"},
      {"interface path without the guid", "\\\\?\\root#media#0000", "root#media#0000.ini"},
      {"plain path", "sw#card#0", "sw#card#0.ini"},
      {"short backslash path", "\\\\", ".ini"},
      {"climbs out", "\\\\?\\..\\..\\..\\boot", ".__.__.__boot.ini"},
      {"drive", "C:\\windows\\system.ini", "C__windows_system.ini.ini"},
      {"device name", "AUX", "_AUX.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicePathToIniName(c.in), c.out) << c.label;
}

// The flag says whether the last component is a file name. With true only the folders above it are
// made; with false the whole path is made as folders.
TEST(FileSystem, PreparePathForWriteCreatesFolders) {
  kivtest::TempFolder tmp;
  std::string file = tmp.Join("a\\b\\c.ini");
  EXPECT_EQ(PreparePathForWrite(file, true), S_OK);
  EXPECT_TRUE(kivtest::Exists(tmp.Join("a\\b")));
  EXPECT_FALSE(kivtest::Exists(file));
  EXPECT_EQ(PreparePathForWrite(tmp.Join("d\\e"), false), S_OK);
  EXPECT_TRUE(kivtest::Exists(tmp.Join("d\\e")));
}

TEST(FileSystem, FileExistsMatchesFilesFoldersAndWildcards) {
  kivtest::TempFolder tmp;
  kivtest::WriteBytes(tmp.Join("rec.mpeg"), "x");
  EXPECT_TRUE(FileExists(tmp.Join("rec.mpeg")));
  EXPECT_TRUE(FileExists(tmp.path()));
  EXPECT_TRUE(FileExists(tmp.Join("*.mpeg")));
  EXPECT_FALSE(FileExists(tmp.Join("*.avi")));
  EXPECT_FALSE(FileExists(tmp.Join("none.mpeg")));
}

TEST(FileSystem, WriteFileReplacingLeavesNoTemporary) {
  kivtest::TempFolder tmp;
  std::string file = tmp.Join("f.ini");
  kivtest::WriteBytes(file, "old");
  EXPECT_EQ(WriteFileReplacing(file, "new content"), S_OK);
  EXPECT_EQ(kivtest::ReadBytes(file), "new content");
  // An exact comparison of the folder's entries also catches a leftover under an unforeseen name.
  EXPECT_EQ(kivtest::Entries(tmp.path()), std::vector<std::string>{"f.ini"});
  // A folder that does not exist: failure, nothing created.
  EXPECT_TRUE(FAILED(WriteFileReplacing(tmp.Join("missing\\f.ini"), "x")));
  EXPECT_EQ(kivtest::Entries(tmp.path()).size(), 1u);
}

// Matching ignores letter case and needs the whole last extension, so "c.locale" and "d.loc.bak"
// are left out.
TEST(FileSystem, ListFilesWithExtensionSkipsFoldersAndOtherExtensions) {
  kivtest::TempFolder tmp;
  kivtest::WriteBytes(tmp.Join("a.loc"), "");
  kivtest::WriteBytes(tmp.Join("B.LOC"), "");
  kivtest::WriteBytes(tmp.Join("c.locale"), "");
  kivtest::WriteBytes(tmp.Join("d.loc.bak"), "");
  // WriteBytes creates the parent, which gives a folder whose own name ends in ".loc".
  kivtest::WriteBytes(tmp.Join("dir.loc\\inner.txt"), "");
  std::vector<std::string> names = ListFilesWithExtension(tmp.path(), ".loc");
  // Compared as sets because the order of a folder listing is not fixed.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"a.loc", "B.LOC"}));
  EXPECT_TRUE(ListFilesWithExtension(tmp.Join("none"), ".loc").empty());
}

#ifdef _WIN32
TEST(FileSystem, ShellDeletion) {
  kivtest::TempFolder tmp;
  kivtest::WriteBytes(tmp.Join("~kivts.mpeg"), "1");
  kivtest::WriteBytes(tmp.Join("~kivts0001.mpeg"), "2");
  kivtest::WriteBytes(tmp.Join("keep.mpeg"), "3");
  // The star also matches nothing, so "~kivts.mpeg" goes together with the numbered file.
  EXPECT_EQ(DeleteFilesByMask(tmp.Join("~kivts*.mpeg")), S_OK);
  EXPECT_EQ(kivtest::Entries(tmp.path()), std::vector<std::string>{"keep.mpeg"});

  EXPECT_EQ(DeleteToRecycleBin(tmp.Join("keep.mpeg")), S_OK);
  EXPECT_FALSE(kivtest::Exists(tmp.Join("keep.mpeg")));
  EXPECT_EQ(DeleteToRecycleBin(tmp.Join("never-there.mpeg")), E_FAIL);
}
#endif

}  // namespace
}  // namespace kiv
