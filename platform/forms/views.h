// Tree views (the common control) and a radio group, for windows that show
// and choose items. A tree view does not own its items' data: OnDeletion
// hands it back when an item goes, so an owner can release what it stored.
#ifndef KIV_PLATFORM_FORMS_VIEWS_H
#define KIV_PLATFORM_FORMS_VIEWS_H

#include "platform/forms/controls.h"
#include "platform/forms/edit.h"
#include "platform/forms/list_view.h"

namespace kiv::forms {

// A group of exclusive choices: a captioned frame with one radio check box
// per item. ItemIndex -1 for none.
class RadioGroup : public Panel {
 public:
  explicit RadioGroup(Component* owner) : Panel(owner) { SetShowCaption(true); }
  void SetItems(const std::vector<std::string>& items);
  int Count() const { return static_cast<int>(boxes_.size()); }
  CheckBox* Button(int i) const { return boxes_.at(i); }
  int ItemIndex() const;
  void SetItemIndex(int i);
  // The text of one item (the box's caption).
  void SetItemText(int i, const std::string& t) { boxes_.at(i)->SetCaption(t); }
  std::function<void(RadioGroup*)> OnClick;
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void PaintContents(HDC dc, const RECT& r) override;

 private:
  void Place();
  std::vector<CheckBox*> boxes_;
};

// A tree view (SysTreeView32) with state images. Items are HTREEITEMs; each
// carries a pointer of the owner's (data).
class TreeView : public Control {
 public:
  using Control::Control;
  ~TreeView() override;
  const char* WindowClass() const override { return WC_TREEVIEWA; }
  DWORD Style() const override { return TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_TABSTOP; }
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  // Not owned; index n of the list is state n (0 is never drawn).
  void SetStateImages(HIMAGELIST images);
  HTREEITEM Add(HTREEITEM parent, const std::string& text, void* data, int state = 0);
  // Deletes every item (OnDeletion for each).
  void Clear();
  std::vector<HTREEITEM> Roots() const;
  std::vector<HTREEITEM> ChildrenOf(HTREEITEM item) const;
  HTREEITEM Parent(HTREEITEM item) const;
  HTREEITEM Selected() const;
  void Select(HTREEITEM item);
  int State(HTREEITEM item) const;
  void SetState(HTREEITEM item, int state);
  void* Data(HTREEITEM item) const;
  std::string Text(HTREEITEM item) const;
  bool Expanded(HTREEITEM item) const;
  void ExpandAll(bool expand);
  // The item at a point of the client area, or null.
  HTREEITEM ItemAt(int x, int y) const;

  std::function<void(TreeView*, HTREEITEM)> OnChange;
  // A click on an item (the item under the mouse, or null).
  std::function<void(TreeView*, HTREEITEM)> OnItemClick;
  std::function<void(TreeView*, char key)> OnKeyPress;
  std::function<void(TreeView*, HTREEITEM, void* data)> OnDeletion;
  // Before an item is drawn: the text colour may be changed.
  std::function<void(TreeView*, HTREEITEM, COLORREF& text)> OnCustomDrawItem;

 private:
  HIMAGELIST state_images_ = nullptr;
  POINT last_down_ = {-1, -1};  // where the left button last went down
};

}  // namespace kiv::forms

#endif
