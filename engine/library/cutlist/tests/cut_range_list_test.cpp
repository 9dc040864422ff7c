// CutRangeList: order, the end >= start rule, walking, and the ".cutl" file.
#include <stdint.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "engine/core/tests/temp_folder.h"
#include "engine/library/cutlist/cut_range_list.h"

namespace kiv::engine {
namespace {

using Pairs = std::vector<std::pair<int64_t, int64_t>>;

// Walks the list the way callers do: GetNext returns the item at pos and moves pos on, and a null
// pos ends the loop. Comparing the result therefore checks count, order and both ends of the
// ranges at once.
Pairs Items(const CutRangeList& list) {
  Pairs out;
  CutRangeList::Position pos = list.GetHeadPosition();
  while (pos) {
    CutRange r = list.GetNext(&pos);
    out.emplace_back(r.start, r.end);
  }
  return out;
}

// ASSERT_TRUE leaves only this helper, so after a failed Append the calling test is marked as
// failed but still runs on with the shorter list.
void Fill(CutRangeList* list, const Pairs& pairs) {
  for (const auto& [a, b] : pairs) ASSERT_TRUE(list->Append(a, b));
}

TEST(CutRangeList, KeepsTheOrderOfAppendingWithoutSortingOrMerging) {
  CutRangeList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);

  // The starts are out of order, {10, 20} comes twice and {15, 55} overlaps the others, so
  // sorting, dropping duplicates or merging would each change the result.
  Fill(&list, {{50, 60}, {10, 20}, {10, 20}, {15, 55}});
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(Items(list), (Pairs{{50, 60}, {10, 20}, {10, 20}, {15, 55}}));
}

TEST(CutRangeList, AReversedPairEndsAtItsStart) {
  // The start always stands and the end is raised to it: {10, 5} is kept as 10 to 10, not swapped
  // into 5 to 10, while {-3, 4} passes unchanged. The row with INT64_MAX and INT64_MIN needs a
  // real comparison, as end - start would overflow.
  struct Case {
    int64_t start, end, stored_end;
  } cases[] = {
      {10, 5, 10}, {7, 7, 7}, {-3, -9, -3}, {INT64_MAX, INT64_MIN, INT64_MAX}, {-3, 4, 4},
  };
  for (const Case& c : cases) {
    CutRangeList list;
    ASSERT_TRUE(list.Append(c.start, c.end));
    EXPECT_EQ(Items(list), (Pairs{{c.start, c.stored_end}})) << c.start << " " << c.end;
  }
}

TEST(CutRangeList, WalkingEndsWithNoPosition) {
  CutRangeList list;
  Fill(&list, {{1, 2}});
  CutRangeList::Position pos = list.GetHeadPosition();
  ASSERT_NE(pos, nullptr);
  CutRange r = list.GetNext(&pos);
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.end, 2);
  EXPECT_EQ(pos, nullptr);
  // Walking past the end does not touch freed or foreign memory.
  r = list.GetNext(&pos);
  // A null position yields {0, 0}, which is also a valid stored item, so a walk has to test the
  // position and not the range.
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.end, 0);
  EXPECT_EQ(pos, nullptr);
}

TEST(CutRangeList, ClearEmptiesAndTheListCanBeReused) {
  CutRangeList list;
  Fill(&list, {{1, 2}, {3, 4}});
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  // Appending after Clear shows that no link to the old items is left behind.
  Fill(&list, {{5, 6}});
  EXPECT_EQ(Items(list), (Pairs{{5, 6}}));
}

class CutRangeListFile : public ::testing::Test {
 protected:
  kivtest::TempFolder tmp_;
};

TEST_F(CutRangeListFile, LoadsTheFileAsPairsOfNumbers) {
  // In the second case 9 pairs with 11 across the line end, and the 13 left over is dropped.
  struct Case {
    const char* label;
    std::string text;
    Pairs expected;
  } cases[] = {
      {"as written", "1 2\r\n-3 4\r\n", {{1, 2}, {-3, 4}}},
      {"a third number pairs with the next line", "5 7 9\r\n11 13\r\n", {{5, 7}, {9, 11}}},
      {"a reversed pair is corrected", "10 5\r\n", {{10, 10}}},
      {"empty file", "", {}},
      {"text after good pairs ends the reading", "1 2\r\nrubbish 3 4\r\n", {{1, 2}}},
      {"nothing but text", "cut list\r\n", {}},
  };
  for (const Case& c : cases) {
    std::string path = tmp_.Join("film.cutl");
    kivtest::WriteBytes(path, c.text);
    CutRangeList list;
    Fill(&list, {{100, 200}});  // replaced, not added to
    // Bad text is no load failure: the pairs before it are kept and the result is still S_OK, so
    // the caller cannot tell from it that text was skipped.
    EXPECT_EQ(list.LoadFromFile(path), S_OK) << c.label;
    EXPECT_EQ(Items(list), c.expected) << c.label;
  }
}

