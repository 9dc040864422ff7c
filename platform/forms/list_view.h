// The list view (SysListView32) and the one-line edit (EDIT) of the form
// layer. The list view's rows carry a caption, sub-item texts and a data
// pointer (not owned); it sorts through a compare callback, edits captions
// in place, reports selection changes, column clicks, the start of a drag
// and files dropped from the shell.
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

enum class ViewStyle { kIcon = 0, kSmallIcon = 1, kList = 2, kReport = 3 };

class ListView : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return WC_LISTVIEWA; }
  DWORD Style() const override;
  DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  void AddColumn(const std::string& caption, int width);
  void SetColumnCaption(int i, const std::string& caption);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  ViewStyle GetViewStyle() const { return style_; }
  void SetViewStyle(ViewStyle s);
  // Large and small icons of the icon views (not owned).
  void SetImageLists(HIMAGELIST large, HIMAGELIST small);

  // Rows in display order.
  int Count() const;
  ListViewItem* Item(int row) const;
  int Add(const ListViewItem& item, int image = 0);
  void Delete(int row);
  void Clear();
  void SetCaption(int row, const std::string& text);
  bool Selected(int row) const;
  void SetSelected(int row, bool on);
  int SelectedCount() const;
  int FocusedRow() const;
  void SetFocusedRow(int row);
  void EditCaption(int row);
  bool Editing() const;
  // Sorts with OnCompare (ascending).
  void Sort();
  // The shell may drop files on the list (OnDropFiles).
  void SetAcceptFiles(bool on);

  std::function<int(ListView*, const ListViewItem& a, const ListViewItem& b)> OnCompare;
  std::function<void(ListView*, int column)> OnColumnClick;
  std::function<void(ListView*)> OnChange;
  // allow may be set false to refuse the label edit.
  std::function<void(ListView*, int row, bool& allow)> OnEditing;
  // text is what the row will show; the handler may change it.
  std::function<void(ListView*, int row, std::string& text)> OnEdited;
  std::function<void(ListView*)> OnBeginDrag;
  std::function<void(ListView*, const std::vector<std::string>& files)> OnDropFiles;

 private:
  void InsertNative(int row, ListViewItem* item, int image);
  std::vector<std::pair<std::string, int>> columns_;
  std::vector<std::unique_ptr<ListViewItem>> items_;  // every row's record, any order
  ViewStyle style_ = ViewStyle::kReport;
  HIMAGELIST large_ = nullptr, small_ = nullptr;
};

// One-line edit. OnKeyPress sees typed characters (Enter is '\r', Esc 27)
// and may set the key to 0 to swallow it.
class Edit : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "EDIT"; }
  DWORD Style() const override { return ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER; }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  // The text as the window holds it.
  std::string Text() const;
  void SetText(const std::string& text);
  void SetMaxLength(int n);
  void SelectAll();
  void SetFocus();
  std::function<void(Edit*)> OnChange, OnExit;
  std::function<void(Edit*, char& key)> OnKeyPress;

 private:
  int max_length_ = 0;
};

}  // namespace kiv::forms

#endif
