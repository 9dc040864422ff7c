/*
 * Checks the path from a language file to a finished message. LanguageFile reads one file and
 * notes missing texts in it, LanguageManager lists a folder's files and remembers the choice in
 * common.ini, and the format helpers decide whether a translation may be used as a format. Most
 * tests build small files in a temporary folder, while the last two use the shipped ones.
 * FormatLocalized and LocalizedText go through the shared manager, so tests that load it put it
 * back to English at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config_file.h"
#include "format_text.h"
#include "language_file.h"
#include "language_manager.h"
#include "localized_text.h"
#include "messages.h"
#include "temp_folder.h"

namespace kiv {
namespace {

// A .loc file image with the given SETUP lines and DATA entries.
std::string LocImage(const std::string& setup, const std::string& data) {
  // The line break after the setup lines is added here, but each data entry must bring its own.
  return "[SETUP]\r\n" + setup + "\r\n[DATA]\r\n" + data;
}

// A folder of language files and a common.ini beside it.
class Languages : public ::testing::Test {
 protected:
  void AddFile(const std::string& name, const std::string& image) {
    kivtest::WriteBytes(tmp_.Join("locales\\" + name), image);
  }
  void SetLocale(const std::string& value) {
    // Replaces the whole file, so a test starts with this one setting.
    kivtest::WriteBytes(CommonIni(), "[Settings]\r\nLocale=" + value + "\r\n");
  }
  std::string Locales() const { return tmp_.Join("locales"); }
  std::string CommonIni() const { return tmp_.Join("config\\common.ini"); }
  // Three languages; in listing order without regard to case: alpha, Beta, gamma.
  void AddThree() {
    // The files are made out of order and with one upper-case extension, so neither creation order
    // nor a case-sensitive search gives the expected list.
    AddFile("gamma.loc", LocImage("LocaleName=Gamma", "1042=g\r\n"));
    AddFile("alpha.loc", LocImage("LocaleName=Alpha\r\nHelpFile=alpha.chm", "1042=a\r\n"));
    AddFile("Beta.LOC", LocImage("LocaleName=Beta", "1042=b\r\n"));
  }
  kivtest::TempFolder tmp_;
};

TEST_F(Languages, FileReadsSetupAndLooksUpTexts) {
  AddFile("de.loc", LocImage("HelpFile=de.chm\r\nLocalizeSystemMessages=0",
                             "0005=fuenf\r\n1042=Gefunden\r\n1043=\r\n"));
  std::string path = Locales() + "\\de.loc";
  const std::string before = kivtest::ReadBytes(path);
  {
    LanguageFile f(path);
    ASSERT_EQ(f.Open(), S_OK);
    EXPECT_EQ(f.GetLocaleName(), "de");  // no LocaleName: the file's title
    EXPECT_EQ(f.GetHelpFile(), "de.chm");
    // Id 5 is in the engine's range below 1000 and the file switches those off, so the default
    // comes back although "0005" has a translation. The miss is not noted either, as the last
    // block shows.
    EXPECT_EQ(f.GetText(5, "five"), "five");  // system message, not looked up
    EXPECT_EQ(f.GetText(1042, "found"), "Gefunden");
  }
  EXPECT_EQ(kivtest::ReadBytes(path), before);  // nothing was missing
  {
    // A second object on the same file: its two misses are written when the block ends, so they
    // can be read back below.
    LanguageFile f(path);
    ASSERT_EQ(f.Open(), S_OK);
    // An entry with an empty value counts as missing. The default is returned and stored under
    // "NotFound", where a translator can find it.
    EXPECT_EQ(f.GetText(1043, "empty value"), "empty value");
    EXPECT_EQ(f.GetText(1044, "missing"), "missing");
  }
  ConfigFile back(path);
  ASSERT_EQ(back.Load(), S_OK);
  EXPECT_EQ(back.GetString("NotFound", "1043", ""), "empty value");
  EXPECT_EQ(back.GetString("NotFound", "1044", ""), "missing");
  EXPECT_EQ(back.GetString("NotFound", "0005", "none"), "none");
  EXPECT_EQ(back.GetString("DATA", "1042", ""), "Gefunden");
}

TEST_F(Languages, SystemMessagesWhenTheFileAsksForThem) {
  AddFile("x.loc", LocImage("LocalizeSystemMessages=1", "0007=sieben\r\n"));
  LanguageFile f(Locales() + "\\x.loc");
  ASSERT_EQ(f.Open(), S_OK);
  EXPECT_EQ(f.GetText(7, "seven"), "sieben");
  // Keys are padded with zeros to four digits, and longer ids are kept whole.
  EXPECT_EQ(MessageKey(7), "0007");
  EXPECT_EQ(MessageKey(12345), "12345");
}

TEST_F(Languages, FilesThatAreNoLanguage) {
  AddFile("empty.loc", LocImage("LocaleName=", ""));
  LanguageFile named_empty(Locales() + "\\empty.loc");
  // A LocaleName that is present but empty marks the file as no language. One that is absent is
  // fine, and the file's title is used instead.
  EXPECT_EQ(named_empty.Open(), E_FAIL);
  LanguageFile missing(Locales() + "\\none.loc");
  EXPECT_EQ(missing.Open(), E_FAIL);
}

TEST_F(Languages, ListIsSortedByNameWithoutCase) {
  AddThree();
  LanguageManager m;
  EXPECT_EQ(m.Count(), 0);
  // The folder may end in backslashes. English is built in at index 0, so three files make a count
  // of 4, and the files follow from index 1.
  ASSERT_EQ(m.Load(Locales() + "\\\\", CommonIni()), S_OK);
  ASSERT_EQ(m.Count(), 4);
  const char* names[] = {"English", "Alpha", "Beta", "Gamma", ""};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.GetLocaleName(i), names[i]) << i;
  EXPECT_EQ(m.GetLocaleName(-1), "");
  EXPECT_EQ(m.current(), 0);
}

TEST_F(Languages, StoredIndexSelectsTheLanguage) {
  AddThree();
  struct Case {
    const char* stored;
    int current;
  } cases[] = {{"2", 2}, {"7", 0}, {"-1", 0}, {"0", 0}, {"3", 3}};
  // Indexes 0 to 3 exist here. Anything outside them selects English instead of the nearest
  // language.
  for (const auto& c : cases) {
    SetLocale(c.stored);
    LanguageManager m;
    m.Load(Locales(), CommonIni());
    EXPECT_EQ(m.current(), c.current) << c.stored;
  }
}

TEST_F(Languages, UnusableIndexIsNotWrittenBack) {
  AddThree();
  SetLocale("7");
  const std::string before = kivtest::ReadBytes(CommonIni());
  {
    LanguageManager m;
    m.Load(Locales(), CommonIni());
    // A lookup in English changes nothing, and the unusable 7 stays in common.ini. If the missing
    // language files come back, the stored choice works again.
    EXPECT_EQ(m.GetText(1042, "english"), "english");
  }
  EXPECT_EQ(kivtest::ReadBytes(CommonIni()), before);
}

TEST_F(Languages, LocaleByNameWinsAndIsStoredAsIndex) {
  AddThree();
  SetLocale("Beta");
  {
    LanguageManager m;
    m.LoadHostLanguages(Locales(), CommonIni());
    // In the sorted list Alpha is 1, Beta 2 and Gamma 3. The name is turned into that index, and
    // the index replaces the name in common.ini when the manager goes away.
    EXPECT_EQ(m.current(), 2);
    EXPECT_EQ(m.GetText(1042, "english"), "b");
  }
  ConfigFile common(CommonIni());
  ASSERT_EQ(common.Load(), S_OK);
  EXPECT_EQ(common.GetString("Settings", "Locale", ""), "2");
}

TEST_F(Languages, EnglishStaysIndexZeroEvenWhenAFileHasItsName) {
  AddFile("en.loc", LocImage("LocaleName=English", "1042=file text\r\n"));
  SetLocale("English");
  LanguageManager m;
  m.LoadHostLanguages(Locales(), CommonIni());
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GetLocaleName(0), "English");
  EXPECT_EQ(m.GetLocaleName(1), "English");
  // The file named English is listed as index 1, but the stored name matches the built-in entry
  // first.
  EXPECT_EQ(m.current(), 0);
}

TEST_F(Languages, SetCurrentAndWriteBack) {
  AddThree();
  AddFile("broken.loc", LocImage("LocaleName=", ""));
  {
    LanguageManager m;
    m.Load(Locales(), CommonIni());  // no common.ini yet
    ASSERT_EQ(m.Count(), 4);         // the broken file takes no index
    EXPECT_EQ(m.GetHelpFile(), "");
    // An index outside the list is ignored without an error: the result is S_OK and the current
    // language stays, so callers cannot detect a bad index from the result.
    EXPECT_EQ(m.SetCurrent(-1), S_OK);
    EXPECT_EQ(m.SetCurrent(m.Count()), S_OK);
    EXPECT_EQ(m.current(), 0);
    EXPECT_EQ(m.SetCurrent(1), S_OK);
    EXPECT_EQ(m.current(), 1);
    EXPECT_EQ(m.GetHelpFile(), "alpha.chm");
    EXPECT_EQ(m.GetText(1042, "english"), "a");
    EXPECT_EQ(m.GetText(1043, "not there"), "not there");
  }
  // Reading starts after the block because the choice and the missing text reach the disk by the
  // time the manager is gone. Here common.ini did not exist before and is created with index 1.
  ConfigFile common(CommonIni());
  ASSERT_EQ(common.Load(), S_OK);
  EXPECT_EQ(common.GetInt("Settings", "Locale", -5), 1);
  ConfigFile alpha(Locales() + "\\alpha.loc");
  ASSERT_EQ(alpha.Load(), S_OK);
  EXPECT_EQ(alpha.GetString("NotFound", "1043", ""), "not there");
  // Files that were only read are not rewritten.
  EXPECT_EQ(kivtest::ReadBytes(Locales() + "\\gamma.loc"), LocImage("LocaleName=Gamma", "1042=g\r\n"));
}

TEST_F(Languages, MissingFolderLeavesEnglish) {
  LanguageManager m;
  m.Load(tmp_.Join("nowhere"), CommonIni());
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.GetLocaleName(0), "English");
  EXPECT_EQ(m.GetText(1042, "english"), "english");
}

TEST(FormatText, FormatConversions) {
  struct Case {
    // Conversions are listed as written, with flags, width and precision, and "%%" is left out
    // because it takes no argument. "%n", unknown letters and unfinished conversions make the
    // whole format unusable.
    const char* format;
    bool ok;
    std::vector<std::string> conversions;
  } cases[] = {
      {"Preset '%s' activated: Performance =%d, Video Mode=%d, MPEG Type=%d", true,
       {"%s", "%d", "%d", "%d"}},
      {"%I64u megabytes total, %I64u megabytes free", true, {"%I64u", "%I64u"}},
      {"100%% done %-5.2f", true, {"%-5.2f"}},
      {"no conversions", true, {}},
      {"%n", false, {}},
      {"trailing %", false, {}},
      {"%q", false, {}},
      {"%I", false, {}},
      {"%*d", true, {"%*d"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> conversions;
    EXPECT_EQ(FormatConversions(c.format, &conversions), c.ok) << c.format;
    if (c.ok) {
      EXPECT_EQ(conversions, c.conversions) << c.format;
    }
  }
}

TEST(FormatText, FormatsSixtyFourBitValues) {
  // 5000000000 does not fit in 32 bits, so a conversion that dropped the upper half would show.
  // The long text below checks that the result is not cut at a fixed size.
  EXPECT_EQ(FormatText("%I64u of %I64d", 5000000000ULL, -3LL), "5000000000 of -3");
  std::string long_text(1000, 'x');
  EXPECT_EQ(FormatText("%s!", long_text.c_str()), long_text + "!");
}

// A translation is used as a format only when it asks for the same arguments.
TEST_F(Languages, HostileFormatsFallBackToTheDefault) {
  // Words, their order and "%%" may differ, but the conversions must match the default's "%s"
  // exactly. Even "%40s" is refused, although it takes the same argument. Extra conversions would
  // read arguments that were never passed, and "%d" would read a pointer as a number.
  struct Case {
    const char* translation;
    const char* expected;
  } cases[] = {
      {"Ordner %s", "Ordner C:\\ts"},
      {"%s ist der Ordner (100%%)", "C:\\ts ist der Ordner (100%)"},
      {"Ordner %s %s %s %s", "Timeshift folder C:\\ts"},
      {"Ordner %d", "Timeshift folder C:\\ts"},
      {"Ordner %n", "Timeshift folder C:\\ts"},
      {"Ordner %40s", "Timeshift folder C:\\ts"},
      {"Ordner", "Timeshift folder C:\\ts"},
      {"Ordner %", "Timeshift folder C:\\ts"},
  };
  // FormatLocalized takes no manager, so the test has to use the shared one.
  LanguageManager& m = GetLanguageManager();
  for (const auto& c : cases) {
    AddFile("t.loc", LocImage("LocaleName=T\r\nLocalizeSystemMessages=1",
                              std::string("0061=") + c.translation + "\r\n"));
    // Loading again in each round picks up the rewritten file. It is the one language in the
    // folder and so has index 1.
    m.Load(Locales(), CommonIni());
    m.SetCurrent(1);
    EXPECT_EQ(FormatLocalized(msg::kTimeshiftFolder, "C:\\ts"), c.expected) << c.translation;
  }
  // Id 48 is also the presets' format: the capture graph's plain text in a
  // file never becomes a format with missing arguments.
  AddFile("t.loc", LocImage("LocaleName=T\r\nLocalizeSystemMessages=1", "0048=Pin gefunden\r\n"));
  m.Load(Locales(), CommonIni());
  m.SetCurrent(1);
  EXPECT_EQ(LocalizedText(msg::kPreviewPinFound), "Pin gefunden");
  // The translation for this id has no conversions while the default has four, so the English
  // format is used and the arguments still appear.
  EXPECT_EQ(FormatLocalized(msg::kPresetActivated, "DVD", 2, 1, 4),
            "Preset 'DVD' activated: Performance =2, Video Mode=1, MPEG Type=4");
  // Later tests share this manager, so it goes back to English and lets go of files in a folder
  // that is about to be deleted.
  m.SetCurrent(0);
  m.Load(tmp_.Join("nowhere"), "");
}

// The shipped language files: each is a language that localizes the engine's
// messages, translates the whole catalogue, and keeps every formatted
// message's arguments (else the translation would never be shown).
TEST(ShippedLanguages, TranslateTheCatalogue) {
  kivtest::TempFolder tmp;
  std::string shipped = kivtest::ProgramFolder() + "locales";
  std::vector<std::string> names = kivtest::Entries(shipped);
  // Without this check an empty folder would pass, since the loop below would have nothing to
  // test.
  ASSERT_FALSE(names.empty()) << shipped;
  for (const std::string& name : names) {
    // Work on a copy: lookups may add NotFound entries.
    kivtest::WriteBytes(tmp.Join(name), kivtest::ReadBytes(shipped + "\\" + name));
    LanguageFile f(tmp.Join(name));
    ASSERT_EQ(f.Open(), S_OK) << name;
    // The catalogue's ids are below 1000, so with this setting off GetText would return the
    // defaults and the comparisons below would say nothing about the translations.
    EXPECT_NE(f.localize_system_messages(), 0) << name;
    for (size_t i = 0; i < kMessageCatalogueSize; ++i) {
      const Message& m = kMessageCatalogue[i];
      std::string text = f.GetText(m.id, m.text);
      // A missing entry gives the default back, so an equal text means untranslated. A translation
      // that happens to equal the English text fails here too.
      EXPECT_NE(text, m.text) << name << " " << m.id;
      // Id 48 holds the capture graph's plain text; the presets' formatted use
      // of the id falls back to English by design.
      if (m.formatted && m.id != 48) {
        EXPECT_TRUE(SameConversions(text, m.text)) << name << " " << m.id;
      }
    }
  }
}

TEST(ShippedLanguages, SwitchingLanguageChangesEngineTexts) {
  kivtest::TempFolder tmp;
  std::string shipped = kivtest::ProgramFolder() + "locales";
  for (const std::string& name : kivtest::Entries(shipped))
    kivtest::WriteBytes(tmp.Join("locales\\" + name), kivtest::ReadBytes(shipped + "\\" + name));
  // The language is stored by name, which keeps the test independent of how many files are shipped
  // and of their order.
  kivtest::WriteBytes(tmp.Join("common.ini"), "[Settings]\r\nLocale=Deutsch\r\n");
  LanguageManager& m = GetLanguageManager();
  m.LoadHostLanguages(tmp.Join("locales"), tmp.Join("common.ini"));
  ASSERT_EQ(m.GetLocaleName(m.current()), "Deutsch");
  // The ULL suffix matters: "%I64u" reads 64 bits for each argument, and a variadic call does not
  // widen a plain int to that.
  EXPECT_EQ(FormatLocalized(msg::kDiskSpace, 10ULL, 5ULL), "10 Megabyte insgesamt, 5 Megabyte frei");
  EXPECT_EQ(LocalizedText(msg::kReadConfigFailed), "Aufruf der Methode ReadConfig fehlgeschlagen");
  m.SetCurrent(0);
  EXPECT_EQ(FormatLocalized(msg::kDiskSpace, 10ULL, 5ULL), "10 megabytes total, 5 megabytes free");
  // Detaches the shared manager from the copied files before their folder is removed.
  m.Load(tmp.Join("nowhere"), "");
}

}  // namespace
}  // namespace kiv
