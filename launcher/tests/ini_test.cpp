// The launcher's ini reader and writer, and the section merge.
#include <gtest/gtest.h>

#include "launcher/ini/ini_merge.h"
#include "launcher/ini/launcher_ini_data.h"
#include "launcher/ini/launcher_ini_file.h"
#include "launcher/tests/test_folder.h"

namespace {

// Feeds one text with mixed line ends, a repeated section and odd lines through the parser, then
// checks value and error text for each lookup.
TEST(LauncherIniData, LookupsFollowTheLineRules) {
  CLauncherIniData d("unused");
  d.Parse(
      "top=level\r\n"
      "[DATA]\r\n"
      "0001=Hello\r\n"
      "\r\n"
      "[Settings]\n"
      "Locale = 2\n"
      "Path=a=b\n"
      "[[Name]]\n"
      ";note\n"
      "[DATA]\n"
      "0001=Again\n"
      "0002=\n");
  // The error names are easy to mix up: an unknown section reports "key", an unknown name inside a
  // known section reports "value".
  const struct { const char* section; const char* name; const char* value; const char* error; } cases[] = {
      {"", "top", "level", ""},
      {"DATA", "0001", "Again", ""},        // repeated section and key: later value
      {"DATA", "0002", "", ""},
      {"data", "0001", "", "Unable to locate specified key."},  // case counts
      {"Settings", "Locale", "", "Unable to locate specified value."},
      {"Settings", "Locale ", " 2", ""},    // nothing trimmed
      {"Settings", "Path", "a=b", ""},      // split at the first '='
      {"Name", "", "note", ""},             // [[Name]] and a line without '='
  };
  for (const auto& c : cases) {
    // Cleared for each row so that an error from an earlier lookup cannot be taken for this one.
    d.ClearError();
    EXPECT_EQ(d.GetValue(c.section, c.name), c.value) << c.section << "/" << c.name;
    EXPECT_EQ(d.Error(), c.error) << c.section << "/" << c.name;
  }
  // The line before the first header belongs to section "" at index 0, so DATA is 1. The second
  // [DATA] adds to the first, which makes 0002 its key 1. An index beyond the list gives -1.
  EXPECT_EQ(d.FindSection("DATA"), 1);
  EXPECT_EQ(d.FindKey(1, "0002"), 1);
  EXPECT_EQ(d.FindKey(7, "0002"), -1);
}

TEST(LauncherIniData, SetValueCreatesOnlyWhenAsked) {
  CLauncherIniData d("unused");
  EXPECT_FALSE(d.SetValue("S", "k", "v", false));
  // The refused call must not leave an empty section behind.
  EXPECT_EQ(d.FindSection("S"), -1);
  EXPECT_TRUE(d.SetValueI("S", "k", -42, true));
  EXPECT_EQ(d.GetValueI("S", "k"), -42);
  EXPECT_FALSE(d.SetValue("S", "other", "v", false));
  // Replacing an existing value needs no create flag; the flag matters only for a new section or
  // key.
  EXPECT_TRUE(d.SetValue("S", "k", "12abc", false));
  // The number ends at the first character that is not a digit.
  EXPECT_EQ(d.GetValueI("S", "k"), 12);
  EXPECT_EQ(d.Serialize(), "[S]\r\nk=12abc\r\n\r\n");
}

class LauncherIniFile : public TestFolder {};

// The text has bare line feeds and a ";c" line, both of which a rewrite would change, so a write
// of any kind would show in the comparison.
TEST_F(LauncherIniFile, ReadOnlyFileIsNeverRewritten) {
  const std::string text = "[A]\nx=1\n[Empty]\n;c\n";
  const std::string p = Write("a.ini", text);
  {
    CLauncherIniFile f(p);
    ASSERT_EQ(f.Load(), S_OK);
    EXPECT_EQ(f.GetInt("A", "x", 9), 1);
    EXPECT_EQ(f.GetInt("A", "y", 9), 9);
    EXPECT_EQ(f.GetString("B", "x", "def"), "def");
  }
  EXPECT_EQ(Read("a.ini"), text);
}

// Shows what a rewrite does to the rest of the file: line ends become \r\n, the empty section
// disappears and ";c" comes back as "=c".
TEST_F(LauncherIniFile, OneSetRewritesTheWholeFileOnDestruction) {
  const std::string p = Write("a.ini", "[A]\nx=1\n[Empty]\n[C]\n;c\n");
  {
    CLauncherIniFile f(p);
    ASSERT_EQ(f.Load(), S_OK);
    EXPECT_TRUE(f.SetString("A", "y", "2", true));
    EXPECT_EQ(Read("a.ini"), "[A]\nx=1\n[Empty]\n[C]\n;c\n") << "written before destruction";
  }
  EXPECT_EQ(Read("a.ini"), "[A]\r\nx=1\r\ny=2\r\n\r\n[C]\r\n=c\r\n\r\n");
}

// A failed Load does not prevent setting values; the destructor then creates both the folders and
// the file.
TEST_F(LauncherIniFile, QuotedPathAndMissingFolders) {
  const std::string p = Path("sub/dir/q.ini");
  {
    CLauncherIniFile f("\"" + p + "\"");
    EXPECT_EQ(f.Path(), p);
    EXPECT_EQ(f.Load(), E_FAIL);  // not there yet
    f.SetInt("S", "n", 5, true);
  }
  EXPECT_EQ(Read("sub/dir/q.ini"), "[S]\r\nn=5\r\n\r\n");
  // A closing quote is removed only when an opening one was there, and only one of each: a" stays
  // as it is, while "ab"" becomes ab".
  const struct { const char* in; const char* out; } quotes[] = {
      {"\"a\"", "a"}, {"\"a", "a"}, {"\"\"", ""}, {"a\"", "a\""}, {"\"ab\"\"", "ab\""}, {"", ""},
  };
  for (const auto& q : quotes) EXPECT_EQ(CLauncherIniFile::Unquote(q.in), q.out) << q.in;
}

// Each case gives the exact text expected, since the merge must leave existing lines untouched. An
// entry already present keeps its old value, and new ones go after the section's last entry, ahead
// of the blank line.
TEST(IniMergeSection, AddsOnlyTheMissingEntriesAndKeepsTheRest) {
  const std::vector<std::pair<std::string, std::string>> add = {{"10101", "Launch KIV"},
                                                                {"10102", "Start"}};
  // Added lines take the line ends of the text, or \r\n when it is empty. A new section is set off
  // by a blank line unless nothing precedes it.
  const struct { const char* label; const char* in; const char* out; } cases[] = {
      {"no section: appended",
       "; comment\r\n[DATA]\r\n10102=x\r\n[Empty]\r\n",
       "; comment\r\n[DATA]\r\n10102=x\r\n[Empty]\r\n\r\n[NotFound]\r\n10101=Launch KIV\r\n10102=Start\r\n"},
      {"existing section in the middle, one entry already there",
       "[NotFound]\r\n10102=old\r\n\r\n[DATA]\r\n0001=a\r\n",
       "[NotFound]\r\n10102=old\r\n10101=Launch KIV\r\n\r\n[DATA]\r\n0001=a\r\n"},
      {"bare line feeds and no final line end",
       "[DATA]\n0001=a\n[NotFound]\n9999=z",
       "[DATA]\n0001=a\n[NotFound]\n9999=z\n10101=Launch KIV\n10102=Start\n"},
      {"nothing to add leaves the text alone",
       "[NotFound]\n10101=a\n10102=b\n", "[NotFound]\n10101=a\n10102=b\n"},
      {"empty text", "", "[NotFound]\r\n10101=Launch KIV\r\n10102=Start\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniMergeSection(c.in, "NotFound", add), c.out) << c.label;
}

}  // namespace
