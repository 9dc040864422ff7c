// The list view (SysListView32) of the form layer. Its rows are records of
// ours (caption, sub-item texts and a data pointer the owner keeps) that the
// control shows in report, list or icon view. It sorts through a compare
// callback, edits captions in place when asked to, reports selection
// changes, column clicks, keys and custom row colours, takes files dropped
// from the shell, and carries an in-program drag from one list view to
// another (or within one) that names its source.
#ifndef KIV_PLATFORM_FORMS_LIST_VIEW_H
#define KIV_PLATFORM_FORMS_LIST_VIEW_H

#include <memory>

#include "platform/forms/controls.h"

namespace kiv::forms {

struct ListViewItem {
  std::string caption;
  std::vector<std::string> sub_items;
  void* data = nullptr;
};

// The view styles by their stored numbers.
enum class ViewStyle { kIcon = 0, kSmallIcon = 1, kList = 2, kReport = 3 };

class ListView : public Control {
 public:
  explicit ListView(Component* owner);
  ~ListView() override;
  const char* WindowClass() const override { return WC_LISTVIEWA; }
  DWORD Style() const override;
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  void AddColumn(const std::string& caption, int width = 120);
  void SetColumnCaption(int i, const std::string& caption);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  ViewStyle GetViewStyle() const { return style_; }
  void SetViewStyle(ViewStyle s);
  // Captions may be edited in place by the user (off by default).
  void SetEditLabels(bool on);
  // Large and small icons of the icon views (not owned).
  void SetImageLists(HIMAGELIST large, HIMAGELIST small);
  // Every row shows this picture (an icon owned by the caller); null: none.
  void SetPicture(HICON icon);

  // Rows in display order.
  int Count() const;
  ListViewItem* Item(int row) const;
  int Add(const ListViewItem& item, int image = 0);
  // Inserts before row (Count() appends); returns the new row's index.
  int Insert(int row, const ListViewItem& item, int image = 0);
  // OnDeletion sees each row's record before it goes.
  void Delete(int row);
  void Clear();
  // Column 0 is the caption, column c the sub-item c - 1.
  std::string Text(int row, int column = 0) const;
  std::string Caption(int row) const { return Text(row, 0); }
  void SetItemCaption(int row, const std::string& text);
  // Gives a row another record's caption, sub-items and data (rows keep
  // their selection; OnDeletion is not raised for the data replaced).
  void SetItem(int row, const ListViewItem& item);
  std::string SubItem(int row, int sub) const { return Text(row, sub + 1); }  // sub from 0 (the second column)
  void SetSubItem(int row, int sub, const std::string& text);
  void* Data(int row) const;
  bool Selected(int row) const;
  void SetSelected(int row, bool on);
  int SelectedCount() const;
  // The focused row, or -1.
  int FocusedRow() const;
  void SetFocusedRow(int row);  // -1: none
  // The row at a client point, or -1.
  int ItemAt(int x, int y) const;
  void EditCaption(int row);
  bool Editing() const;
  // Sorts with OnCompare (ascending).
  void Sort();
  // The shell may drop files on the list (OnDropFiles).
  void SetAcceptFiles(bool on);
  // Redraw once after many changes.
  void BeginUpdate();
  void EndUpdate();

  std::function<int(ListView*, const ListViewItem& a, const ListViewItem& b)> OnCompare;
  std::function<void(ListView*, int column)> OnColumnClick;
  std::function<void(ListView*)> OnChange;
  // allow may be set false to refuse the label edit.
  std::function<void(ListView*, int row, bool& allow)> OnEditing;
  // text is what the row will show; the handler may change it.
  std::function<void(ListView*, int row, std::string& text)> OnEdited;
  std::function<void(ListView*, int row, void* data)> OnDeletion;
  std::function<void(ListView*, const std::vector<std::string>& files)> OnDropFiles;
  // A row's text colour (0x00BBGGRR); unchanged: the painter's.
  std::function<void(ListView*, int row, COLORREF& colour)> OnItemColour;
  // Raised before each row is drawn (the row's caption may be rewritten).
  std::function<void(ListView*, int row)> OnDrawItem;
  std::function<void(ListView*, WORD key)> OnKeyDown;
  std::function<void(ListView*, char ch)> OnKeyPress;

  // Dragging rows. With OnBeginDrag set, the owner carries the drag itself
  // (and may end it with DropOn); otherwise the list carries it: the drop
  // goes to the list view under the mouse, whose OnDragOver says whether a
  // drag from source is taken and whose OnDragDrop gets it at a client point.
  std::function<void(ListView*)> OnBeginDrag;
  std::function<bool(ListView*, Control* source)> OnDragOver;
  std::function<void(ListView*, Control* source, int x, int y)> OnDragDrop;
  // The list view whose drag is under way, or null.
  static ListView* DragSource();
  // The row the last drag started on, or -1.
  int DragRow() const { return drag_row_; }
  // Hands a drag of source's rows to the list view at a screen point, if it
  // takes it; true when one did.
  static bool DropOn(ListView* source, POINT screen);

 private:
  void InsertNative(int row, ListViewItem* item, int image);
  void FinishDrag(bool drop);
  std::vector<std::pair<std::string, int>> columns_;
  std::vector<std::unique_ptr<ListViewItem>> items_;  // every row's record, any order
  ViewStyle style_ = ViewStyle::kReport;
  bool edit_labels_ = false;
  HIMAGELIST large_ = nullptr, small_ = nullptr;
  bool own_images_ = false;
  int update_level_ = 0;
  int drag_row_ = -1;
};

}  // namespace kiv::forms

#endif
