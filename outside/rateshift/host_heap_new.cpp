// The global operator new and delete of a module whose instances allocate
// through their host (host_heap.h). Each block starts with a header naming
// the free function it goes back to: the host's when it was made inside a
// HostHeapScope, the runtime's otherwise. A refusal throws, on the thread
// that started a round as on its helpers (the pool hands the exception to
// the starting thread once the helpers have left the round).
#include <atomic>
#include <cstdint>
#include <cstdlib>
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
  if (heap && heap->refused) heap->refused->store(true);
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
