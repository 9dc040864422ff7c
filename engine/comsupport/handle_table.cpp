#include "engine/comsupport/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace kiv::engine {

static_assert(sizeof(void*) == 4, "handles are 32-bit addresses");

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::unordered_map<uint32_t, HandleKind>& Table() {
  static std::unordered_map<uint32_t, HandleKind> t;
  return t;
}

uint32_t ValueOf(const void* object) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

uint32_t RegisterHandle(const void* object, HandleKind kind) {
  uint32_t value = ValueOf(object);
  std::lock_guard<std::mutex> guard(Lock());
  Table()[value] = kind;
  return value;
}

void UnregisterHandle(const void* object) {
  std::lock_guard<std::mutex> guard(Lock());
  Table().erase(ValueOf(object));
}

void* ResolveHandle(uint32_t handle, HandleKind kind) {
  if (handle == 0) return nullptr;
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Table().find(handle);
  if (it == Table().end() || it->second != kind) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}

}  // namespace kiv::engine
