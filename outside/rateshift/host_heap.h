// The host's allocator for an instance's working memory. Every entry of an
// instance runs inside a HostHeapScope: while it lives, operator new and
// delete on that thread take and give back memory through the resource
// callback's malloc and free, so the decoder, the encoder, the indexes and
// the byte buffers of a cut all come from the host, and a host that refuses
// memory gets a clean error (the entry's out-of-memory answer).
//
// The routing itself is host_heap_new.cpp, which replaces the global
// operator new and delete of the module it is linked into (Rateshift.dll,
// and the test that counts the host's allocations); without it the scopes
// change nothing. Each block remembers the free function it came from, so
// a block made inside a scope may be freed outside it and the other way
// round.
//
// The encoder's helper threads work inside the scope of the thread that
// started their round (HandScopesToHelpers), so the host's malloc and free
// are also called on them, at the same time (the runtime's allocator, which
// the cutter serves, is safe for that). A refusal throws bad_alloc on
// whichever thread it meets (a helper's reaches the entry through the
// round), and the entry gives its out-of-memory answer. Not through the
// host: the C runtime's own buffers (the source file's stdio buffer) and
// what libstdc++ takes with malloc (exception objects).
#ifndef KIV_RATESHIFT_HOST_HEAP_H
#define KIV_RATESHIFT_HOST_HEAP_H

#include <atomic>
#include <cstdint>

#include "bufstream.h"

namespace kiv::rateshift {

struct HostHeap {
  res_malloc_t malloc_fn = nullptr;
  res_free_t free_fn = nullptr;
  // Set by a refusal: the entry answers out of memory even where the
  // exception was caught on the way. Null: nothing is noted.
  std::atomic<bool>* refused = nullptr;
};

// A scope with a null heap suspends the one around it: calls into the
// host's own code (its printer, its bufstream) allocate as the host does.
class HostHeapScope {
 public:
  explicit HostHeapScope(const HostHeap* heap);
  ~HostHeapScope();
  HostHeapScope(const HostHeapScope&) = delete;
  HostHeapScope& operator=(const HostHeapScope&) = delete;

  // The heap of the innermost scope on this thread, null outside any.
  static const HostHeap* Current();
  // From now on the worker pools of this module run their helpers' jobs in
  // the scope of the thread that started the round.
  static void HandScopesToHelpers();

 private:
  const HostHeap* previous_;
};

// How many blocks jobs of worker-pool rounds with helpers took from the
// runtime instead of a host (outside any scope), in this process so far:
// for tests. Defined with the operator new
// (host_heap_new.cpp).
uint64_t RuntimeBlocksOfJobs();

}  // namespace kiv::rateshift

#endif
