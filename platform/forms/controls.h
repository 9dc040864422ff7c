// The control kinds the main program's windows are built from.
#ifndef KIV_PLATFORM_FORMS_CONTROLS_H
#define KIV_PLATFORM_FORMS_CONTROLS_H

#include "platform/forms/control.h"

#include <commctrl.h>

namespace kiv::forms {

class Action;
class PopupMenu;

// A plain container (header panels, button bars). Class "TKivPanel".
class Panel : public Container {
 public:
  explicit Panel(Component* owner);
  const char* WindowClass() const override { return "TKivPanel"; }
  DWORD Style() const override { return WS_CLIPCHILDREN; }
  bool ShowCaption() const { return show_caption_; }
  void SetShowCaption(bool on) { show_caption_ = on; }

 protected:
  void PaintContents(HDC dc, const RECT& r) override;

 private:
  bool show_caption_ = false;
};

enum class TextAlign { kLeft, kCenter, kRight };

// A text label: an owner-drawn STATIC (WM_GETTEXT answers its caption).
class Label : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "STATIC"; }
  DWORD Style() const override { return SS_OWNERDRAW | SS_NOTIFY; }
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  TextAlign Alignment() const { return alignment_; }
  void SetAlignment(TextAlign a) { alignment_ = a; Invalidate(); }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool w) { word_wrap_ = w; Invalidate(); }
  bool VerticalCentre() const { return vcentre_; }
  void SetVerticalCentre(bool v) { vcentre_ = v; Invalidate(); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t) { transparent_ = t; Invalidate(); }
  // DrawText flags for the caption.
  UINT TextFlags() const;
  // Paints the label; background false leaves what lies beneath.
  virtual void PaintLabel(HDC dc, const RECT& r);

 private:
  TextAlign alignment_ = TextAlign::kLeft;
  bool word_wrap_ = false, vcentre_ = false, transparent_ = false;
};

// A speed button: an owner-drawn BUTTON that keeps a down state. Buttons of
// one parent with the same group number (not 0) are exclusive; AllowAllUp
// lets the down one be raised again. BM_GETCHECK / BM_SETCHECK read and set
// the down state, BM_CLICK clicks as the mouse does.
class SpeedButton : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "BUTTON"; }
  DWORD Style() const override { return BS_OWNERDRAW; }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

  int GroupIndex() const { return group_; }
  void SetGroupIndex(int g) { group_ = g; }
  bool Down() const { return down_; }
  // Down in a group raises the others of the group.
  void SetDown(bool d);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool a);
  // Auto-repeat while the left button is held (the shuttle buttons).
  bool AutoRepeat() const { return auto_repeat_; }
  void SetAutoRepeat(bool r) { auto_repeat_ = r; }
  void SetAction(Action* a);
  Action* GetAction() const { return action_; }
  // Raises the click (the action's execute when linked, else OnClick).
  void Click();
  // What a mouse click does: the down state as the group rules say, then Click.
  void MouseClick();
  bool Pressed() const { return pressed_; }

 private:
  int group_ = 0;
  bool down_ = false, allow_all_up_ = false, auto_repeat_ = false, pressed_ = false;
  bool repeated_ = false;
  Action* action_ = nullptr;
};

// A check box drawn by the painter; display-only indicators derive from it.
// BM_GETCHECK answers the checked state.
class CheckBox : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "BUTTON"; }
  DWORD Style() const override { return BS_OWNERDRAW; }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  bool Checked() const { return checked_; }
  void SetChecked(bool c);
  // The painted box (width x height) left of the caption.
  virtual SIZE GetBoxSize() const { return {13, 13}; }
  bool Radio() const { return radio_; }
  void SetRadio(bool r) { radio_ = r; }
  std::function<void(CheckBox*)> OnChange;

 private:
  bool checked_ = false, radio_ = false;
};

// Push button with a modal result for dialogs.
class Button : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "BUTTON"; }
  DWORD Style() const override { return BS_PUSHBUTTON | WS_TABSTOP; }
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  int GetModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }
  void Click();

 private:
  int modal_result_ = 0;
};

// Track bar (msctls_trackbar32). OnChange follows every position change,
// by the user or by code.
class TrackBar : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return TRACKBAR_CLASSA; }
  DWORD Style() const override { return TBS_HORZ | TBS_NOTICKS | TBS_BOTH; }
  void HandleCreated() override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const;
  void SetRange(int min, int max);
  void SetMin(int v) { SetRange(v, max_); }
  void SetMax(int v) { SetRange(min_, v); }
  void SetPosition(int p);
  std::function<void(TrackBar*)> OnChange;

 private:
  int min_ = 0, max_ = 10, position_ = 0;
};

