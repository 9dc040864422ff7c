/*
 * Keeps the rows as heap records and mirrors them into the native control, which holds each
 * record's address as its item data. Before the window exists, columns and rows gather in columns_
 * and items_, and HandleCreated replays them. From then on the control decides the row order, so
 * text and data lookups go through Item, which asks the control, and not by index into items_.
 * Notifications arrive in Reflect and window messages in WndProc, and both raise the owner's
 * callbacks. A drag the list carries itself starts in Reflect, lives in g_drag_source and ends in
 * WndProc.
 */
#include "platform/forms/list_view.h"

#include <shellapi.h>
#include <windowsx.h>

namespace kiv::forms {
namespace {

// One slot shared by all list views. It is set only when a list carries the drag itself, and
// cleared by the drop, by loss of the capture or by the list's destruction.
ListView* g_drag_source = nullptr;

DWORD ViewBits(ViewStyle v) {
  switch (v) {
    case ViewStyle::kIcon: return LVS_ICON;
    case ViewStyle::kSmallIcon: return LVS_SMALLICON;
    case ViewStyle::kList: return LVS_LIST;
    default: return LVS_REPORT;
  }
}

}  // namespace

ListView::ListView(Component* owner) : Control(owner) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
}

ListView::~ListView() {
  // DragSource hands this pointer out, so a list destroyed in mid-drag must not leave its address
  // behind.
  if (g_drag_source == this) g_drag_source = nullptr;
  if (own_images_) {
    if (small_) ImageList_Destroy(small_);
    if (large_) ImageList_Destroy(large_);
  }
}

DWORD ListView::Style() const {
  return ViewBits(style_) | WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | (edit_labels_ ? LVS_EDITLABELS : 0);
}

ListView* ListView::DragSource() { return g_drag_source; }

void ListView::HandleCreated() {
  // The first LVS_EX_FULLROWSELECT is the mask of bits to change, so other extended styles keep
  // their values.
  SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (size_t i = 0; i < columns_.size(); ++i) {
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<char*>(columns_[i].first.c_str());
    c.cx = columns_[i].second;
    SendMessageA(Handle(), LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
  }
  if (large_) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
  if (small_) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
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

// Without a window only style_ changes, and Style() reports it later. On a live window the old
// type bits are cleared first, because the view is a number within LVS_TYPEMASK: or-ing a new one
// in would mix the two.
void ListView::SetViewStyle(ViewStyle s) {
  style_ = s;
  if (!Handle()) return;
  LONG st = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, (st & ~LVS_TYPEMASK) | ViewBits(s));
  InvalidateRect(Handle(), nullptr, TRUE);
}

void ListView::SetEditLabels(bool on) {
  edit_labels_ = on;
  if (!Handle()) return;
  LONG st = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, on ? (st | LVS_EDITLABELS) : (st & ~LVS_EDITLABELS));
}

void ListView::SetImageLists(HIMAGELIST large, HIMAGELIST small) {
  if (own_images_) {
    if (small_) ImageList_Destroy(small_);
    if (large_) ImageList_Destroy(large_);
    own_images_ = false;
  }
  large_ = large, small_ = small;
  if (!Handle()) return;
  SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
  SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
}

void ListView::SetPicture(HICON icon) {
  if (!own_images_) {
    SetImageLists(ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 1, 1),
                  ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    // Raised only after SetImageLists has returned; if it were set earlier, that call would
    // destroy the caller's lists still held in small_ and large_.
    own_images_ = true;
  }
  // The lists are emptied and refilled, not replaced, so the control's handles to them stay good.
  // The icon lands at index 0, the default image of Add and Insert.
  ImageList_RemoveAll(small_);
  ImageList_RemoveAll(large_);
  if (icon) {
    ImageList_AddIcon(small_, icon);
    ImageList_AddIcon(large_, icon);
  }
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

int ListView::Count() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0)) : static_cast<int>(items_.size());
}

