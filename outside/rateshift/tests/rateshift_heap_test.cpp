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
  ExpectARefusingHostGetsAnError(LinkedApi(), dir.Path("own.m2v"));
}

}  // namespace
}  // namespace kiv::test
