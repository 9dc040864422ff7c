#include "host_heap.h"

#include "worker_pool.h"

namespace kiv::rateshift {

namespace {
// A plain pointer: no thread_local with a destructor in a module that is
// loaded and freed.
thread_local const HostHeap* t_current = nullptr;
}  // namespace

HostHeapScope::HostHeapScope(const HostHeap* heap) : previous_(t_current) { t_current = heap; }

HostHeapScope::~HostHeapScope() { t_current = previous_; }

const HostHeap* HostHeapScope::Current() { return t_current; }

void HostHeapScope::HandScopesToHelpers() {
  dsp::SetThreadContext({[]() -> void* { return const_cast<HostHeap*>(t_current); },
                         [](void* heap) { t_current = static_cast<const HostHeap*>(heap); }});
}

}  // namespace kiv::rateshift