// The item data is the pointer InsertNative stored, so the answer stays right after Sort has moved
// rows. A row out of range gives null. The record belongs to items_ and lives until Delete or
// Clear.
ListViewItem* ListView::Item(int row) const {
  if (!Handle()) return row >= 0 && row < static_cast<int>(items_.size()) ? items_[row].get() : nullptr;
  LVITEMA it = {};
  it.mask = LVIF_PARAM;
  it.iItem = row;
  if (row < 0 || !SendMessageA(Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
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
  // A failed insert returns -1, and then no sub-item is sent.
  for (size_t s = 0; at >= 0 && s < item->sub_items.size(); ++s) {
    LVITEMA sub = {};
    // Sub-item 0 is the caption itself, so sub_items[0] goes to column 1.
    sub.iSubItem = static_cast<int>(s + 1);
    sub.pszText = const_cast<char*>(item->sub_items[s].c_str());
    SendMessageA(Handle(), LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
  }
}

int ListView::Add(const ListViewItem& item, int image) { return Insert(Count(), item, image); }

int ListView::Insert(int row, const ListViewItem& item, int image) {
  int n = Count();
  // Out of range means append: with three rows, both -1 and 7 become 3.
  if (row < 0 || row > n) row = n;
  // Before a window exists items_ is the display order; after, any order.
  auto at = Handle() ? items_.end() : items_.begin() + row;
  // Each record is its own heap object, so the address given to the control survives when the
  // vector grows or shifts.
  ListViewItem* rec = items_.insert(at, std::make_unique<ListViewItem>(item))->get();
  if (Handle()) InsertNative(row, rec, image);
  return row;
}

// OnDeletion runs while the row and its record still exist. The native row goes before the record,
// so the control is not left pointing at freed memory. The record is then looked up by address,
// since after a sort the row number says nothing about its place in items_.
void ListView::Delete(int row) {
  ListViewItem* item = Item(row);
  if (!item) return;
  if (OnDeletion) OnDeletion(this, row, item->data);
  if (Handle()) SendMessageA(Handle(), LVM_DELETEITEM, row, 0);
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == item) {
      items_.erase(it);
      break;
    }
}

// No row is removed between the callbacks, so the row numbers they get match the display. The
// control is emptied before the records it points to are freed.
void ListView::Clear() {
  if (OnDeletion)
    for (int i = 0, n = Count(); i < n; ++i)
      if (ListViewItem* item = Item(i)) OnDeletion(this, i, item->data);
  if (Handle()) SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
  items_.clear();
}

// A missing row or column gives an empty string: with two sub-items, columns 0 to 2 have text and
// column 3 is empty.
std::string ListView::Text(int row, int column) const {
  ListViewItem* item = Item(row);
  if (!item) return {};
  if (column == 0) return item->caption;
  return column > 0 && column <= static_cast<int>(item->sub_items.size()) ? item->sub_items[column - 1] : std::string();
}

void ListView::SetItemCaption(int row, const std::string& text) {
  ListViewItem* item = Item(row);
  // Unchanged text sends nothing, so an OnDrawItem handler that sets the same caption at every
  // paint does not set off another paint.
  if (!item || item->caption == text) return;
  item->caption = text;
  if (!Handle()) return;
  LVITEMA it = {};
  it.iSubItem = 0;
  it.pszText = const_cast<char*>(item->caption.c_str());
  SendMessageA(Handle(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
}

void ListView::SetItem(int row, const ListViewItem& item) {
  ListViewItem* rec = Item(row);
  if (!rec) return;
  const size_t old_subs = rec->sub_items.size();
  rec->data = item.data;
  rec->caption.clear();  // always rewritten
  SetItemCaption(row, item.caption);
  rec->sub_items.clear();
  // Runs to the longer of the two lists so that cells the new record lacks are blanked in the
  // control. Going from three sub-items to one writes the new text to 0 and empty text to 1 and 2;
  // the resize below then trims the record back to one.
  for (size_t s = 0; s < item.sub_items.size() || s < old_subs; ++s)
    SetSubItem(row, static_cast<int>(s), s < item.sub_items.size() ? item.sub_items[s] : std::string());
  rec->sub_items.resize(item.sub_items.size());
}

void ListView::SetSubItem(int row, int sub, const std::string& text) {
  ListViewItem* item = Item(row);
  if (!item || sub < 0) return;
  // Fills any gap with empty texts: sub 3 on a row with one sub-item makes four, with 1 and 2
  // empty.
  if (static_cast<int>(item->sub_items.size()) <= sub) item->sub_items.resize(sub + 1);
  item->sub_items[sub] = text;
  if (!Handle()) return;
  LVITEMA it = {};
  it.iSubItem = sub + 1;
  it.pszText = const_cast<char*>(item->sub_items[sub].c_str());
  SendMessageA(Handle(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
}

void* ListView::Data(int row) const {
  ListViewItem* item = Item(row);
  return item ? item->data : nullptr;
}

// Selection is kept only by the control, so without a window no row is selected.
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
  // The search begins after the given row, so -1 takes in row 0. No match gives -1.
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED))
                  : -1;
}

void ListView::SetFocusedRow(int row) {
  LVITEMA it = {};
  it.stateMask = LVIS_FOCUSED;
  int old = FocusedRow();
  // The old focus is taken away first, whatever the new row is, so -1 or a row out of range leaves
  // no row focused.
  if (old >= 0) SendMessageA(Handle(), LVM_SETITEMSTATE, old, reinterpret_cast<LPARAM>(&it));
  if (row >= 0 && row < Count()) {
    it.state = LVIS_FOCUSED;
    SendMessageA(Handle(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
  }
  InvalidateRect(Handle(), nullptr, FALSE);
}

int ListView::ItemAt(int x, int y) const {
  LVHITTESTINFO hit = {};
  hit.pt = {x, y};
  return static_cast<int>(SendMessageA(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// The control must have the keyboard focus before it will start a label edit, hence the order.
void ListView::EditCaption(int row) {
  ::SetFocus(Handle());
  SendMessageA(Handle(), LVM_EDITLABELA, row, 0);
}

bool ListView::Editing() const { return Handle() && SendMessageA(Handle(), LVM_GETEDITCONTROL, 0, 0) != 0; }

// The control passes the two rows' item data, which are record pointers, and this as the third
// argument. Only the native rows move; items_ keeps its order, which is why it cannot be indexed
// by row afterwards.
void ListView::Sort() {
  if (!Handle() || !OnCompare) return;
  SendMessageA(Handle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
               reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM self) -> int {
                 auto* lv = reinterpret_cast<ListView*>(self);
                 return lv->OnCompare(lv, *reinterpret_cast<ListViewItem*>(a), *reinterpret_cast<ListViewItem*>(b));
               }));
}

void ListView::SetAcceptFiles(bool on) { DragAcceptFiles(Handle(), on); }

// Calls nest: only the outermost pair switches redrawing off and on, and an EndUpdate without its
// BeginUpdate is ignored.
void ListView::BeginUpdate() {
  if (update_level_++ == 0) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate() {
  if (update_level_ > 0 && --update_level_ == 0) {
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

// A target needs OnDragDrop to take part; without OnDragOver it accepts any source. Source and
// target may be the same list. The point is turned into the target's client coordinates before the
// callback.
bool ListView::DropOn(ListView* source, POINT screen) {
  auto* target = dynamic_cast<ListView*>(Control::FromHandle(WindowFromPoint(screen)));
  if (!source || !target || !target->OnDragDrop) return false;
  if (target->OnDragOver && !target->OnDragOver(target, source)) return false;
  ScreenToClient(target->Handle(), &screen);
  target->OnDragDrop(target, source, screen.x, screen.y);
  return true;
}

void ListView::FinishDrag(bool drop) {
  // The shared slot is copied and cleared first: ReleaseCapture sends WM_CAPTURECHANGED at once,
  // and the drop callbacks should find no drag under way.
  ListView* source = g_drag_source;
  g_drag_source = nullptr;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!drop || !source) return;
  POINT pt;
  GetCursorPos(&pt);
  DropOn(source, pt);
}

bool ListView::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
  if (msg != WM_NOTIFY) return false;
  auto* h = reinterpret_cast<NMHDR*>(lp);
  switch (h->code) {
    case NM_CUSTOMDRAW: {
      // With neither callback set the per-row notifications are not asked for, and the control
      // draws as usual.
      if (!OnDrawItem && !OnItemColour) return false;
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        int i = static_cast<int>(cd->nmcd.dwItemSpec);
        if (OnDrawItem) OnDrawItem(this, i);
        // CLR_INVALID stands for no choice: if the handler leaves it alone, clrText keeps the
        // control's colour.
        COLORREF colour = CLR_INVALID;
        if (OnItemColour) OnItemColour(this, i, colour);
        if (colour != CLR_INVALID) cd->clrText = colour;
        *result = CDRF_DODEFAULT;
        return true;
      }
      return false;
    }
    case LVN_ITEMCHANGED:
      // The notification comes per changed row, so moving the selection from one row to another
      // raises OnChange more than once.
      if (OnChange) OnChange(this);
      return true;
    case LVN_COLUMNCLICK:
      if (OnColumnClick) OnColumnClick(this, reinterpret_cast<NMLISTVIEW*>(lp)->iSubItem);
      return true;
    case NM_CLICK:
      if (OnClick) OnClick(this);
      return true;
    case NM_DBLCLK:
      if (OnDblClick) OnDblClick(this);
      return true;
    case LVN_KEYDOWN:
      if (OnKeyDown) OnKeyDown(this, reinterpret_cast<NMLVKEYDOWN*>(lp)->wVKey);
      return true;
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
      drag_row_ = reinterpret_cast<NMLISTVIEW*>(lp)->iItem;
      // With OnBeginDrag set the owner hears of left-button drags only; a right-button drag just
      // updates drag_row_.
      if (OnBeginDrag) {
        if (h->code == LVN_BEGINDRAG) OnBeginDrag(this);
        return true;
      }
      g_drag_source = this;
      // The capture brings the button-up here even when the mouse is over another window; WndProc
      // needs it to finish the drag.
      SetCapture(Handle());
      return true;
    case LVN_BEGINLABELEDITA: {
      // A nonzero result refuses the edit, so allow is inverted below.
      bool allow = true;
      if (OnEditing) OnEditing(this, reinterpret_cast<NMLVDISPINFOA*>(lp)->item.iItem, allow);
      *result = allow ? FALSE : TRUE;
      return true;
    }
    case LVN_ENDLABELEDITA: {
      // The FALSE result makes the control drop the typed text. SetItemCaption then writes it to
      // record and control alike, with any change OnEdited made.
      auto* d = reinterpret_cast<NMLVDISPINFOA*>(lp);
      *result = FALSE;
      if (!d->item.pszText) return true;  // cancelled
      std::string text = d->item.pszText;
      if (OnEdited) OnEdited(this, d->item.iItem, text);
      SetItemCaption(d->item.iItem, text);
      return true;
    }
    default:
      return false;
  }
}

LRESULT ListView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wp);
      std::vector<std::string> files;
      // Index 0xFFFFFFFF asks for the number of files.
      UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        char path[MAX_PATH] = {};
        if (DragQueryFileA(drop, i, path, MAX_PATH)) files.push_back(path);
      }
      // The paths are copied by now, so the handle is released before the handler runs and goes
      // even if that throws.
      DragFinish(drop);
      if (OnDropFiles) OnDropFiles(this, files);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(this, msg == WM_LBUTTONDOWN ? 0 : 1, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (g_drag_source == this) {
        Guarded([&] { FinishDrag(true); });
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window taking the capture ends the drag without a drop.
      if (g_drag_source == this && reinterpret_cast<HWND>(lp) != Handle()) g_drag_source = nullptr;
      break;
    case WM_CHAR:
      if (OnKeyPress) OnKeyPress(this, static_cast<char>(wp));
      break;
  }
  return Control::WndProc(msg, wp, lp);
}

}  // namespace kiv::forms
