#include "platform/forms/views.h"

namespace kiv::forms {

// ---- RadioGroup

void RadioGroup::SetItems(const std::vector<std::string>& items) {
  for (CheckBox* b : boxes_) b->Hide();
  for (size_t i = 0; i < items.size(); ++i) {
    CheckBox* b;
    if (i < boxes_.size()) {
      b = boxes_[i];
      b->Show();
    } else {
      b = new CheckBox(this);
      b->SetName(Name() + "Item" + std::to_string(i));
      b->SetRadio(true);
      b->SetParent(this);
      b->OnClick = [this, i](Control*) {
        SetItemIndex(static_cast<int>(i));
        if (OnClick) OnClick(this);
      };
      boxes_.push_back(b);
    }
    b->SetCaption(items[i]);
  }
  boxes_.resize(items.size());
  Place();
}

int RadioGroup::ItemIndex() const {
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i]->Checked()) return static_cast<int>(i);
  return -1;
}

void RadioGroup::SetItemIndex(int i) {
  for (size_t k = 0; k < boxes_.size(); ++k) boxes_[k]->SetChecked(static_cast<int>(k) == i);
}

void RadioGroup::SetBounds(int left, int top, int width, int height) {
  Panel::SetBounds(left, top, width, height);
  Place();
}

void RadioGroup::Place() {
  const int row = 22;
  for (size_t i = 0; i < boxes_.size(); ++i)
    boxes_[i]->SetBounds(12, 20 + static_cast<int>(i) * row, Width() - 24, 18);
}

void RadioGroup::PaintContents(HDC dc, const RECT& r) {
  CurrentPainter().FillBackground(*this, dc, r);
  RECT frame = {r.left + 1, r.top + 7, r.right - 1, r.bottom - 1};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  HGDIOBJ old = SelectObject(dc, CurrentPainter().FontHandle(GetFont()));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, GetPixel(dc, r.left + 4, r.top + 2));
  SetTextColor(dc, CurrentPainter().TextColour(*this));
  std::string text = " " + Caption() + " ";
  TextOutA(dc, r.left + 8, r.top, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old);
}

// ---- TreeView

TreeView::~TreeView() { OnDeletion = nullptr; }

void TreeView::HandleCreated() {
  if (state_images_) TreeView_SetImageList(Handle(), state_images_, TVSIL_STATE);
}

void TreeView::SetStateImages(HIMAGELIST images) {
  state_images_ = images;
  if (Handle()) TreeView_SetImageList(Handle(), images, TVSIL_STATE);
}

HTREEITEM TreeView::Add(HTREEITEM parent, const std::string& text, void* data, int state) {
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent ? parent : TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  ins.item.pszText = const_cast<char*>(text.c_str());
  ins.item.lParam = reinterpret_cast<LPARAM>(data);
  ins.item.stateMask = TVIS_STATEIMAGEMASK;
  ins.item.state = INDEXTOSTATEIMAGEMASK(state);
  return reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

void TreeView::Clear() { if (Handle()) TreeView_DeleteAllItems(Handle()); }

std::vector<HTREEITEM> TreeView::Roots() const { return ChildrenOf(nullptr); }

std::vector<HTREEITEM> TreeView::ChildrenOf(HTREEITEM item) const {
  std::vector<HTREEITEM> out;
  if (!Handle()) return out;
  HTREEITEM c = item ? TreeView_GetChild(Handle(), item) : TreeView_GetRoot(Handle());
  for (; c; c = TreeView_GetNextSibling(Handle(), c)) out.push_back(c);
  return out;
}

HTREEITEM TreeView::Parent(HTREEITEM item) const { return TreeView_GetParent(Handle(), item); }
HTREEITEM TreeView::Selected() const { return Handle() ? TreeView_GetSelection(Handle()) : nullptr; }
void TreeView::Select(HTREEITEM item) { TreeView_SelectItem(Handle(), item); }

int TreeView::State(HTREEITEM item) const {
  return static_cast<int>((TreeView_GetItemState(Handle(), item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

void TreeView::SetState(HTREEITEM item, int state) {
  TreeView_SetItemState(Handle(), item, INDEXTOSTATEIMAGEMASK(state), TVIS_STATEIMAGEMASK);
}

void* TreeView::Data(HTREEITEM item) const {
  TVITEMA it = {};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return reinterpret_cast<void*>(it.lParam);
}

std::string TreeView::Text(HTREEITEM item) const {
  char buf[512] = {};
  TVITEMA it = {};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

bool TreeView::Expanded(HTREEITEM item) const {
  return (TreeView_GetItemState(Handle(), item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void TreeView::ExpandAll(bool expand) {
  for (HTREEITEM r : Roots()) TreeView_Expand(Handle(), r, expand ? TVE_EXPAND : TVE_COLLAPSE);
}

HTREEITEM TreeView::ItemAt(int x, int y) const {
  TVHITTESTINFO hit = {};
  hit.pt = {x, y};
  HTREEITEM item = TreeView_HitTest(Handle(), &hit);
  return (hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)) ? item : nullptr;
}

LRESULT TreeView::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) last_down_ = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  if (msg == WM_CHAR && OnKeyPress) {
    OnKeyPress(this, static_cast<char>(wp));
    if (wp == ' ') return 0;  // the space bar chooses; the tree would beep
  }
  return Control::WndProc(msg, wp, lp);
}

bool TreeView::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
  if (msg != WM_NOTIFY) return false;
  auto* h = reinterpret_cast<NMHDR*>(lp);
  switch (h->code) {
    case TVN_SELCHANGEDA:
      if (OnChange) OnChange(this, reinterpret_cast<NMTREEVIEWA*>(lp)->itemNew.hItem);
      return true;
    case TVN_DELETEITEMA:
      if (OnDeletion) {
        auto* n = reinterpret_cast<NMTREEVIEWA*>(lp);
        OnDeletion(this, n->itemOld.hItem, reinterpret_cast<void*>(n->itemOld.lParam));
      }
      return true;
    case NM_CLICK: {
      if (!OnItemClick) return false;
      // The click's own place: the cursor may have moved on since.
      OnItemClick(this, ItemAt(last_down_.x, last_down_.y));
      return true;
    }
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(lp);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) { *result = CDRF_NOTIFYITEMDRAW; return true; }
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && OnCustomDrawItem) {
        COLORREF c = cd->clrText;
        OnCustomDrawItem(this, reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec), c);
        cd->clrText = c;
      }
      *result = CDRF_DODEFAULT;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kiv::forms
