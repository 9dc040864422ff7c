#include "platform/forms/list_view.h"

#include <windowsx.h>

namespace kiv::forms {
namespace {

ListView* g_drag_source = nullptr;

DWORD ViewBits(ViewStyle v) {
  switch (v) {
    case vsIcon: return LVS_ICON;
    case vsSmallIcon: return LVS_SMALLICON;
    case vsList: return LVS_LIST;
    default: return LVS_REPORT;
  }
}

}  // namespace

ListView::ListView(Component* owner) : Control(owner) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
}

ListView::~ListView() {
  if (g_drag_source == this) g_drag_source = nullptr;
  if (small_) ImageList_Destroy(small_);
  if (large_) ImageList_Destroy(large_);
}

DWORD ListView::Style() const { return ViewBits(view_) | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP; }

ListView* ListView::DragSource() { return g_drag_source; }

void ListView::HandleCreated() {
  SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (size_t i = 0; i < columns_.size(); ++i) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 120;
    col.pszText = const_cast<char*>(columns_[i].c_str());
    SendMessageA(Handle(), LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
  }
  if (small_) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
  if (large_) SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
}

void ListView::SetViewStyle(ViewStyle v) {
  view_ = v;
  if (!Handle()) return;
  LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  style = (style & ~LVS_TYPEMASK) | ViewBits(v);
  SetWindowLongA(Handle(), GWL_STYLE, style);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void ListView::AddColumn(const std::string& caption) {
  columns_.push_back(caption);
  if (!Handle()) return;
  LVCOLUMNA col = {};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 120;
  col.pszText = const_cast<char*>(caption.c_str());
  SendMessageA(Handle(), LVM_INSERTCOLUMNA, columns_.size() - 1, reinterpret_cast<LPARAM>(&col));
}

void ListView::SetColumnCaption(int i, const std::string& caption) {
  if (i < 0 || i >= ColumnCount()) return;
  columns_[i] = caption;
  LVCOLUMNA col = {};
  col.mask = LVCF_TEXT;
  col.pszText = const_cast<char*>(caption.c_str());
  SendMessageA(Handle(), LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
}

void ListView::SetPicture(HICON icon) {
  if (!small_) {
    small_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    large_ = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 1, 1);
  }
  ImageList_RemoveAll(small_);
  ImageList_RemoveAll(large_);
  if (icon) {
    ImageList_AddIcon(small_, icon);
    ImageList_AddIcon(large_, icon);
  }
  if (Handle()) {
    SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small_));
    SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large_));
  }
}

int ListView::Count() const { return static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

int ListView::Add(const std::string& caption, const std::vector<std::string>& sub_items) {
  return Insert(Count(), caption, sub_items);
}

int ListView::Insert(int index, const std::string& caption, const std::vector<std::string>& sub_items) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<char*>(caption.c_str());
  item.iImage = 0;
  int at = static_cast<int>(SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return at;
  for (size_t k = 0; k < sub_items.size(); ++k) {
    LVITEMA sub = {};
    sub.iSubItem = static_cast<int>(k + 1);
    sub.pszText = const_cast<char*>(sub_items[k].c_str());
    SendMessageA(Handle(), LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
  }
  return at;
}

void ListView::Delete(int index) { SendMessageA(Handle(), LVM_DELETEITEM, index, 0); }

void ListView::Clear() { SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0); }

std::string ListView::SubItem(int index, int sub) const {
  char text[1024] = {};
  LVITEMA item = {};
  item.iSubItem = sub + 1;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(Handle(), LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
  return text;
}

void ListView::SetSubItem(int index, int sub, const std::string& text) {
  LVITEMA item = {};
  item.iSubItem = sub + 1;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(Handle(), LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
}

std::string ListView::Caption(int index) const { return SubItem(index, -1); }

void ListView::SetItemCaption(int index, const std::string& caption) {
  if (Caption(index) == caption) return;
  LVITEMA item = {};
  item.iSubItem = 0;
  item.pszText = const_cast<char*>(caption.c_str());
  SendMessageA(Handle(), LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
}

bool ListView::Selected(int index) const {
  return SendMessageA(Handle(), LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED;
}

void ListView::SetSelected(int index, bool on) {
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED;
  item.state = on ? LVIS_SELECTED : 0;
  SendMessageA(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

int ListView::SelectedCount() const { return static_cast<int>(SendMessageA(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)); }

int ListView::ItemFocused() const {
  return static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void ListView::SetItemFocused(int index) {
  LVITEMA item = {};
  item.stateMask = LVIS_FOCUSED;
  int old = ItemFocused();
  if (old >= 0) SendMessageA(Handle(), LVM_SETITEMSTATE, old, reinterpret_cast<LPARAM>(&item));
  if (index >= 0 && index < Count()) {
    item.state = LVIS_FOCUSED;
    SendMessageA(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
  }
  InvalidateRect(Handle(), nullptr, FALSE);
}

int ListView::ItemAt(int x, int y) const {
  LVHITTESTINFO hit = {};
  hit.pt = {x, y};
  return static_cast<int>(SendMessageA(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void ListView::BeginUpdate() {
  if (update_level_++ == 0) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate() {
  if (--update_level_ == 0) {
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

bool ListView::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg != WM_NOTIFY) return false;
  auto* h = reinterpret_cast<NMHDR*>(lp);
  switch (h->code) {
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        int i = static_cast<int>(cd->nmcd.dwItemSpec);
        if (OnDrawItem) OnDrawItem(this, i);
        COLORREF colour = CLR_INVALID;
        if (OnItemColour) OnItemColour(this, i, colour);
        if (colour != CLR_INVALID) cd->clrText = colour;
        *result = CDRF_DODEFAULT;
        return true;
      }
      return false;
    }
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
      g_drag_source = this;
      SetCapture(Handle());
      return true;
  }
  return false;
}

void ListView::FinishDrag(bool drop) {
  ListView* source = g_drag_source;
  g_drag_source = nullptr;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!drop || !source) return;
  POINT pt;
  GetCursorPos(&pt);
  auto* target = dynamic_cast<ListView*>(Control::FromHandle(WindowFromPoint(pt)));
  if (!target || !target->OnDragDrop) return;
  if (target->OnDragOver && !target->OnDragOver(target, source)) return;
  ScreenToClient(target->Handle(), &pt);
  target->OnDragDrop(target, source, pt.x, pt.y);
}

LRESULT ListView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(this, msg == WM_LBUTTONDOWN ? 0 : 1, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_LBUTTONUP:
      if (g_drag_source == this) {
        Guarded([&] { FinishDrag(true); });
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (g_drag_source == this && reinterpret_cast<HWND>(lp) != Handle()) g_drag_source = nullptr;
      break;
    case WM_CHAR:
      if (OnKeyPress) OnKeyPress(this, static_cast<char>(wp));
      break;
  }
  return Control::WndProc(msg, wp, lp);
}

}  // namespace kiv::forms
