// The entries linked in with the module's operator new, as Rateshift.dll
// has it: an instance's memory from the host's allocator.
#include "heap_checks.h"

namespace kiv::test {
namespace {

TEST(HostHeap, CutsTakeTheirMemoryFromTheHost) {
  TempDir dir;
  ExpectCutsTakeTheirMemoryFromTheHost(LinkedApi(), dir.Path("own.m2v"));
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
