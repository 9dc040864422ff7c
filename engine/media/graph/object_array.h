// ReleaseObjectArray: empties a list that owns engine objects by raw pointer
// (crossbar pins, shelves, mixer lines, channels, presets, tasks, languages).
#ifndef KIV_ENGINE_MEDIA_GRAPH_OBJECT_ARRAY_H
#define KIV_ENGINE_MEDIA_GRAPH_OBJECT_ARRAY_H

#include <type_traits>
#include <vector>

namespace kiv {

// Deletes every non-null element in index order through its virtual
// destructor, then leaves the list empty with its storage freed.
template <typename T>
void ReleaseObjectArray(std::vector<T*>& list) {
  static_assert(std::has_virtual_destructor_v<T>, "owned engine objects are deleted through their base");
  for (T* object : list) delete object;
  std::vector<T*>().swap(list);
}

}  // namespace kiv

#endif
