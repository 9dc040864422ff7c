// The host's allocator seen from outside, for the host build (the entries
// linked in with the module's operator new) and under Wine (the DLL): every
// block an instance takes comes back by the time it is freed, and a host
// that refuses memory gets an error answer and a message, never a crash.
#ifndef KIV_RATESHIFT_TESTS_HEAP_CHECKS_H
#define KIV_RATESHIFT_TESTS_HEAP_CHECKS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codectest.h"
#include "cut_harness.h"

namespace kiv::test {

struct HeapCase {
  const char* label;
  std::vector<int> kept;
  bool reencodes;  // on the encoder's helper threads, which allocate through the host too
};

// A small recording and two cuts of it: one copied whole, one that
// re-encodes around a join.
inline std::vector<HeapCase> HeapCases(const std::string& path) {
  if (!MakeOwnRecording(path, 176, 144, 60, true)) return {};
  std::vector<int> all, joined;
  for (int d = 0; d < 60; ++d) {
    all.push_back(d);
    if (d < 7 || d > 30) joined.push_back(d);
  }
  return {{"copied whole", all, false}, {"re-encoded around a join", joined, true}};
}

inline void ExpectCutsTakeTheirMemoryFromTheHost(const RateshiftApi& api, const std::string& path) {
  const std::vector<HeapCase> cases = HeapCases(path);
  ASSERT_FALSE(cases.empty());
  const size_t source_bytes = ReadFile(path).size();
  for (const HeapCase& c : cases) {
    SCOPED_TRACE(c.label);
    HostHeapCounts counts;
    CutResult r = RunCutCounting(api, path, c.kept, &counts);
    ASSERT_EQ(r.attach, 0u);
    EXPECT_TRUE(r.puts.empty());
    EXPECT_EQ(r.finish, 0);
    EXPECT_EQ(r.frame_ends, c.kept.size());
    // The source's bytes are read into the instance's buffers: at least
    // that much came from the host.
    EXPECT_GE(counts.bytes.load(), source_bytes);
    EXPECT_EQ(counts.allocations.load(), counts.frees.load());
    if (c.reencodes) {
      EXPECT_GT(counts.off_caller.load(), 0u) << "no helper thread allocated through the host";
    }
  }
}

// A refusal at eight points of the cut, and also at every every_nth
// allocation when every_nth > 0 (a refusal on one thread while helpers
// work, on a helper in the middle of a row, in a destructor while the run
// unwinds, ...). From the first refusal on the host refuses every block.
inline void ExpectARefusingHostGetsAnError(const RateshiftApi& api, const std::string& path, int64_t every_nth = 0) {
  const std::vector<HeapCase> cases = HeapCases(path);
  ASSERT_FALSE(cases.empty());
  const HeapCase& c = cases[1];
  HostHeapCounts all;
  RunCutCounting(api, path, c.kept, &all);
  const int64_t n = static_cast<int64_t>(all.allocations.load());
  ASSERT_GT(n, 10);
  std::vector<int64_t> points{0, 1, 3, n / 20, n / 5, n / 2, n - n / 10, n - 1};
  for (int64_t k = every_nth; every_nth > 0 && k < n; k += every_nth) points.push_back(k);
  uint64_t refused_on_helpers = 0;
  for (int64_t refuse_after : points) {
    SCOPED_TRACE("refused after " + std::to_string(refuse_after) + " of " + std::to_string(n));
    HostHeapCounts counts;
    counts.refuse_after = refuse_after;
    CutResult r = RunCutCounting(api, path, c.kept, &counts);
    EXPECT_GT(counts.refused.load(), 0u);
    EXPECT_TRUE(r.finish != 0 || !r.puts.empty() || (r.attach & RS_INPUT_FAILED)) << "the cut answers the refusal";
    EXPECT_FALSE(r.errors.empty());
    EXPECT_EQ(counts.allocations.load(), counts.frees.load()) << "nothing taken is kept";
    refused_on_helpers += counts.refused_off_caller.load();
  }
  // The encoder's helpers meet refusals too (and throw, as the caller does).
  EXPECT_GT(refused_on_helpers, 0u) << "no refusal fell on a helper thread";
}

}  // namespace kiv::test

#endif
