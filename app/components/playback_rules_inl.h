// The template of playback_rules.h.
#ifndef KIV_APP_COMPONENTS_PLAYBACK_RULES_INL_H
#define KIV_APP_COMPONENTS_PLAYBACK_RULES_INL_H

#include <utility>

namespace kiv::app {

// Moves the selected entries by swapping each with its neighbour, starting at the edge they move
// toward. Moving {1, 2} of A B C D up gives B C A D and the selection {0, 1}.
template <class T>
bool MoveSelected(std::vector<T>& order, std::set<int>& selected, bool up) {
  const int n = static_cast<int>(order.size());
  if (selected.empty() || n == 0) return false;
  if (up ? selected.count(0) : selected.count(n - 1)) return false;
  std::set<int> moved;
  if (up) {
    for (int i = 1; i < n; ++i)
      if (selected.count(i)) {
        std::swap(order[i - 1], order[i]);
        moved.insert(i - 1);
      }
  } else {
    // Runs backwards, since a forward pass would carry the same entry along repeatedly.
    for (int i = n - 2; i >= 0; --i)
      if (selected.count(i)) {
        std::swap(order[i], order[i + 1]);
        moved.insert(i + 1);
      }
  }
  selected = moved;
  return true;
}

}  // namespace kiv::app

#endif
