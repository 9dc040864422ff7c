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
// The shared decoder and encoder run on the calling thread (their helper
// threads would allocate outside the scope, and could not be stopped by a
// refused allocation). Not through the host: the C runtime's own buffers
// (the source file's stdio buffer) and what libstdc++ takes with malloc
// (exception objects).
#ifndef KIV_RATESHIFT_HOST_HEAP_H
#define KIV_RATESHIFT_HOST_HEAP_H

#include "bufstream.h"

namespace kiv::rateshift {

struct HostHeap {
  res_malloc_t malloc_fn = nullptr;
  res_free_t free_fn = nullptr;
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

 private:
  const HostHeap* previous_;
};

}  // namespace kiv::rateshift

#endif
