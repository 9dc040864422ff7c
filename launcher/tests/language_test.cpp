// Language files: choice by "Locale", lookups, and the "NotFound" entries.
#include <gtest/gtest.h>

#include "launcher/lang/launcher_languages.h"
#include "launcher/tests/test_folder.h"

namespace {

class LauncherLanguages : public TestFolder {
 protected:
  // Each lookup is its own statement, so the ids are asked in a fixed order. The joined string
  // lets a single comparison show which of the four texts came from the file and which stayed
  // English.
  std::string Tray(CLauncherLanguages& l) {
    // In the order the tray menu asks.
    std::string s = l.Lookup(10101, "Launch KIV");
    s += "|" + l.Lookup(10102, "Start KIV scheduler");
    s += "|" + l.Lookup(10103, "Stop KIV scheduler");
    s += "|" + l.Lookup(10104, "Exit");
    return s;
  }
  // Replaces the whole of common.ini. The caller passes a complete line, so a case can also vary
  // the key or the spacing around "=".
  void Common(const std::string& locale_line) {
    Write("config/common.ini", "[Settings]\r\n" + locale_line + "\r\n");
  }
  CLauncherLanguages Make() { return CLauncherLanguages(Path("locales\\\\"), Path("config/common.ini")); }
};

const char kEnglish[] = "Launch KIV|Start KIV scheduler|Stop KIV scheduler|Exit";

// The folder holds one readable file, so a wrongly accepted locale would show up as "Starten" in
// the first text. "Locale =1" would do just that if the space before "=" were ignored.
TEST_F(LauncherLanguages, EnglishUnlessLocaleNamesAReadableFile) {
  Write("locales/only.loc", "[DATA]\r\n10101=Starten\r\n");
  const struct { const char* label; const char* locale; } cases[] = {
      {"Locale 0", "Locale=0"},
      {"Locale missing", "Other=1"},
      {"Locale 5 with one file", "Locale=5"},
      {"Locale with a space before '='", "Locale =1"},
  };
  for (const auto& c : cases) {
    Common(c.locale);
    CLauncherLanguages l = Make();
    ASSERT_EQ(l.Load(), S_OK);
    EXPECT_EQ(Tray(l), kEnglish) << c.label;
  }
  EXPECT_EQ(Read("locales/only.loc"), "[DATA]\r\n10101=Starten\r\n") << "English lookups wrote";
}

// "dir.loc" sorts before "real.loc". If the folder took an index, Locale=1 would mean the folder
// and the lookup would return "Exit". The count of 2 is built-in English at index 0 plus the one
// real file.
TEST_F(LauncherLanguages, FolderNamedLikeALanguageFileTakesNoIndex) {
  std::filesystem::create_directories(dir_ / "locales" / "dir.loc");
  Write("locales/real.loc", "[DATA]\r\n10104=Beenden\r\n");
  Common("Locale=1");
  CLauncherLanguages l = Make();
  l.Load();
  EXPECT_EQ(l.Count(), 2u);
  EXPECT_EQ(l.Lookup(10104, "Exit"), "Beenden");
}

// The stored index means the same file as in the engine: names sorted
// without regard to case, whatever order the folder lists them in.
TEST_F(LauncherLanguages, IndexFollowsTheNameOrderWithoutCase) {
  Write("locales/zulu.loc", "[DATA]\r\n10104=Z\r\n");
  Write("locales/Alpha.loc", "[DATA]\r\n10104=A\r\n");
  Write("locales/beta.loc", "[DATA]\r\n10104=B\r\n");
  const struct { const char* locale; const char* exit; } cases[] = {
      {"Locale=1", "A"}, {"Locale=2", "B"}, {"Locale=3", "Z"}};
  for (const auto& c : cases) {
    Common(c.locale);
    CLauncherLanguages l = Make();
    ASSERT_EQ(l.Load(), S_OK);
    EXPECT_EQ(l.Lookup(10104, "Exit"), c.exit) << c.locale;
  }
}

// Id 10102 has no line and 10103 has an empty value; both count as missing and return the English
// text. Asking for 10102 twice still gives one entry, and id 500 gives none.
TEST_F(LauncherLanguages, MissingTextsAreMergedIntoTheFileAsItIsAtTheEnd) {
  const std::string original =
      "; translated by hand\r\n[SETUP]\r\nLocalizeSystemMessages=0\r\n[Empty]\r\n"
      "[DATA]\r\n10101=Starten\r\n0500=System\r\n10103=\r\n";
  Write("locales/de.loc", original);
  Common("Locale=1");
  {
    // The inner scope matters: the missing texts are written when this object is destroyed, so the
    // file is compared once before and once after that point.
    CLauncherLanguages l = Make();
    l.Load();
    EXPECT_EQ(Tray(l), "Starten|Start KIV scheduler|Stop KIV scheduler|Exit");
    EXPECT_EQ(l.Lookup(500, "sys"), "sys") << "ids below 1000 stay English";
    EXPECT_EQ(l.Lookup(10102, "Start KIV scheduler"), "Start KIV scheduler");
    // Another program changes the file while the launcher runs.
    Write("locales/de.loc", original + "10105=Neu\r\n");
    EXPECT_EQ(Read("locales/de.loc"), original + "10105=Neu\r\n") << "written before the end";
  }
  EXPECT_EQ(Read("locales/de.loc"),
            original + "10105=Neu\r\n\r\n[NotFound]\r\n10102=Start KIV scheduler\r\n"
                       "10103=Stop KIV scheduler\r\n10104=Exit\r\n");
}

// Ids 500 and 7 are found under the zero-padded keys 0500 and 0007. This file also ends its lines
// with a bare line feed, unlike those in the other tests.
TEST_F(LauncherLanguages, SystemMessagesAreLocalisedWhenTheFileSaysSo) {
  Write("locales/x.loc", "[SETUP]\nLocalizeSystemMessages=1\n[DATA]\n0500=System\n0007=Seven\n");
  Common("Locale=1");
  CLauncherLanguages l = Make();
  l.Load();
  EXPECT_EQ(l.Lookup(500, "sys"), "System");
  EXPECT_EQ(l.Lookup(7, "seven"), "Seven");
}

TEST_F(LauncherLanguages, NoFolderNoCommonIni) {
  CLauncherLanguages l(Path("nowhere"), Path("none/common.ini"));
  EXPECT_EQ(l.Load(), S_OK);
  EXPECT_EQ(Tray(l), kEnglish);
}

}  // namespace
