// The entries linked in with the module's operator new, as Rateshift.dll
// has it: an instance's memory from the host's allocator.
#include "heap_checks.h"
#include "host_heap.h"

namespace kiv::test {
namespace {

TEST(HostHeap, CutsTakeTheirMemoryFromTheHost) {
  TempDir dir;
  ExpectCutsTakeTheirMemoryFromTheHost(LinkedApi(), dir.Path("own.m2v"));
}

// The encoder's helpers work in the scope of the thread that started their
// round: none of their blocks comes from the runtime.
TEST(HostHeap, HelperThreadsTakeTheirMemoryFromTheHostToo) {
  TempDir dir;
  const std::string path = dir.Path("own.m2v");
  const std::vector<HeapCase> cases = HeapCases(path);
  ASSERT_FALSE(cases.empty());
  for (const HeapCase& c : cases) {
    SCOPED_TRACE(c.label);
    const uint64_t before = rateshift::RuntimeBlocksOfJobs();
    HostHeapCounts counts;
    const CutResult r = RunCutCounting(LinkedApi(), path, c.kept, &counts);
    EXPECT_EQ(r.frame_ends, c.kept.size());
    EXPECT_EQ(rateshift::RuntimeBlocksOfJobs() - before, 0u);
  }
}

TEST(HostHeap, ARefusingHostGetsAnErrorNotACrash) {
  TempDir dir;
  // Every allocation of the cut in turn (about half a minute under the
  // sanitizers): a refusal in a destructor while the run unwinds was found
  // at one point only.
  ExpectARefusingHostGetsAnError(LinkedApi(), dir.Path("own.m2v"), 1);
}

}  // namespace
}  // namespace kiv::test
