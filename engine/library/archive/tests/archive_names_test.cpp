// The archive's naming rules: recordings, client names, capture file names,
// search masks and side files.
#include <gtest/gtest.h>

#include "engine/library/archive/archive_names.h"

namespace kiv::engine {
namespace {

// Only the text after the last dot decides: "h.mpeg.bak" fails, "mpeg" has no dot, and the
// trailing space in "i.mpg " makes a different extension.
TEST(ArchiveNames, RecordingExtensionsInAnyCase) {
  struct Case {
    const char* name;
    bool recording;
  } cases[] = {
      {"a.MPG", true},  {"b.mpeg", true},    {"c.avi", true},   {"x.Mpeg", true},
      {"d.mp2", false}, {"e.cutl", false},   {"f.bmp", false},  {"g.vdx", false},
      {"mpeg", false},  {"h.mpeg.bak", false}, {"i.mpg ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRecordingName(c.name), c.recording) << c.name;
}

// Names made of dots alone are refused whatever their number, as are names with a slash, backslash
// or colon. Dots beside other characters are fine.
TEST(ArchiveNames, ClientNamesAreOnePathComponent) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"Films", true},     {"My.Films", true},  {".thumbs", true}, {"a..b", true},
      {"", false},         {".", false},        {"..", false},     {"...", false},
      {"..\\x", false},    {"a/b", false},      {"C:x", false},    {"\\\\server", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOneComponent(c.name), c.ok) << c.name;
}

TEST(ArchiveNames, CaptureNamesJoinThePartsWithTildesAndCount) {
  EXPECT_EQ(CaptureBaseName("news", "", ""), "news");
  EXPECT_EQ(CaptureBaseName("a", "b", "d"), "a~b~d");
  // An empty part takes its tilde with it, so there is no "a~~d".
  EXPECT_EQ(CaptureBaseName("a", "", "d"), "a~d");
  EXPECT_EQ(CaptureBaseName("a", "b", ""), "a~b");
  // Candidate 0 is the plain name; later ones carry their number in brackets.
  EXPECT_EQ(CaptureCandidate("news", 0), "news.mpeg");
  EXPECT_EQ(CaptureCandidate("news", 2), "news(2).mpeg");
  EXPECT_EQ(NumberedFolder("C:\\a\\Films", 1), "C:\\a\\Films(1)");
}

// Empty pieces and spaces are kept, so two semicolons always give three pieces. Trimming is left
// to SearchMask.
TEST(ArchiveNames, CriterionIsCutAtEverySemicolon) {
  EXPECT_EQ(SplitCriterion("rain; snow ;"), (std::vector<std::string>{"rain", " snow ", ""}));
  EXPECT_EQ(SplitCriterion("news*"), (std::vector<std::string>{"news*"}));
  EXPECT_EQ(SplitCriterion(";;"), (std::vector<std::string>{"", "", ""}));
}

// A plain word is trimmed and wrapped in stars. A pattern with a wildcard is anchored as written
// and gets ".*" only if it has no dot: "news*" becomes "news*.*", "*.avi" stays. Blank patterns
// and those with path parts give an empty mask.
TEST(ArchiveNames, SearchMasks) {
  struct Case {
    const char* pattern;
    const char* mask;
  } cases[] = {
      {"rain", "*rain*"},     {" snow ", "*snow*"}, {"mpg", "*mpg*"},
      {"news*", "news*.*"},   {"n?ws", "n?ws.*"},   {"*.avi", "*.avi"},
      {"", ""},               {"   ", ""},          {"..", ""},
      {"..\\*", ""},          {"x/y*", ""},         {"C:*", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchMask(c.pattern), c.mask) << "[" << c.pattern << "]";
}

TEST(ArchiveNames, SideFilesAndSiblingsOfARecording) {
  EXPECT_EQ(SideFilePaths("C:\\rec\\film.mpeg"),
            (std::vector<std::string>{"C:\\rec\\film.cutl", "C:\\rec\\film.bmp", "C:\\rec\\film.adx",
                                      "C:\\rec\\film.vdx"}));
  // The recording's own extension is left out whatever its case, so ".MPEG" does not list
  // "film.mpeg" as a sibling. The vectors are compared in order.
  EXPECT_EQ(SiblingRecordingPaths("C:\\rec\\film.MPEG"),
            (std::vector<std::string>{"C:\\rec\\film.mpg", "C:\\rec\\film.avi"}));
  EXPECT_EQ(SiblingRecordingPaths("C:\\rec\\film.avi"),
            (std::vector<std::string>{"C:\\rec\\film.mpeg", "C:\\rec\\film.mpg"}));
}

}  // namespace
}  // namespace kiv::engine
