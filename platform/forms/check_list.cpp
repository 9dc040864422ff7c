/*
 * Shows a list of check boxes in columns, keeping every box it has made in made_ and the ones in
 * use in boxes_, so a shorter list hides boxes and a longer one brings them back.
 */
#include "platform/forms/check_list.h"

namespace kiv::forms {

void CheckList::SetItems(const std::vector<std::string>& items) {
  // With three boxes made and five items, only rows 3 and 4 are created.
  for (size_t i = made_.size(); i < items.size(); ++i) {
    auto* b = new CheckBox(this);
    b->SetName(Name() + "Item" + std::to_string(i));
    b->SetParent(this);
    made_.push_back(b);
  }
  // Rows beyond the new items stay, hidden and unchecked, for a later use.
  for (size_t i = 0; i < made_.size(); ++i) {
    made_[i]->SetVisible(i < items.size());
    if (i < items.size()) made_[i]->SetCaption(items[i]);
    else made_[i]->SetChecked(false);
  }
  boxes_.assign(made_.begin(), made_.begin() + static_cast<long>(items.size()));
  Place();
}

void CheckList::SetBounds(int left, int top, int width, int height) {
  Panel::SetBounds(left, top, width, height);
  Place();
}

void CheckList::Place() {
  const int row = 18;
  // Rounds up: five items in two columns need (5 + 2 - 1) / 2 = 3 rows.
  const int rows = (static_cast<int>(boxes_.size()) + columns_ - 1) / columns_;
  const int column_width = Width() / columns_;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    // Columns fill from top to bottom, so with three rows item 3 starts column 1.
    const int c = rows ? static_cast<int>(i) / rows : 0, r = rows ? static_cast<int>(i) % rows : 0;
    boxes_[i]->SetBounds(2 + c * column_width, 1 + r * row, column_width - 4, row - 2);
  }
}

}  // namespace kiv::forms
