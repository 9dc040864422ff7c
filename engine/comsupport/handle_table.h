// Live engine objects behind the `Handle` properties.
//
// A wrapper's Handle is the 32-bit address of its engine object. When a client
// passes a wrapper back (a channel given to a task, a cut list given to the
// cutter), the receiving member reads that value through the client's
// interface, which may be anyone's implementation. The value is therefore
// never dereferenced as it stands: it is looked up here, and only an engine
// object that is alive and of the expected kind comes back.
#pragma once
#include <cstdint>

namespace kiv::engine {

enum class HandleKind : uint32_t {
  Device = 1,
  Channel,
  Preset,
  PersistTask,
  ArchiveShelf,
  FilmBox,
  AudioMixerLine,
  CutList,
};

// Registers a live object (at construction) and gives its handle value.
uint32_t RegisterHandle(const void* object, HandleKind kind);
// Forgets it (at destruction). Unknown objects are ignored.
void UnregisterHandle(const void* object);
// The object for a handle value, or null when no live object of that kind
// has that handle.
void* ResolveHandle(uint32_t handle, HandleKind kind);

// Typed convenience: ResolveHandleAs<Channel>(value, HandleKind::Channel).
template <class T>
T* ResolveHandleAs(uint32_t handle, HandleKind kind) {
  return static_cast<T*>(ResolveHandle(handle, kind));
}

}  // namespace kiv::engine
