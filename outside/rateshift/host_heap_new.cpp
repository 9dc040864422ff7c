// The global operator new and delete of a module whose instances allocate
// through their host (host_heap.h). Each block starts with a header naming
// the free function it goes back to: the host's when it was made inside a
// HostHeapScope, the runtime's otherwise (and for a job that finishes after
// the host refused).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>

#include "host_heap.h"
#include "worker_pool.h"

namespace {

// Keeps the payload as aligned as malloc's own blocks are.
constexpr size_t kHeader = 16;

struct Header {
  res_free_t free_fn;
};

void FreeRuntime(void* p) { std::free(p); }

std::atomic<uint64_t> g_runtime_blocks_of_jobs{0};

void* FromRuntime(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block && kiv::dsp::WorkerPool::InJob()) ++g_runtime_blocks_of_jobs;
  return block;
}

void* Tag(void* block, res_free_t free_fn) {
  static_cast<Header*>(block)->free_fn = free_fn;
  return static_cast<char*>(block) + kHeader;
}

void* Allocate(size_t size) noexcept {
  if (size > static_cast<size_t>(-1) - kHeader) return nullptr;
  const kiv::rateshift::HostHeap* heap = kiv::rateshift::HostHeapScope::Current();
  if (!heap) {
    void* block = FromRuntime(size);
    return block ? Tag(block, &FreeRuntime) : nullptr;
  }
  void* block = heap->malloc_fn(size + kHeader);
  return block ? Tag(block, heap->free_fn) : nullptr;
}

void Release(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  static_cast<Header*>(block)->free_fn(block);
}

void* AllocateOrThrow(size_t size) {
  if (void* p = Allocate(size)) return p;
  const kiv::rateshift::HostHeap* heap = kiv::rateshift::HostHeapScope::Current();
  if (heap && size <= static_cast<size_t>(-1) - kHeader) {
    if (heap->refused) heap->refused->store(true);
    // The host refused. A job of a shared round finishes (the round's other
    // jobs may wait for its rows); the entry still answers out of memory.
    if (heap->refused && kiv::dsp::WorkerPool::InJob())
      if (void* block = FromRuntime(size)) return Tag(block, &FreeRuntime);
    // Unwinding frees what this thread's started rounds may still use.
    kiv::dsp::WorkerPool::StopRoundsStartedHere(std::make_exception_ptr(std::bad_alloc()));
  }
  throw std::bad_alloc();
}

}  // namespace

uint64_t kiv::rateshift::RuntimeBlocksOfJobs() { return g_runtime_blocks_of_jobs.load(); }

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
