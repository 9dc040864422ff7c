// The global operator new and delete of a module whose instances allocate
// through their host (host_heap.h). Each block starts with a header naming
// the free function it goes back to: the host's when it was made inside a
// HostHeapScope, the runtime's otherwise.
#include <cstdlib>
#include <new>

#include "host_heap.h"

namespace {

// Keeps the payload as aligned as malloc's own blocks are.
constexpr size_t kHeader = 16;

struct Header {
  res_free_t free_fn;
};

void FreeRuntime(void* p) { std::free(p); }

void* Allocate(size_t size) noexcept {
  if (size > static_cast<size_t>(-1) - kHeader) return nullptr;
  const kiv::rateshift::HostHeap* heap = kiv::rateshift::HostHeapScope::Current();
  void* block = heap ? heap->malloc_fn(size + kHeader) : std::malloc(size + kHeader);
  if (!block) return nullptr;
  static_cast<Header*>(block)->free_fn = heap ? heap->free_fn : &FreeRuntime;
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  static_cast<Header*>(block)->free_fn(block);
}

void* AllocateOrThrow(size_t size) {
  void* p = Allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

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
