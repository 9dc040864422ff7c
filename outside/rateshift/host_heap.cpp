#include "host_heap.h"

namespace kiv::rateshift {

namespace {
thread_local const HostHeap* t_current = nullptr;
}  // namespace

HostHeapScope::HostHeapScope(const HostHeap* heap) : previous_(t_current) { t_current = heap; }

HostHeapScope::~HostHeapScope() { t_current = previous_; }

const HostHeap* HostHeapScope::Current() { return t_current; }

}  // namespace kiv::rateshift
