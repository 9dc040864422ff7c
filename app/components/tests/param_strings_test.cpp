/*
 * Exercises the editing of command line parameters held as one string: reading the value behind a
 * key, inserting or replacing, removing, and trimming a buffer. A key with a colon carries a
 * value, a key without one is a flag. The editing functions change the string in place, so each
 * case works on its own copy.
 */
#include "app/components/param_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kiv::app {
namespace {

TEST(ExtractValue, Cases) {
  struct Case {
    const char* label;
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"quoted path with blank", "KIV.EXE /TASK:\"C:\\TASKS\\MY NEWS.TASK\"", "/TASK:",
       "C:\\TASKS\\MY NEWS.TASK"},
      {"unquoted path cut at blank", "KIV.EXE /TASK:C:\\TASKS\\MY NEWS.TASK", "/TASK:",
       "C:\\TASKS\\MY"},
      {"blanks only after key", "KIV.EXE /TASK:   ", "/TASK:", ""},
      {"key absent", "KIV.EXE /X:1", "/TASK:", ""},
      {"missing closing quote", "/TASK:\"C:\\A B", "/TASK:", "C:\\A B"},
      {"exclamation ends value", "/K:AB!CD", "/K:", "AB"},
      {"high bytes skipped before value", "/K:\x81\xA0V", "/K:", "V"},
      {"high byte ends value", "/K:AB\xE4" "CD", "/K:", "AB"},
      {"case-sensitive key", "/task:x", "/TASK:", ""},
      {"blank then quoted", "/K:  \"a b\" /L:2", "/K:", "a b"},
  };
  // An unquoted value ends at a blank, an exclamation mark or a byte above ASCII; a quoted one
  // runs to the closing quote or the end of the text. An empty result may mean a missing key as
  // well as a missing value. The split literal "\xE4" "CD" keeps C and D from being read as
  // further hex digits.
  for (const Case& c : cases) EXPECT_EQ(ExtractValue(c.text, c.key), c.value) << c.label;
}

TEST(InsertParam, Cases) {
  struct Case {
    const char* label;
    const char* params;
    const char* key;
    const char* value;
    const char* result;
  } cases[] = {
      {"replace", "/A:1 /B:2", "/B:", "7", "/A:1 /B:7"},
      {"append keyed", "/A:1 /B:2", "/C:", "7", "/A:1 /B:2 /C:7"},
      {"append flag", "/A:1 /B:2", "/D", "", "/A:1 /B:2 /D"},
      {"flag once", "/A:1 /B:2 /D", "/D", "", "/A:1 /B:2 /D"},
      // The value after the key is replaced, not an equal text before it.
      {"same text elsewhere", "/A:2 /B:2", "/B:", "7", "/A:2 /B:7"},
      {"quoted old value", "/A:1 /B:\"x y\" /C:3", "/B:", "z", "/A:1 /B:z /C:3"},
      {"lower-case parameters", "/a:1 /b:2", "/B:", "9", "/a:1 /b:9"},
      // A flag is a whole parameter: /D inside /DX does not count.
      {"flag inside longer flag", "/DX", "/D", "", "/DX /D"},
      {"empty old value appends", "/A:1 /B:", "/B:", "4", "/A:1 /B: /B:4"},
      {"trims", "  /A:1  ", "/C:", "2", "/A:1   /C:2"},
  };
  for (const Case& c : cases) {
    std::string p = c.params;
    // Unlike ExtractValue, the key is found whatever its case, and the spelling already in the
    // string is kept. Trimming comes after appending: "  /A:1  " keeps its two trailing blanks
    // plus the separator, hence three inside the result.
    InsertParam(p, c.key, c.value);
    EXPECT_EQ(p, c.result) << c.label;
  }
}

TEST(RemoveParam, Cases) {
  struct Case {
    const char* label;
    const char* params;
    const char* key;
    const char* result;
  } cases[] = {
      {"keyed with blanks", "/A:1 /B:  2 /C:3", "/B:", "/A:1 /C:3"},
      {"last keyed", "/A:1 /B:2", "/B:", "/A:1"},
      {"quoted", "/A:\"x y\" /B:2", "/A:", "/B:2"},
      {"flag", "/A:1 /D /C:3", "/D", "/A:1 /C:3"},
      {"flag not inside longer flag", "/DX /D", "/D", "/DX"},
      {"missing", "/A:1", "/B:", "/A:1"},
  };
  for (const Case& c : cases) {
    std::string p = c.params;
    // One neighbouring blank goes with the parameter, so neither a double blank in the middle nor
    // a loose one at the end remains.
    RemoveParam(p, c.key);
    EXPECT_EQ(p, c.result) << c.label;
  }
}

TEST(Trim, Buffers) {
  char blanks[] = " \t \r\n";
  EXPECT_STREQ(TrimRight(blanks), "");
  char empty[] = "";
  EXPECT_STREQ(TrimLeft(empty), "");
  // Control characters count as blanks at both ends. The buffer must be a writable array, because
  // TrimLeft moves the text to its start; the TrimRight call below relies on that.
  char both[] = "\x01 ab c \x1f";
  EXPECT_STREQ(TrimLeft(both), "ab c \x1f");
  EXPECT_STREQ(TrimRight(both), "ab c");
}

}  // namespace
}  // namespace kiv::app
