/*
 * Checks the theme parser on the built-in text, on damaged variants of it and on the theme files
 * named by the build. Most inputs start from the built-in text and change one spot through
 * Replace, so a refusal can be traced to that change. The checks cover the error kind, the key,
 * the line and that a refused parse leaves the caller's theme alone.
 */
#include "platform/skins/theme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace kiv::skins {
namespace {

ThemeResult Parse(const std::string& text, Theme* t) { return ParseTheme(text.data(), text.size(), t); }

// Changes the first match only. A missing match fails the test, as the case would otherwise run on
// unchanged text and prove nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

TEST(Theme, BuiltInParses) {
  Theme t;
  ThemeResult r = Parse(BuiltInThemeText(), &t);
  ASSERT_EQ(r.error, ThemeError::kNone) << r.line << " " << r.key;
  EXPECT_EQ(t.name, "Platinum Blue");
  EXPECT_EQ(t.face, 0xEADED6u);  // #D6DEEA as 0x00BBGGRR
  // The start colour #28478C with its red and blue bytes swapped.
  EXPECT_EQ(t.caption.from, 0x8C4728u);
  EXPECT_EQ(t.caption_height, 18);
  EXPECT_EQ(t.caption_font.face, "Tahoma");
  EXPECT_TRUE(t.caption_font.bold);
  EXPECT_FALSE(t.label_font.bold);
}

TEST(Theme, CommentsBlanksAndCrLf) {
  // Mixes line endings: the added lines end in CR LF, the rest in LF alone. It also puts blanks
  // inside the section brackets, which the parser trims.
  std::string text = "; a theme\r\n\r\n" + Replace(BuiltInThemeText(), "\n[colors]", "\r\n# x\r\n[ colors ]");
  Theme t;
  EXPECT_EQ(Parse(text, &t).error, ThemeError::kNone);
}

TEST(Theme, DamagedThemesAreRefused) {
  const std::string good = BuiltInThemeText();
  struct Case {
    const char* label;
    std::string text;
    ThemeError error;
    // The key expected in the result; for an unknown section it is the section's name, and for
    // syntax errors it is empty.
    const char* key;
  } cases[] = {
      {"missing key", Replace(good, "border=1\n", ""), ThemeError::kMissing, "border"},
      {"short colour", Replace(good, "face=#D6DEEA", "face=#D6DEE"), ThemeError::kBadValue, "face"},
      {"colour not hex", Replace(good, "face=#D6DEEA", "face=#D6DEEG"), ThemeError::kBadValue, "face"},
      {"duplicate", Replace(good, "text=#1C2C48", "text=#1C2C48\ntext=#000000"), ThemeError::kDuplicate, "text"},
      {"unknown section", Replace(good, "[metrics]", "[sizes]"), ThemeError::kUnknownKey, "sizes"},
      {"unknown key", Replace(good, "border=1", "borders=1"), ThemeError::kUnknownKey, "borders"},
      {"metric out of range", Replace(good, "caption_height=18", "caption_height=99"), ThemeError::kBadValue, "caption_height"},
      {"negative metric", Replace(good, "border=1", "border=-1"), ThemeError::kBadValue, "border"},
      {"gradient with one colour", Replace(good, "caption=#28478C,#7E9CD4", "caption=#28478C"), ThemeError::kBadValue, "caption"},
      {"font size missing", Replace(good, "label=Tahoma,8", "label=Tahoma"), ThemeError::kBadValue, "label"},
      {"font style unknown", Replace(good, "label=Tahoma,8", "label=Tahoma,8,italic"), ThemeError::kBadValue, "label"},
      {"empty name", Replace(good, "name=Platinum Blue", "name="), ThemeError::kBadValue, "name"},
      {"line without equals", Replace(good, "border=1", "border 1"), ThemeError::kSyntax, ""},
      {"key before any section", "name=x\n" + good, ThemeError::kSyntax, ""},
      {"unclosed section", Replace(good, "[fonts]", "[fonts"), ThemeError::kSyntax, ""},
      {"empty file", "", ThemeError::kMissing, "name"},
  };
  for (const Case& c : cases) {
    Theme t;
    // A marker that no case contains: if the parser wrote to its output before refusing, the name
    // would change.
    t.name = "unchanged";
    ThemeResult r = Parse(c.text, &t);
    EXPECT_EQ(r.error, c.error) << c.label;
    EXPECT_EQ(r.key, c.key) << c.label;
    EXPECT_EQ(t.name, "unchanged") << c.label;
  }
}

TEST(Theme, ErrorLineIsReported) {
  Theme t;
  // The bad colour sits on the fourth line. Many keys are missing as well, but those are looked
  // for only after the last line, so the bad value is reported first.
  ThemeResult r = Parse("[theme]\nname=x\n[colors]\nface=red\n", &t);
  EXPECT_EQ(r.error, ThemeError::kBadValue);
  EXPECT_EQ(r.line, 4);
}

TEST(Theme, ShippedThemeFilesParse) {
  // KIV_THEME_FILES must expand to a comma-separated list of string literals, as it fills a braced
  // list.
  for (const char* file : {KIV_THEME_FILES}) {
    // Binary mode hands the parser the exact bytes, CR LF included.
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened ends the test here, whereas a parse error below lets the
    // remaining files run.
    ASSERT_TRUE(in) << file;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Theme t;
    ThemeResult r = Parse(text, &t);
    EXPECT_EQ(r.error, ThemeError::kNone) << file << ":" << r.line << " " << r.key;
    EXPECT_FALSE(t.name.empty()) << file;
  }
}

}  // namespace
}  // namespace kiv::skins
