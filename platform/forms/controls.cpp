#include "platform/forms/controls.h"

#include "platform/forms/actions.h"

namespace kiv::forms {

// ---- Panel

Panel::Panel(Component* owner) : Container(owner) { RegisterClassName("TKivPanel"); }

void Panel::PaintContents(HDC dc, const RECT& r) { CurrentPainter().DrawPanel(*this, dc, r); }

// ---- Label

UINT Label::TextFlags() const {
  UINT f = DT_NOPREFIX | DT_EXPANDTABS;
  f |= alignment_ == TextAlign::kCenter ? DT_CENTER : alignment_ == TextAlign::kRight ? DT_RIGHT : DT_LEFT;
  if (word_wrap_) f |= DT_WORDBREAK;
  else if (vcentre_) f |= DT_SINGLELINE | DT_VCENTER;
  return f;
}

void Label::PaintLabel(HDC dc, const RECT& r) { CurrentPainter().DrawLabel(*this, dc, r, !transparent_); }

bool Label::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    if (transparent_ && Parent()) {
      // Paint what lies beneath: the parent's background at this place.
      RECT pr = Parent()->ClientRect();
      HDC mem = CreateCompatibleDC(d->hDC);
      HBITMAP bmp = CreateCompatibleBitmap(d->hDC, pr.right, pr.bottom);
      HGDIOBJ old = SelectObject(mem, bmp);
      if (auto* pc = dynamic_cast<Container*>(Parent())) pc->PaintBackground(mem);
      BitBlt(d->hDC, 0, 0, Width(), Height(), mem, Left(), Top(), SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
    }
    PaintLabel(d->hDC, d->rcItem);
    *result = TRUE;
    return true;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == STN_CLICKED && OnClick) {
    OnClick(this);
    return true;
  }
  return false;
}

// ---- SpeedButton

void SpeedButton::SetDown(bool d) {
  if (d == down_) return;
  if (!d && group_ != 0 && !allow_all_up_) {
    // The down button of a group cannot be raised unless all may be up.
    bool other_down = false;
    if (Parent())
      for (Control* c : Parent()->Children())
        if (auto* b = dynamic_cast<SpeedButton*>(c); b && b != this && b->group_ == group_ && b->down_)
          other_down = true;
    if (!other_down) return;
  }
  down_ = d;
  if (d && group_ != 0 && Parent()) {
    for (Control* c : Parent()->Children())
      if (auto* b = dynamic_cast<SpeedButton*>(c); b && b != this && b->group_ == group_ && b->down_) {
        b->down_ = false;
        b->Invalidate();
      }
  }
  Invalidate();
}

void SpeedButton::SetAllowAllUp(bool a) {
  allow_all_up_ = a;
  if (!Parent()) return;
  for (Control* c : Parent()->Children())
    if (auto* b = dynamic_cast<SpeedButton*>(c); b && b->group_ == group_ && group_ != 0)
      b->allow_all_up_ = a;
}

void SpeedButton::SetAction(Action* a) {
  action_ = a;
  if (!a) return;
  if (!a->Caption().empty()) SetCaption(a->Caption());
  if (!a->Hint().empty()) SetHint(a->Hint());
}

void SpeedButton::Click() {
  if (action_) action_->Execute();
  else if (OnClick) OnClick(this);
}

void SpeedButton::MouseClick() {
  if (!Enabled()) return;
  if (group_ != 0) {
    if (down_ && allow_all_up_) SetDown(false);
    else if (!down_) SetDown(true);
  }
  Click();
}

LRESULT SpeedButton::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case BM_GETCHECK: return down_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK: SetDown(wp == BST_CHECKED); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      Invalidate();
      if (auto_repeat_ && Enabled()) {
        repeated_ = true;
        MouseClick();
        SetTimer(Handle(), 1, 400, nullptr);
      }
      break;
    case WM_TIMER:
      if (wp == 1) {
        SetTimer(Handle(), 1, 100, nullptr);
        if (pressed_ && GetCapture() == Handle()) MouseClick();
        return 0;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      pressed_ = false;
      KillTimer(Handle(), 1);
      Invalidate();
      break;
    default:
      break;
  }
  return Control::WndProc(msg, wp, lp);
}