TEST_F(CutRangeListFile, AFileThatCannotBeOpenedFailsAndLeavesTheListEmpty) {
  // On POSIX systems a folder can be opened for reading and only the read itself fails, so that
  // has to count as a failed load too.
  const std::string paths[] = {tmp_.Join("missing.cutl"), tmp_.path(), ""};
  for (const std::string& path : paths) {
    CutRangeList list;
    Fill(&list, {{1, 2}, {3, 4}});
    EXPECT_EQ(list.LoadFromFile(path), E_FAIL) << path;
    // The old items are gone although nothing was read; a caller who wants to keep them must load
    // into another list.
    EXPECT_EQ(list.Count(), 0) << path;
    EXPECT_EQ(list.GetHeadPosition(), nullptr) << path;
  }
}

TEST_F(CutRangeListFile, SavesOnePairALineWithCrLf) {
  CutRangeList list;
  // {20, 5} becomes {20, 20} when it is appended, so the file never holds the reversed pair.
  Fill(&list, {{0, 10}, {-3, 4}, {20, 5}, {INT64_MIN, INT64_MAX}});
  std::string path = tmp_.Join("film.cutl");
  ASSERT_EQ(list.SaveToFile(path), S_OK);
  EXPECT_EQ(kivtest::ReadBytes(path),
            "0 10\r\n-3 4\r\n20 20\r\n-9223372036854775808 9223372036854775807\r\n");
  // Nothing else is left in the folder.
  EXPECT_EQ(kivtest::Entries(tmp_.path()), std::vector<std::string>{"film.cutl"});
}

TEST_F(CutRangeListFile, AnEmptyListSavesAnEmptyFile) {
  CutRangeList list;
  std::string fresh = tmp_.Join("new.cutl");
  ASSERT_EQ(list.SaveToFile(fresh), S_OK);
  EXPECT_TRUE(kivtest::Exists(fresh));
  EXPECT_EQ(kivtest::ReadBytes(fresh), "");

  // Saving an empty list must still cut an existing file to zero bytes, or the old pairs would
  // come back at the next load.
  std::string older = tmp_.Join("film.cutl");
  kivtest::WriteBytes(older, "1 2\r\n3 4\r\n");
  ASSERT_EQ(list.SaveToFile(older), S_OK);
  EXPECT_EQ(kivtest::ReadBytes(older), "");
}

TEST_F(CutRangeListFile, SavedAndLoadedAgainGivesTheSameItemsInOrder) {
  // Mixes unsorted starts, a duplicate, a zero-length range, a negative start and values too large
  // for 32 bits.
  const Pairs items = {{900, 1000}, {0, 0}, {50, 60}, {50, 60}, {-7, 3}, {123456789012, 123456789999}};
  CutRangeList saved;
  Fill(&saved, items);
  std::string path = tmp_.Join("round.cutl");
  ASSERT_EQ(saved.SaveToFile(path), S_OK);
  CutRangeList loaded;
  ASSERT_EQ(loaded.LoadFromFile(path), S_OK);
  EXPECT_EQ(Items(loaded), items);
}

TEST_F(CutRangeListFile, SavingWhereNoFileCanBeMadeFails) {
  CutRangeList list;
  Fill(&list, {{1, 2}});
  EXPECT_EQ(list.SaveToFile(tmp_.Join("no such folder\\film.cutl")), E_FAIL);
  EXPECT_EQ(list.SaveToFile(""), E_FAIL);
}

#ifndef _WIN32
// A disk that fills up part-way through the save: the save reports the
// failure and the older cut list is still there, whole.
TEST_F(CutRangeListFile, AWriteErrorFailsTheSaveAndKeepsTheOlderFile) {
  std::string path = tmp_.Join("film.cutl");
  const std::string older = "1 2\r\n";
  kivtest::WriteBytes(path, older);
  CutRangeList list;
  // The shortest line, "0 999" with CR LF, takes 7 bytes, so 100 lines are sure to pass the
  // 64-byte limit set below.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(list.Append(i * 1000, i * 1000 + 999));

  // Files may not grow past 64 bytes while the save runs.
  struct rlimit saved_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  struct rlimit small = saved_limit;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 64;
  // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that SaveToFile can report.
  void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  HRESULT hr = list.SaveToFile(path);
  // Limit and handler are put back before any check runs, so that neither a failed check nor a
  // later test has to work under the 64-byte limit.
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, saved_handler);

  EXPECT_EQ(hr, E_FAIL);
  // The old bytes must survive, so a save cannot simply truncate film.cutl and write into it. The
  // folder check after this also rules out a partial file left beside it.
  EXPECT_EQ(kivtest::ReadBytes(path), older);
  EXPECT_EQ(kivtest::Entries(tmp_.path()), std::vector<std::string>{"film.cutl"});
}
#endif

}  // namespace
}  // namespace kiv::engine