// Progress bar (msctls_progress32).
class ProgressBar : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return PROGRESS_CLASSA; }
  DWORD Style() const override { return PBS_SMOOTH; }
  void HandleCreated() override;
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  void SetPosition(int p);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

// Entries of a list: texts with an object each (the list does not own them).
struct ListItem {
  std::string text;
  void* object = nullptr;
};

// List box (LISTBOX); owner-drawn with a fixed item height when OnDrawItem is set.
class ListBox : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "LISTBOX"; }
  DWORD Style() const override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  void HandleCreated() override;

  int Count() const { return static_cast<int>(items_.size()); }
  const ListItem& Item(int i) const { return items_.at(i); }
  void Add(const std::string& text, void* object = nullptr);
  void AddItems(const std::vector<ListItem>& items);  // one repaint for many
  // New text of entry i (an owner-drawn list draws it at the next paint).
  void SetItemText(int i, const std::string& text);
  void Clear();
  int ItemIndex() const;
  void SetItemIndex(int i);
  void SetItemHeight(int h) { item_height_ = h; }
  void SetBackground(COLORREF c) { background_ = c; }
  std::vector<std::string> Lines() const;
  void SetPopupMenu(PopupMenu* m) { popup_ = m; }

  std::function<void(ListBox*, int index, HDC dc, const RECT& r, bool selected)> OnDrawItem;
  std::function<void(ListBox*, WORD key)> OnKeyUp;

 private:
  void Append(const ListItem& item);
  std::vector<ListItem> items_;
  int item_height_ = 16;
  COLORREF background_ = CLR_INVALID;
  HBRUSH brush_ = nullptr;
  PopupMenu* popup_ = nullptr;
};

// Drop-down list (COMBOBOX, CBS_DROPDOWNLIST) whose entries carry objects.
// Selecting by code raises OnAllowChange (which may refuse) and then OnChange,
// just as the user's selection does.
class ComboBox : public Control {
 public:
  using Control::Control;
  const char* WindowClass() const override { return "COMBOBOX"; }
  DWORD Style() const override { return CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP; }
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  void HandleCreated() override;
  int Count() const { return static_cast<int>(items_.size()); }
  const ListItem& Item(int i) const { return items_.at(i); }
  void Add(const std::string& text, void* object = nullptr);
  void Delete(int i);
  // New text of entry i; the selection stays.
  void SetItemText(int i, const std::string& text);
  void Clear();
  int ItemIndex() const { return index_; }
  // False when OnAllowChange refused.
  bool SetItemIndex(int i);
  std::function<void(ComboBox*, int new_index, bool& allow)> OnAllowChange;
  std::function<void(ComboBox*)> OnChange;

 private:
  std::vector<ListItem> items_;
  int index_ = -1;
};

// A picture: a bitmap drawn centred, or stretched over the whole control
// (STATIC, owner-drawn); black where the bitmap leaves room.
class Image : public Control {
 public:
  using Control::Control;
  ~Image() override;
  const char* WindowClass() const override { return "STATIC"; }
  DWORD Style() const override { return SS_OWNERDRAW | SS_NOTIFY; }
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
  // Takes ownership of the bitmap.
  void SetBitmap(HBITMAP bmp);
  HBITMAP Bitmap() const { return bitmap_; }
  SIZE BitmapSize() const;
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  // A stretched picture is drawn anew over its whole new size.
  void SetBounds(int left, int top, int width, int height) override;

 private:
  HBITMAP bitmap_ = nullptr;
  bool stretch_ = false;
};

// Pages over a tab control (SysTabControl32). Each page is a Panel child.
// AdjustClientRect gives the pages' area; tabs may be hidden.
class PageControl : public Container {
 public:
  explicit PageControl(Component* owner);
  const char* WindowClass() const override { return "TKivPageControl"; }
  DWORD Style() const override { return WS_CLIPCHILDREN; }
  Panel* AddPage(const std::string& caption, const std::string& name = {});
  int PageCount() const { return static_cast<int>(pages_.size()); }
  Panel* Page(int i) const { return pages_.at(i); }
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int i);
  bool TabsVisible() const { return tabs_visible_; }
  void SetTabsVisible(bool v);
  virtual RECT AdjustClientRect(RECT r) const;
  void HandleCreated() override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Layout();
  HWND tabs_ = nullptr;
  std::vector<Panel*> pages_;
  int active_ = -1;
  bool tabs_visible_ = true;
};

}  // namespace kiv::forms

#endif
