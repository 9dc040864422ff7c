#include "platform/forms/list_view.h"

#include <shellapi.h>

namespace kiv::forms {

// ---- ListView

DWORD ListView::Style() const {
  DWORD s = WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_AUTOARRANGE;
  switch (style_) {
    case ViewStyle::kIcon: s |= LVS_ICON; break;
    case ViewStyle::kSmallIcon: s |= LVS_SMALLICON; break;
    case ViewStyle::kList: s |= LVS_LIST; break;
    case ViewStyle::kReport: s |= LVS_REPORT; break;
  }
  return s;
}

void ListView::HandleCreated() {
  SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (size_t i = 0; i < columns_.size(); ++i) {
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<char*>(columns_[i].first.c_str());
    c.cx = columns_[i].second;
    SendMessageA(Handle(), LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
  }
  SetImageLists(large_, small_);
  for (size_t i = 0; i < items_.size(); ++i) InsertNative(static_cast<int>(i), items_[i].get(), 0);
}

void ListView::AddColumn(const std::string& caption, int width) {
  columns_.push_back({caption, width});
  if (!Handle()) return;
  LVCOLUMNA c = {};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = const_cast<char*>(caption.c_str());
  c.cx = width;
  SendMessageA(Handle(), LVM_INSERTCOLUMNA, columns_.size() - 1, reinterpret_cast<LPARAM>(&c));
}

void ListView::SetColumnCaption(int i, const std::string& caption) {
  if (i < 0 || i >= ColumnCount()) return;
  columns_[i].first = caption;
  if (!Handle()) return;
  LVCOLUMNA c = {};
  c.mask = LVCF_TEXT;
  c.pszText = const_cast<char*>(caption.c_str());
  SendMessageA(Handle(), LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
}

void ListView::SetViewStyle(ViewStyle s) {
  style_ = s;
  if (!Handle()) return;
  LONG st = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, (st & ~LVS_TYPEMASK) | (Style() & LVS_TYPEMASK));
  InvalidateRect(Handle(), nullptr, TRUE);
}

void ListView::SetImageLists(HIMAGELIST large, HIMAGELIST small) {
  large_ = large, small_ = small;
  if (!Handle()) return;
  if (large_) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
  if (small_) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
}

int ListView::Count() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0)) : static_cast<int>(items_.size());
}

ListViewItem* ListView::Item(int row) const {
  if (!Handle()) return row >= 0 && row < static_cast<int>(items_.size()) ? items_[row].get() : nullptr;
  LVITEMA it = {};
  it.mask = LVIF_PARAM;
  it.iItem = row;
  if (!SendMessageA(Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<ListViewItem*>(it.lParam);
}

void ListView::InsertNative(int row, ListViewItem* item, int image) {
  LVITEMA it = {};
  it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  it.iItem = row;
  it.pszText = const_cast<char*>(item->caption.c_str());
  it.lParam = reinterpret_cast<LPARAM>(item);
  it.iImage = image;
  int at = static_cast<int>(SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  for (size_t s = 0; s < item->sub_items.size(); ++s) {
    LVITEMA sub = {};
    sub.iSubItem = static_cast<int>(s + 1);
    sub.pszText = const_cast<char*>(item->sub_items[s].c_str());
    SendMessageA(Handle(), LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
  }
}

int ListView::Add(const ListViewItem& item, int image) {
  items_.push_back(std::make_unique<ListViewItem>(item));
  int row = static_cast<int>(items_.size()) - 1;
  if (Handle()) InsertNative(Count(), items_.back().get(), image);
  return row;
}

void ListView::Delete(int row) {
  ListViewItem* item = Item(row);
  if (!item) return;
  if (Handle()) SendMessageA(Handle(), LVM_DELETEITEM, row, 0);
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == item) {
      items_.erase(it);
      break;
    }
}

void ListView::Clear() {
  if (Handle()) SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
  items_.clear();
}

void ListView::SetCaption(int row, const std::string& text) {
  ListViewItem* item = Item(row);
  if (!item) return;
  item->caption = text;
  if (!Handle()) return;
  LVITEMA it = {};
  it.iSubItem = 0;
  it.pszText = const_cast<char*>(item->caption.c_str());
  SendMessageA(Handle(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
}

bool ListView::Selected(int row) const {
  return Handle() && (SendMessageA(Handle(), LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED);
}

void ListView::SetSelected(int row, bool on) {
  LVITEMA it = {};
  it.stateMask = LVIS_SELECTED;
  it.state = on ? LVIS_SELECTED : 0;
  SendMessageA(Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
}

int ListView::SelectedCount() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

int ListView::FocusedRow() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, -1, LVNI_FOCUSED)) : -1;
}

void ListView::SetFocusedRow(int row) {
  LVITEMA it = {};
  it.stateMask = LVIS_FOCUSED;
  it.state = LVIS_FOCUSED;
  SendMessageA(Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
}

void ListView::EditCaption(int row) {
  ::SetFocus(Handle());
  SendMessageA(Handle(), LVM_EDITLABELA, row, 0);
}

bool ListView::Editing() const { return Handle() && SendMessageA(Handle(), LVM_GETEDITCONTROL, 0, 0) != 0; }

void ListView::Sort() {
  if (!Handle() || !OnCompare) return;
  struct Ctx {
    ListView* self;
  } ctx{this};
  SendMessageA(Handle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&ctx),
               reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM c) -> int {
                 auto* x = reinterpret_cast<Ctx*>(c);
                 return x->self->OnCompare(x->self, *reinterpret_cast<ListViewItem*>(a),
                                           *reinterpret_cast<ListViewItem*>(b));
               }));
}

void ListView::SetAcceptFiles(bool on) { DragAcceptFiles(Handle(), on); }

LRESULT ListView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DROPFILES) {
    HDROP drop = reinterpret_cast<HDROP>(wp);
    std::vector<std::string> files;
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char path[MAX_PATH] = {};
      if (DragQueryFileA(drop, i, path, MAX_PATH)) files.push_back(path);
    }
    DragFinish(drop);
    if (OnDropFiles) OnDropFiles(this, files);
    return 0;
  }
  return Control::WndProc(msg, wp, lp);
}

