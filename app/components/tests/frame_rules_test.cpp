/*
 * Checks the rules behind the log window, window placement, language selection and recording
 * names. These are plain functions from values to values, so the tests need no window, registry or
 * clock: screen sizes, times and paths are passed in as arguments. Most tests compare results with
 * literal values chosen at the edges of a rule.
 */
#include "app/components/frame_rules.h"

#include <gtest/gtest.h>

namespace kiv::app {
namespace {

TEST(LogLine, ErrorWithTrailingBlankInText) {
  // Milliseconds are cut to hundredths, so 250 prints as 25. The text's own trailing blank stays
  // and the separator adds another, which gives two before the code.
  std::string line = FormatLogLine(9, 5, 7, 250, "ERROR", "GrabFrame failed ",
                                   ErrorCode(static_cast<int32_t>(0x80004005)));
  EXPECT_EQ(line, "09:05:07:25 ERROR: GrabFrame failed  80004005");
}

TEST(LogLine, InfoEndsInBlankAndEmptyPartsStayEmpty) {
  EXPECT_EQ(FormatLogLine(23, 59, 0, 9, "INFO", "OLE initialized", ""),
            "23:59:00:00 INFO: OLE initialized ");
  // The separators are written even around empty parts: a colon, the blank before the text and the
  // blank before the code. 999 ms is truncated to 99, so it never carries into the seconds.
  EXPECT_EQ(FormatLogLine(0, 0, 0, 999, "", "", ""), "00:00:00:99 :  ");
}

TEST(LogLine, ColoursByKind) {
  struct Case { int kind; uint32_t text, back; } cases[] = {
      {lkError, 0x000080, 0xF0F0FF}, {lkWarning, 0x0080FF, 0xF0FFFF},
      {lkInfo, 0x008000, 0xF0FFF0}, {7, 0x008000, 0xF0FFF0}};
  // A kind outside the known ones, here 7, falls back to the info colours.
  for (const Case& c : cases) {
    EXPECT_EQ(ColoursOfKind(c.kind).text, c.text) << c.kind;
    EXPECT_EQ(ColoursOfKind(c.kind).background, c.back) << c.kind;
  }
}

TEST(Placement, WhenToCentre) {
  struct Case {
    const char* label;
    int left, top, width, height, sw, sh;
    bool centre;
  } cases[] = {
      {"top -3 stays", 100, -3, 300, 200, 1024, 768, false},
      {"top -4 centres", 100, -4, 300, 200, 1024, 768, true},
      {"left beyond smaller screen", 900, 10, 300, 200, 800, 600, true},
      {"left at screen width", 800, 10, 300, 200, 800, 600, true},
      {"partly off the left stays", -299, 10, 300, 200, 800, 600, false},
      {"wholly off the left", -301, 10, 300, 200, 800, 600, true},
      {"top at screen height", 10, 600, 300, 200, 800, 600, true},
      {"inside", 10, 10, 300, 200, 800, 600, false},
  };
  // A top down to -3 is tolerated. On the left the right edge decides: -299 + 300 = 1 still shows
  // a pixel, while -301 + 300 = -1 does not.
  for (const Case& c : cases)
    EXPECT_EQ(PlacementNeedsCentring(c.left, c.top, c.width, c.height, c.sw, c.sh), c.centre)
        << c.label;
}

TEST(Placement, CentredOriginNeverNegative) {
  int l, t;
  // Halves are cut off: (1024 - 301) / 2 = 361 and (768 - 201) / 2 = 283.
  CentredOrigin(301, 201, 1024, 768, &l, &t);
  EXPECT_EQ(l, 361);
  EXPECT_EQ(t, 283);
  // A window larger than the screen would get a negative origin, (1024 - 2000) / 2 = -488, and is
  // held at 0 to keep its top left corner reachable.
  CentredOrigin(2000, 1000, 1024, 768, &l, &t);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 0);
}

TEST(Placement, KeyPaths) {
  EXPECT_EQ(PlacementKeyPath("Brindlecast", "C:\\Program Files\\KIV\\Kiv.exe", "fKivPlayList"),
            "Software\\Brindlecast\\Kiv\\fKivPlayList");
  // An empty company drops its level altogether instead of leaving a doubled backslash.
  EXPECT_EQ(PlacementKeyPath("", "C:\\KIV\\Kiv.exe", "fKivRearWall"),
            "Software\\Kiv\\fKivRearWall");
  EXPECT_EQ(PlacementKeyPath("", "Kiv.exe", "f"), "Software\\Kiv\\f");
}

TEST(Languages, InstallCodes) {
  EXPECT_EQ(LocaleForInstallCode("jp"), "JAPANESE");
  EXPECT_EQ(LocaleForInstallCode("cs"), "CHINESE SIMPLIFIED");
  // Codes are matched case-sensitively, and one without a locale gives an empty string, not a
  // default language.
  EXPECT_EQ(LocaleForInstallCode("JP"), "");
  EXPECT_EQ(LocaleForInstallCode("EN"), "");
  EXPECT_EQ(LocaleForInstallCode("xx"), "");
}

TEST(Languages, Scripts) {
  EXPECT_EQ(ScriptOfLocale("JAPANESE"), LabelScript::kJapanese);
  EXPECT_EQ(ScriptOfLocale("CHINESE TRADITIONAL"), LabelScript::kChinese);
  EXPECT_EQ(ScriptOfLocale("CHINESE SIMPLIFIED"), LabelScript::kChinese);
  EXPECT_EQ(ScriptOfLocale("DEUTSCH"), LabelScript::kOther);
}

TEST(TaskRecordingName, StampAndExtension) {
  std::string stamp = MakeFileNameSafe("26.12.2004 21:15:00");
  // The dots are replaced as well, so this is meant for the stamp alone: run over a whole file
  // name it would destroy the extension.
  EXPECT_EQ(stamp, "26-12-2004 21=15=00");
  EXPECT_EQ(StampedRecordingName("News.mpeg", stamp), "News~26-12-2004 21=15=00.mpeg");
  EXPECT_EQ(StampedRecordingName("News", stamp), "News~26-12-2004 21=15=00");
  EXPECT_EQ(MakeFileNameSafe("a/b<c>d\\e|f"), "a-b-c-d-e-f");
}

}  // namespace
}  // namespace kiv::app
