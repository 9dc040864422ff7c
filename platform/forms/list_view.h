// A list view (SysListView32) whose rows are kept by the control: a caption,
// sub-items and an object each. Report, list and icon views; multiple
// selection; a focused row; custom colours per row; and an in-program drag
// from one list view to another that names its source.
#ifndef KIV_PLATFORM_FORMS_LIST_VIEW_H
#define KIV_PLATFORM_FORMS_LIST_VIEW_H

#include "platform/forms/controls.h"

namespace kiv::forms {

// The view styles by their stored numbers.
enum ViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

class ListView : public Control {
 public:
  explicit ListView(Component* owner);
  ~ListView() override;
  const char* WindowClass() const override { return WC_LISTVIEWA; }
  DWORD Style() const override;
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  ViewStyle GetViewStyle() const { return view_; }
  void SetViewStyle(ViewStyle v);
  void AddColumn(const std::string& caption);
  void SetColumnCaption(int i, const std::string& caption);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // Every row shows this picture (an icon owned by the caller); null: none.
  void SetPicture(HICON icon);

  int Count() const;
  int Add(const std::string& caption, const std::vector<std::string>& sub_items = {});
  int Insert(int index, const std::string& caption, const std::vector<std::string>& sub_items = {});
  void Delete(int index);
  void Clear();
  std::string Caption(int index) const;
  void SetItemCaption(int index, const std::string& caption);
  std::string SubItem(int index, int sub) const;  // sub from 0 (the second column)
  void SetSubItem(int index, int sub, const std::string& text);
  bool Selected(int index) const;
  void SetSelected(int index, bool on);
  int SelectedCount() const;
  // The focused row, or -1.
  int ItemFocused() const;
  void SetItemFocused(int index);  // -1: none
  // The row at a client point, or -1.
  int ItemAt(int x, int y) const;
  void BeginUpdate();
  void EndUpdate();

  // A row's text colour (0x00BBGGRR); unchanged: the painter's.
  std::function<void(ListView*, int index, COLORREF& colour)> OnItemColour;
  // Raised before each row is drawn (the row's caption may be rewritten).
  std::function<void(ListView*, int index)> OnDrawItem;
  std::function<void(ListView*, WORD key)> OnKeyDown;
  std::function<void(ListView*, char ch)> OnKeyPress;
  // In-program drag: OnDragOver says whether a drag from source is taken;
  // OnDragDrop gets it at a client point.
  std::function<bool(ListView*, Control* source)> OnDragOver;
  std::function<void(ListView*, Control* source, int x, int y)> OnDragDrop;
  // The list view whose drag is under way, or null.
  static ListView* DragSource();

 private:
  void FinishDrag(bool drop);
  ViewStyle view_ = vsReport;
  std::vector<std::string> columns_;
  HIMAGELIST small_ = nullptr, large_ = nullptr;
  int update_level_ = 0;
};

}  // namespace kiv::forms

#endif
