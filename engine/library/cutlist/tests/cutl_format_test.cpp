// The ".cutl" text as numbers in pairs: what reads, where reading stops, and
// that every value survives writing and reading back.
#include <stdint.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/library/cutlist/cutl_format.h"

namespace kiv::engine {
namespace {

using Pairs = std::vector<std::pair<int64_t, int64_t>>;

// Holds what the reader reports once Next has returned false; when bad is set, offset is where the
// refused text begins.
struct ReadOutcome {
  Pairs pairs;
  bool bad;
  size_t offset;
};

ReadOutcome ReadAll(const std::string& text) {
  CutlReader r(text);
  ReadOutcome out{{}, false, 0};
  int64_t a = 0, b = 0;
  while (r.Next(&a, &b)) out.pairs.emplace_back(a, b);
  // Once finished, the reader stays finished.
  EXPECT_FALSE(r.Next(&a, &b));
  // These are read after the additional Next call, so the tests also show that calling a finished
  // reader again moves neither the verdict nor the offset.
  out.bad = r.StoppedAtBadText();
  out.offset = r.Offset();
  return out;
}

TEST(CutlReader, ReadsNumbersInPairsAcrossLines) {
  const int64_t kMax = INT64_MAX, kMin = INT64_MIN;
  // CR LF is plain white space to the reader: "5 7 9" followed by "11 13" gives {5, 7} and {9,
  // 11}. {9, 2} stays reversed because the end >= start rule belongs to CutRangeList.
  struct Case {
    const char* label;
    std::string text;
    Pairs expected;
  } cases[] = {
      {"empty", "", {}},
      {"only white space", " \r\n\t\v\f ", {}},
      {"one line as written", "10 20\r\n", {{10, 20}}},
      {"line ends do not separate items", "5 7 9\r\n11 13\r\n", {{5, 7}, {9, 11}}},
      {"a pair split over lines", "1\n\n2\n", {{1, 2}}},
      {"negative start", "-3 4\r\n", {{-3, 4}}},
      {"plus sign and leading zeros", "+007 0012", {{7, 12}}},
      {"minus zero", "-0 0", {{0, 0}}},
      {"reversed pairs are not corrected here", "9 2", {{9, 2}}},
      {"LF only and no final line end", "1 2\n3 4", {{1, 2}, {3, 4}}},
      {"the whole 64-bit range", "-9223372036854775808 9223372036854775807\r\n", {{kMin, kMax}}},
  };
  for (const Case& c : cases) {
    ReadOutcome got = ReadAll(c.text);
    EXPECT_EQ(got.pairs, c.expected) << c.label;
    EXPECT_FALSE(got.bad) << c.label;
  }
}

TEST(CutlReader, StopsAtTheFirstTextThatIsNotANumber) {
  struct Case {
    const char* label;
    // A std::string with an explicit length is needed for the zero byte case, as a plain literal
    // would end there. The "\x1a" literal is split from "3 4" because the hex escape would
    // otherwise take in the 3.
    std::string text;
    Pairs expected;
    // In "1 2\r\n3 x 4 5" the first line takes 5 bytes and "3 " two more, so x is at 7. A number
    // out of range is reported at its first character, not at the digit that overflows: 4 in "1 2
    // 9223372036854775808 4".
    size_t offset;  // where the bad text begins
  } cases[] = {
      {"a word after two pairs", "1 2\r\n3 4\r\nabc 5 6\r\n", {{1, 2}, {3, 4}}, 10},
      {"a word inside a pair drops its first half", "1 2\r\n3 x 4 5", {{1, 2}}, 7},
      {"a number runs into letters", "1 2x 3 4", {{1, 2}}, 3},
      {"a lone sign", "- 5 6", {}, 0},
      {"two signs", "+-5 6", {}, 0},
      {"a decimal point", "1.5 2", {}, 1},
      {"hexadecimal reads as 0 then stops", "0x10 4", {}, 1},
      {"above the 64-bit range", "1 2 9223372036854775808 4", {{1, 2}}, 4},
      {"below the 64-bit range", "-9223372036854775809 0", {}, 0},
      {"a zero byte", std::string("7 8\0 9 10", 9), {{7, 8}}, 3},
      {"a text-mode end-of-file mark", "1 2\x1a" "3 4", {{1, 2}}, 3},
  };
  for (const Case& c : cases) {
    ReadOutcome got = ReadAll(c.text);
    EXPECT_EQ(got.pairs, c.expected) << c.label;
    EXPECT_TRUE(got.bad) << c.label;
    EXPECT_EQ(got.offset, c.offset) << c.label;
  }
}

TEST(CutlReader, ATrailingSingleNumberIsDroppedWithoutComplaint) {
  ReadOutcome got = ReadAll("5 7 9\r\n11 13\r\n");
  EXPECT_EQ(got.pairs, (Pairs{{5, 7}, {9, 11}}));
  // Running out of text after half a pair counts as a normal end; the 13 is lost without a sign to
  // the caller.
  EXPECT_FALSE(got.bad);
}

TEST(CutlWriter, WritesSignedDecimalPairsWithCrLf) {
  std::string text;
  AppendCutlLine(&text, 0, 0);
  AppendCutlLine(&text, -3, 4);
  // INT64_MIN has no positive counterpart in 64 bits, so it breaks any formatting that negates
  // first and then prints digits.
  AppendCutlLine(&text, INT64_MIN, INT64_MAX);
  EXPECT_EQ(text, "0 0\r\n-3 4\r\n-9223372036854775808 9223372036854775807\r\n");
}

TEST(CutlWriter, WhatIsWrittenReadsBackTheSame) {
  // {42, 7} is reversed on purpose: neither writer nor reader may correct it.
  const Pairs values = {{0, 1}, {-1, -1}, {INT64_MIN, 0}, {123456789012345, INT64_MAX}, {42, 7}};
  std::string text;
  for (const auto& [a, b] : values) AppendCutlLine(&text, a, b);
  ReadOutcome got = ReadAll(text);
  EXPECT_EQ(got.pairs, values);
  EXPECT_FALSE(got.bad);
}

}  // namespace
}  // namespace kiv::engine