bool SpeedButton::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg == WM_COMMAND && (HIWORD(wp) == BN_CLICKED || HIWORD(wp) == BN_DOUBLECLICKED)) {
    if (repeated_) repeated_ = false;  // the press already clicked
    else MouseClick();
    return true;
  }
  if (msg == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    CurrentPainter().DrawSpeedButton(*this, d->hDC, d->rcItem, pressed_ || (d->itemState & ODS_SELECTED));
    *result = TRUE;
    return true;
  }
  return false;
}

// ---- CheckBox

void CheckBox::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  Invalidate();
  if (OnChange) OnChange(this);
}

LRESULT CheckBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == BM_GETCHECK) return checked_ ? BST_CHECKED : BST_UNCHECKED;
  if (msg == BM_SETCHECK) {
    SetChecked(wp == BST_CHECKED);
    return 0;
  }
  return Control::WndProc(msg, wp, lp);
}

bool CheckBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    SetChecked(radio_ ? true : !checked_);
    if (OnClick) OnClick(this);
    return true;
  }
  if (msg == WM_DRAWITEM) {
    CurrentPainter().DrawCheck(*this, reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hDC,
                               reinterpret_cast<DRAWITEMSTRUCT*>(lp)->rcItem);
    *result = TRUE;
    return true;
  }
  return false;
}

// ---- Button

void Button::Click() {
  if (OnClick) OnClick(this);
  if (modal_result_ != mrNone)
    if (Form* f = ParentForm()) f->SetModalResult(modal_result_);
}

bool Button::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    Click();
    return true;
  }
  return false;
}

// ---- TrackBar

void TrackBar::HandleCreated() {
  SendMessageA(Handle(), TBM_SETRANGEMIN, FALSE, min_);
  SendMessageA(Handle(), TBM_SETRANGEMAX, FALSE, max_);
  SendMessageA(Handle(), TBM_SETPOS, TRUE, position_);
}

int TrackBar::Position() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), TBM_GETPOS, 0, 0)) : position_;
}

void TrackBar::SetRange(int min, int max) {
  min_ = min, max_ = max;
  if (Handle()) HandleCreated();
  SetPosition(position_ < min ? min : position_ > max ? max : position_);
}

void TrackBar::SetPosition(int p) {
  p = p < min_ ? min_ : p > max_ ? max_ : p;
  bool changed = p != Position() || p != position_;
  position_ = p;
  if (Handle()) SendMessageA(Handle(), TBM_SETPOS, TRUE, p);
  if (changed && OnChange) OnChange(this);
}

bool TrackBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
  int p = Position();
  if (p != position_) {
    position_ = p;
    if (OnChange) OnChange(this);
  }
  return true;
}

// ---- ProgressBar

void ProgressBar::HandleCreated() {
  SendMessageA(Handle(), PBM_SETRANGE32, min_, max_);
  SendMessageA(Handle(), PBM_SETPOS, position_, 0);
}

void ProgressBar::SetRange(int min, int max) {
  min_ = min, max_ = max;
  if (Handle()) HandleCreated();
}

void ProgressBar::SetPosition(int p) {
  position_ = p < min_ ? min_ : p > max_ ? max_ : p;
  if (Handle()) SendMessageA(Handle(), PBM_SETPOS, position_, 0);
}

// ---- ListBox

DWORD ListBox::Style() const {
  DWORD s = LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  if (OnDrawItem) s |= LBS_OWNERDRAWFIXED;
  return s;
}

void ListBox::HandleCreated() {
  if (OnDrawItem) SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, item_height_);
  for (const ListItem& i : items_) {
    LRESULT n = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i.text.c_str()));
    SendMessageA(Handle(), LB_SETITEMDATA, n, reinterpret_cast<LPARAM>(i.object));
  }
}

void ListBox::Append(const ListItem& item) {
  items_.push_back(item);
  if (!Handle()) return;
  LRESULT n = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
  SendMessageA(Handle(), LB_SETITEMDATA, n, reinterpret_cast<LPARAM>(item.object));
}

void ListBox::Add(const std::string& text, void* object) { Append({text, object}); }