bool ListView::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg != WM_NOTIFY) return false;
  auto* h = reinterpret_cast<NMHDR*>(lp);
  switch (h->code) {
    case LVN_ITEMCHANGED:
      if (OnChange) OnChange(this);
      return true;
    case LVN_COLUMNCLICK:
      if (OnColumnClick) OnColumnClick(this, reinterpret_cast<NMLISTVIEW*>(lp)->iSubItem);
      return true;
    case LVN_BEGINDRAG:
      if (OnBeginDrag) OnBeginDrag(this);
      return true;
    case NM_DBLCLK:
      if (OnDblClick) OnDblClick(this);
      return true;
    case LVN_BEGINLABELEDITA: {
      bool allow = true;
      if (OnEditing) OnEditing(this, reinterpret_cast<NMLVDISPINFOA*>(lp)->item.iItem, allow);
      *result = allow ? FALSE : TRUE;
      return true;
    }
    case LVN_ENDLABELEDITA: {
      auto* d = reinterpret_cast<NMLVDISPINFOA*>(lp);
      *result = FALSE;
      if (!d->item.pszText) return true;  // cancelled
      std::string text = d->item.pszText;
      if (OnEdited) OnEdited(this, d->item.iItem, text);
      SetCaption(d->item.iItem, text);
      return true;
    }
    default:
      return false;
  }
}

// ---- Edit

void Edit::HandleCreated() {
  SetWindowTextA(Handle(), Caption().c_str());
  if (max_length_) SendMessageA(Handle(), EM_SETLIMITTEXT, max_length_, 0);
}

std::string Edit::Text() const {
  if (!Handle()) return Caption();
  int n = GetWindowTextLengthA(Handle());
  std::string s(n, '\0');
  GetWindowTextA(Handle(), s.data(), n + 1);
  return s;
}

void Edit::SetText(const std::string& text) {
  Control::SetCaption(text);
  if (Handle()) SetWindowTextA(Handle(), text.c_str());
}

void Edit::SetMaxLength(int n) {
  max_length_ = n;
  if (Handle()) SendMessageA(Handle(), EM_SETLIMITTEXT, n, 0);
}

void Edit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

void Edit::SetFocus() { ::SetFocus(Handle()); }

LRESULT Edit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CHAR && OnKeyPress) {
    char key = static_cast<char>(wp);
    OnKeyPress(this, key);
    if (!key) return 0;
    wp = static_cast<unsigned char>(key);
  }
  if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | Control::WndProc(msg, wp, lp);
  return Control::WndProc(msg, wp, lp);
}

bool Edit::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg != WM_COMMAND) return false;
  if (HIWORD(wp) == EN_CHANGE && OnChange) OnChange(this);
  if (HIWORD(wp) == EN_KILLFOCUS && OnExit) OnExit(this);
  return true;
}

}  // namespace kiv::forms
