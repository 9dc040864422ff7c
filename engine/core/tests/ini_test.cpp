/*
 * Checks the ini format in two layers. IniParser is tested mostly on images in memory: what a line
 * means, how repeated names merge, and what Serialize gives back. ConfigFile is tested on real
 * files in a temporary folder: typed getters, hex data, and when the file is written. Several
 * tests put the ConfigFile in an inner block, because its destructor writes a dirty file and the
 * bytes can be compared only after that.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <vector>

#include "config_file.h"
#include "ini_parser.h"
#include "temp_folder.h"

namespace kiv {
namespace {

// Parses a file image and returns the parser for lookups.
std::unique_ptr<IniParser> ParseImage(const std::string& image) {
  // The file name is just a label here: the image goes straight to Parse and no test calls Load on
  // this parser.
  auto p = std::make_unique<IniParser>("unused.ini");
  p->Parse(image);
  return p;
}

TEST(IniParser, ReadsLinesAsTheFormatSays) {
  auto p = ParseImage(
      "top=before any header\r\n"
      "[Main]\r\n"
      "a=b=c\r\n"
      "key = value \r\n"
      "\r\n"
      "[[Deep]]\r\n"
      "x=1\n"  // a bare LF ends a line too
      "[]\r\n"
      "e=empty section\r\n"
      "[main]\r\n"
      "a=lower\r\n");
  // The first "=" splits a line, so "a=b=c" has the value "b=c". Blanks around it belong to key
  // and value, "[[Deep]]" names the section "Deep", and "[]" leads back to the unnamed section
  // that holds the lines before any header.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"", "top", "before any header"},
      {"Main", "a", "b=c"},
      {"Main", "key ", " value "},
      {"Deep", "x", "1"},
      {"", "e", "empty section"},
      {"main", "a", "lower"},
  };
  for (const auto& c : cases) {
    p->ClearError();
    EXPECT_EQ(p->GetValue(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(p->error(), "") << c.section << "/" << c.key;
  }
  // The key was stored as "key " with its blank, so this lookup misses. The two texts tell the
  // cases apart: "value" means that the section exists without the key, "key" that the section
  // itself is missing, here because names are case-sensitive.
  p->GetValue("Main", "key");
  EXPECT_EQ(p->error(), "Unable to locate specified value.");
  p->ClearError();
  p->GetValue("MAIN", "a");
  EXPECT_EQ(p->error(), "Unable to locate specified key.");
  // A later successful lookup leaves the error text.
  EXPECT_EQ(p->GetValue("Main", "a"), "b=c");
  EXPECT_EQ(p->error(), "Unable to locate specified key.");
}

TEST(IniParser, RepeatedSectionsAndKeysMerge) {
  auto p = ParseImage(
      "[Settings]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nX=x\r\n\r\n[Settings]\r\nC=3\r\nA=9\r\n");
  // A name keeps the place where it first appeared and takes the value read last: A stays ahead of
  // B but becomes 9, and C joins the first "Settings" block.
  EXPECT_EQ(p->Serialize(),
            "[Settings]\r\nA=9\r\nB=2\r\nC=3\r\n\r\n[Other]\r\nX=x\r\n\r\n");
}

TEST(IniParser, WritesBackWhatItRead) {
  const std::string image =
      "[SETUP]\r\nLocaleName=Deutsch\r\nHelpFile=\r\n\r\n[DATA]\r\n0010=Schreiben \r\n"
      "a line without a key\r\n\r\n";
  // The image is already in written form, with CR LF line ends and a blank line after each
  // section, so it comes back byte for byte. That includes the blank after "Schreiben", the empty
  // value and the line without "=".
  EXPECT_EQ(ParseImage(image)->Serialize(), image);
  // A kept line is found by no lookup, not even of the empty key.
  auto p = ParseImage(image);
  EXPECT_EQ(p->FindKey(p->FindSection("DATA"), ""), -1);
}

TEST(IniParser, SectionsWithoutKeysAreNotWritten) {
  IniParser p("unused.ini");
  p.Parse("[Empty]\r\n[Full]\r\nk=v\r\n");
  EXPECT_EQ(p.Serialize(), "[Full]\r\nk=v\r\n\r\n");
}

TEST(IniParser, SetValueCreatesOnlyWhenAsked) {
  IniParser p("unused.ini");
  // The steps build on one another. Without the create flag a put fails for a missing section and
  // for a missing key, but it may still change a key that exists.
  EXPECT_FALSE(p.SetValue("S", "k", "v", false));
  EXPECT_TRUE(p.SetValue("S", "k", "v", true));
  EXPECT_FALSE(p.SetValue("S", "other", "v", false));
  EXPECT_TRUE(p.SetValue("S", "k", "w", false));
  EXPECT_TRUE(p.SetIntValue("S", "n", -42, true));
  EXPECT_EQ(p.Serialize(), "[S]\r\nk=w\r\nn=-42\r\n\r\n");
}

TEST(IniParser, RefusesLineBreaksInNamesAndValues) {
  // Each of these would read back as something else. In the last case no line break is involved:
  // key "[Evil" and value "x]" would be written as "[Evil=x]", which is a section header.
  struct Case {
    const char* label;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"LF in value", "S", "k", "v\n[Evil]\nx=1"},
      {"CR in value", "S", "k", "v\r"},
      {"CR LF in key", "S", "k\r\nx", "v"},
      {"LF in section", "S\n", "k", "v"},
      {"line that reads as a header", "S", "[Evil", "x]"},
  };
  for (const auto& c : cases) {
    IniParser p("unused.ini");
    p.SetValue("S", "k", "old", true);
    EXPECT_FALSE(p.SetValue(c.section, c.key, c.value, true)) << c.label;
    // A refused put must leave no trace, not even a new empty section or a shortened value.
    EXPECT_EQ(p.Serialize(), "[S]\r\nk=old\r\n\r\n") << c.label;
  }
}

TEST(IniParser, LongLineIsOneLine) {
  // Long enough to show that a line is not cut into pieces at some buffer size; a cut could turn
  // the "x=y" at its end into a key of its own.
  std::string value(5000, 'v');
  auto p = ParseImage("[S]\r\nk=" + value + "x=y\r\n");
  EXPECT_EQ(p->GetValue("S", "k"), value + "x=y");
  p->ClearError();
  p->GetValue("S", "x");
  EXPECT_FALSE(p->error().empty());
}

TEST(IniParser, LoadDistinguishesMissingAndUnopenable) {
  kivtest::TempFolder tmp;
  IniParser missing(tmp.Join("none.ini"));
  EXPECT_FALSE(missing.Load());
  // An empty error text after a failed Load means that the file does not exist, which callers can
  // treat as a first start. A file that is there but cannot be opened leaves a text.
  EXPECT_EQ(missing.error(), "");
  IniParser folder(tmp.path());  // a folder cannot be opened as a file
  EXPECT_FALSE(folder.Load());
  EXPECT_EQ(folder.error(), "Unable to open ini file.");
}

TEST(ConfigFile, Getters) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("c.ini");
  kivtest::WriteBytes(path, "[S]\r\nName=\r\nNum=12abc\r\nWord=abc\r\nNeg=-7\r\nBig=99999999999\r\n");
  ConfigFile cfg(path);
  ASSERT_EQ(cfg.Load(), S_OK);
  // An empty value is still a value, so the default is not used. GetInt follows the same rule:
  // "abc" gives 0 instead of the default 5, "12abc" stops after 12, and a number too large for an
  // int is held at 2147483647.
  EXPECT_EQ(cfg.GetString("S", "Name", "def"), "");
  EXPECT_EQ(cfg.GetString("S", "None", "def"), "def");
  EXPECT_EQ(cfg.GetString("T", "Name", "def"), "def");
  EXPECT_EQ(cfg.GetInt("S", "Num", 5), 12);
  EXPECT_EQ(cfg.GetInt("S", "Word", 5), 0);
  EXPECT_EQ(cfg.GetInt("S", "Neg", 5), -7);
  EXPECT_EQ(cfg.GetInt("S", "Big", 5), 2147483647);
  EXPECT_EQ(cfg.GetInt("S", "None", 5), 5);
}

TEST(ConfigFile, GetBinary) {
  // An odd length is refused before the buffer is touched; otherwise the buffer is zeroed first.
  // In "0A1Z" the high nibble of the second byte is stored as 0x10, but the byte is not counted.
  // In "3:@F" the characters ":" and "@" pass as digits worth 0.
  struct Case {
    const char* label;
    const char* stored;
    size_t expected_count;
    uint8_t expected[4];
  } cases[] = {
      {"mixed case", "0a1B", 2, {0x0A, 0x1B, 0, 0}},
      {"odd length", "0A1", 0, {0xEE, 0xEE, 0xEE, 0xEE}},
      {"stops at a bad digit", "0AZ1", 1, {0x0A, 0, 0, 0}},
      {"high nibble only", "0A1Z", 1, {0x0A, 0x10, 0, 0}},
      {"punctuation counts as 0", "3:@F", 2, {0x30, 0x0F, 0, 0}},
      {"longer than the buffer", "0102030405", 4, {1, 2, 3, 4}},
      {"empty", "", 0, {0, 0, 0, 0}},
  };
  kivtest::TempFolder tmp;
  for (const auto& c : cases) {
    // Without a Load each object starts empty, whatever the round before left in the file.
    ConfigFile cfg(tmp.Join("b.ini"));
    cfg.PutString("B", "v", c.stored, true);
    // The filler tells bytes that were never touched from bytes that were set to zero.
    uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(cfg.GetBinary("B", "v", buf, sizeof buf), c.expected_count) << c.label;
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 4), std::vector<uint8_t>(c.expected, c.expected + 4))
        << c.label;
  }
  ConfigFile cfg(tmp.Join("b2.ini"));
  cfg.PutString("B", "v", "0A0B", true);
  uint8_t buf[2] = {};
  EXPECT_EQ(cfg.GetBinary("X", "missing", buf, 2), 0u);
  // The failed lookup before does not hide a present key.
  EXPECT_EQ(cfg.GetBinary("B", "v", buf, 2), 2u);
}

TEST(ConfigFile, PutBinaryRoundTrip) {
  kivtest::TempFolder tmp;
  ConfigFile cfg(tmp.Join("p.ini"));
  const uint8_t bytes[] = {0x00, 0xFF, 0x10};
  EXPECT_TRUE(cfg.PutBinary("B", "v", bytes, 3, true));
  EXPECT_EQ(cfg.GetString("B", "v", ""), "00FF10");
  uint8_t back[3] = {};
  EXPECT_EQ(cfg.GetBinary("B", "v", back, 3), 3u);
  EXPECT_EQ(memcmp(back, bytes, 3), 0);
}

TEST(ConfigFile, WritesOnlyWhenDirty) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("sub\\d.ini");
  const std::string original = "[S]\r\nk=v\r\nodd line\r\n";  // not in written form
  kivtest::WriteBytes(path, original);
  {
    ConfigFile cfg(path);
    ASSERT_EQ(cfg.Load(), S_OK);
    // Reading alone must not make the file dirty, so the end of this block writes nothing.
    EXPECT_EQ(cfg.GetString("S", "k", ""), "v");
  }
  EXPECT_EQ(kivtest::ReadBytes(path), original);
  {
    ConfigFile cfg(path);
    ASSERT_EQ(cfg.Load(), S_OK);
    // Even a refused put marks the file dirty.
    EXPECT_FALSE(cfg.PutString("S", "missing", "x", false));
    EXPECT_TRUE(cfg.dirty());
  }
  // The line without a key survives the rewrite; the one difference is the closing blank line.
  EXPECT_EQ(kivtest::ReadBytes(path), "[S]\r\nk=v\r\nodd line\r\n\r\n");
}

TEST(ConfigFile, UnloadedFileIsReplacedByPutValues) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("w.ini");
  kivtest::WriteBytes(path, "[Old]\r\nkey=1\r\n");
  {
    ConfigFile cfg(path);
    // Nothing was loaded, so the destructor writes just the put values and the old section is
    // lost. Code that wants to keep a file's contents must call Load first.
    cfg.PutInt("New", "n", 3, true);
  }
  EXPECT_EQ(kivtest::ReadBytes(path), "[New]\r\nn=3\r\n\r\n");
}

TEST(ConfigFile, ConstructorStripsQuotesAndCreatesFolders) {
  kivtest::TempFolder tmp;
  std::string path = tmp.Join("x\\y\\q.ini");
  ConfigFile cfg("\"" + path + "\"");
  EXPECT_EQ(cfg.path(), path);
  EXPECT_TRUE(kivtest::Exists(tmp.Join("x\\y")));
  // The constructor makes the folders but not the file, so there is nothing to load yet.
  EXPECT_EQ(cfg.Load(), E_FAIL);
}

TEST(ConfigFile, SaveReportsFailureAndKeepsTheOldFile) {
  kivtest::TempFolder tmp;
  // The target is a folder, so the file cannot be replaced.
  std::string path = tmp.Join("taken.ini");
  kivtest::WriteBytes(tmp.Join("taken.ini\\inside"), "keep");
  ConfigFile cfg(path);
  cfg.PutString("S", "k", "v", true);
  EXPECT_TRUE(FAILED(cfg.Save()));
  // The object stays dirty after a failed save, so its values are not taken for written. The
  // folder listing below shows that no temporary file stays behind.
  EXPECT_TRUE(cfg.dirty());
  EXPECT_EQ(kivtest::ReadBytes(tmp.Join("taken.ini\\inside")), "keep");
  EXPECT_EQ(kivtest::Entries(tmp.path()), std::vector<std::string>{"taken.ini"});
  // Saving with nothing to write succeeds without touching anything.
  ConfigFile clean(tmp.Join("clean.ini"));
  EXPECT_EQ(clean.Save(), S_OK);
  EXPECT_FALSE(kivtest::Exists(tmp.Join("clean.ini")));
}

TEST(ConfigFile, WithoutPathNothingIsWritten) {
  kivtest::TempFolder tmp;
  const std::filesystem::path before = std::filesystem::current_path();
  // An empty path would resolve against the current folder, so the test moves into an empty one
  // where a stray file is noticed. The inner block also puts the destructor's write under this
  // watch, and the old folder is restored before the temporary one is removed.
  std::filesystem::current_path(kivtest::Native(tmp.path()));
  {
    ConfigFile cfg("");
    EXPECT_TRUE(cfg.PutString("S", "k", "v", true));
    EXPECT_EQ(cfg.Save(), S_OK);
    EXPECT_EQ(cfg.GetString("S", "k", ""), "v");
  }
  std::filesystem::current_path(before);
  // Not even a temporary file beside the empty name.
  EXPECT_EQ(kivtest::Entries(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kiv