void ListBox::SetItemText(int i, const std::string& text) {
  if (i < 0 || i >= Count()) return;
  items_[i].text = text;
  if (!Handle()) return;
  if (!OnDrawItem) {
    int sel = ItemIndex();
    SendMessageA(Handle(), LB_DELETESTRING, i, 0);
    SendMessageA(Handle(), LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(Handle(), LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(items_[i].object));
    SendMessageA(Handle(), LB_SETCURSEL, sel, 0);
  }
  Invalidate();
}

void ListBox::AddItems(const std::vector<ListItem>& items) {
  if (Handle()) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  for (const ListItem& i : items) Append(i);
  if (Handle()) {
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
  }
}

void ListBox::Clear() {
  items_.clear();
  if (Handle()) SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
}

int ListBox::ItemIndex() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0)) : -1;
}

void ListBox::SetItemIndex(int i) {
  if (Handle()) SendMessageA(Handle(), LB_SETCURSEL, i, 0);
}

std::vector<std::string> ListBox::Lines() const {
  std::vector<std::string> lines;
  for (const ListItem& i : items_) lines.push_back(i.text);
  return lines;
}

LRESULT ListBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYUP && OnKeyUp) {
    LRESULT r = Control::WndProc(msg, wp, lp);
    OnKeyUp(this, static_cast<WORD>(wp));
    return r;
  }
  if (msg == WM_CONTEXTMENU && popup_) {
    int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
    if (x == -1 && y == -1) {
      RECT r;
      GetWindowRect(Handle(), &r);
      x = r.left, y = r.top;
    }
    popup_->Popup(Handle(), x, y);
    return 0;
  }
  return Control::WndProc(msg, wp, lp);
}

bool ListBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (!OnDrawItem || d->itemID == static_cast<UINT>(-1)) return false;
      OnDrawItem(this, static_cast<int>(d->itemID), d->hDC, d->rcItem, d->itemState & ODS_SELECTED);
      *result = TRUE;
      return true;
    }
    case WM_COMMAND:
      if (HIWORD(wp) == LBN_SELCHANGE && OnClick) OnClick(this);
      if (HIWORD(wp) == LBN_DBLCLK && OnDblClick) OnDblClick(this);
      return true;
    case WM_CTLCOLORLISTBOX:
      if (background_ == CLR_INVALID) return false;
      if (!brush_) brush_ = CreateSolidBrush(background_);
      SetBkColor(reinterpret_cast<HDC>(wp), background_);
      *result = reinterpret_cast<LRESULT>(brush_);
      return true;
    default:
      return false;
  }
}

// ---- ComboBox

void ComboBox::HandleCreated() {
  for (const ListItem& i : items_)
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i.text.c_str()));
  SendMessageA(Handle(), CB_SETCURSEL, index_, 0);
}

void ComboBox::Add(const std::string& text, void* object) {
  items_.push_back({text, object});
  if (Handle()) SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  items_.erase(items_.begin() + i);
  if (Handle()) SendMessageA(Handle(), CB_DELETESTRING, i, 0);
  if (index_ == i) index_ = -1;
  else if (index_ > i) --index_;
}

void ComboBox::SetItemText(int i, const std::string& text) {
  if (i < 0 || i >= Count()) return;
  items_[i].text = text;
  if (!Handle()) return;
  SendMessageA(Handle(), CB_DELETESTRING, i, 0);
  SendMessageA(Handle(), CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(Handle(), CB_SETCURSEL, index_, 0);
}

void ComboBox::Clear() {
  items_.clear();
  index_ = -1;
  if (Handle()) SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
}

bool ComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= Count()) i = -1;
  bool allow = true;
  if (OnAllowChange) OnAllowChange(this, i, allow);
  if (!allow) {
    if (Handle()) SendMessageA(Handle(), CB_SETCURSEL, index_, 0);
    return false;
  }
  index_ = i;
  if (Handle()) SendMessageA(Handle(), CB_SETCURSEL, i, 0);
  if (OnChange) OnChange(this);
  return true;
}

bool ComboBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg == WM_COMMAND && HIWORD(wp) == CBN_SELCHANGE) {
    SetItemIndex(static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)));
    return true;
  }
  return false;
}

// ---- Image

Image::~Image() {
  if (bitmap_) DeleteObject(bitmap_);
}

void Image::SetBitmap(HBITMAP bmp) {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = bmp;
  Invalidate();
}

void Image::SetStretch(bool on) {
  stretch_ = on;
  Invalidate();
}

void Image::SetBounds(int left, int top, int width, int height) {
  const bool resized = width != Width() || height != Height();
  Control::SetBounds(left, top, width, height);
  if (resized && stretch_) Invalidate();
}

SIZE Image::BitmapSize() const {
  BITMAP b = {};
  if (bitmap_) GetObjectA(bitmap_, sizeof b, &b);
  return {b.bmWidth, b.bmHeight};
}

bool Image::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (msg == WM_COMMAND && HIWORD(wp) == STN_DBLCLK && OnDblClick) {
    OnDblClick(this);
    return true;
  }
  if (msg != WM_DRAWITEM) return false;
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
  FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (bitmap_) {
    SIZE s = BitmapSize();
    HDC mem = CreateCompatibleDC(d->hDC);
    HGDIOBJ old = SelectObject(mem, bitmap_);
    const RECT& r = d->rcItem;
    if (stretch_) {
      SetStretchBltMode(d->hDC, HALFTONE);
      SetBrushOrgEx(d->hDC, 0, 0, nullptr);
      StretchBlt(d->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, s.cx, s.cy, SRCCOPY);
    } else {
      BitBlt(d->hDC, (r.right - s.cx) / 2, (r.bottom - s.cy) / 2, s.cx, s.cy, mem, 0, 0, SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  *result = TRUE;
  return true;
}

// ---- PageControl

PageControl::PageControl(Component* owner) : Container(owner) { RegisterClassName("TKivPageControl"); }

void PageControl::HandleCreated() {
  tabs_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_CLIPSIBLINGS | (tabs_visible_ ? WS_VISIBLE : 0),
                          0, 0, Width(), Height(), Handle(), nullptr,
                          Application::Instance().Instance_(), nullptr);
  SendMessageA(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentPainter().FontHandle(GetFont())), 0);
  for (size_t i = 0; i < pages_.size(); ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    std::string c = pages_[i]->Caption();
    item.pszText = c.data();
    SendMessageA(tabs_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  Layout();
}

Panel* PageControl::AddPage(const std::string& caption, const std::string& name) {
  auto* p = new Panel(Owner() ? Owner() : this);
  if (!name.empty()) p->SetName(name);
  p->SetCaption(caption);
  p->SetVisible(false);
  p->SetParent(this);
  pages_.push_back(p);
  if (tabs_) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    std::string c = caption;
    item.pszText = c.data();
    SendMessageA(tabs_, TCM_INSERTITEMA, pages_.size() - 1, reinterpret_cast<LPARAM>(&item));
  }
  if (active_ < 0) SetActivePageIndex(0);
  Layout();
  return p;
}

void PageControl::SetActivePageIndex(int i) {
  if (i < 0 || i >= PageCount()) return;
  active_ = i;
  for (int k = 0; k < PageCount(); ++k) pages_[k]->SetVisible(k == i);
  if (tabs_) SendMessageA(tabs_, TCM_SETCURSEL, i, 0);
  Layout();
}

void PageControl::SetTabsVisible(bool v) {
  tabs_visible_ = v;
  if (tabs_) ShowWindow(tabs_, v ? SW_SHOWNA : SW_HIDE);
  Layout();
}

RECT PageControl::AdjustClientRect(RECT r) const {
  if (tabs_visible_ && tabs_) SendMessageA(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void PageControl::Layout() {
  if (!Handle()) return;
  RECT c = ClientRect();
  if (tabs_) SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, c.right, c.bottom, SWP_NOACTIVATE);
  RECT r = AdjustClientRect(c);
  for (Panel* p : pages_) p->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

LRESULT PageControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->hwndFrom == tabs_ &&
      reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGE) {
    SetActivePageIndex(static_cast<int>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0)));
    return 0;
  }
  if (msg == WM_SIZE) Layout();
  return Container::WndProc(msg, wp, lp);
}

}  // namespace kiv::forms
