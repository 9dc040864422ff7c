// Controls and forms over Win32 windows. Every control is a real child window
// of a standard class (BUTTON, STATIC, LISTBOX, COMBOBOX, the common
// controls) or of a small class of our own (forms, panels), carries its
// component name as the window property "KivName" (a global atom, so another
// process can find it) and answers the standard messages of its kind.
// Notifications that Win32 sends to the parent are handed back to the child
// control (Reflect).
#ifndef KIV_PLATFORM_FORMS_CONTROL_H
#define KIV_PLATFORM_FORMS_CONTROL_H

#include "platform/forms/component.h"

#include <map>

namespace kiv::forms {

class Control;
class Form;
class Panel;
class Label;
class SpeedButton;
class CheckBox;
class TrackBar;
class ProgressBar;

// Font of a control; charset 1 is DEFAULT_CHARSET.
struct Font {
  std::string face = "Tahoma";
  int points = 8;
  bool bold = false;
  int charset = DEFAULT_CHARSET;
  COLORREF colour = CLR_INVALID;  // CLR_INVALID: the painter's text colour
  bool operator==(const Font&) const = default;
};

// How controls look. The skins layer installs its painter; the default one
// paints with system colours.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void FillBackground(Control& c, HDC dc, const RECT& r);
  virtual void DrawPanel(Panel& p, HDC dc, const RECT& r);
  virtual void DrawLabel(Label& l, HDC dc, const RECT& r, bool background);
  virtual void DrawSpeedButton(SpeedButton& b, HDC dc, const RECT& r, bool pressed);
  virtual void DrawCheck(CheckBox& c, HDC dc, const RECT& r);
  virtual COLORREF TextColour(const Control& c) const;
  // Frame of a form without the system frame (SetSkinned): its own caption
  // bar and border. Zero sizes give no frame.
  virtual int CaptionHeight(const Form& f) const { return 0; }
  virtual int BorderWidth(const Form& f) const { return 0; }
  virtual void DrawFrame(Form& f, HDC dc, const RECT& window);
  // The font handle for a control's font (owned by the painter).
  HFONT FontHandle(const Font& f);

 private:
  std::vector<std::pair<Font, HFONT>> fonts_;
};
Painter& CurrentPainter();
// Installs p (not owned; null restores the default) and repaints every form.
void SetPainter(Painter* p);

enum class Align { kNone, kTop, kBottom, kLeft, kRight, kClient };

class Control : public Component {
 public:
  Control(Component* owner);
  ~Control() override;

  HWND Handle() const { return hwnd_; }
  // Makes the window a child of parent's window (null parent: top level,
  // forms only). Properties set before carry over.
  void SetParent(Control* parent);
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }
  void SetName(const std::string& name) override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  RECT ClientRect() const;
  Align GetAlign() const { return align_; }
  void SetAlign(Align a);

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& text);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool e);
  Font& GetFont() { return font_; }
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& f);
  // Name of the theme object the painter uses for this control.
  const std::string& ThemeObject() const { return theme_object_; }
  void SetThemeObject(const std::string& t) { theme_object_ = t; }
  void Invalidate();
  Form* ParentForm() const;

  // Mouse events: button (0 left, 1 right, 2 middle), client coordinates.
  std::function<void(Control*, int button, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(Control*, int x, int y)> OnMouseMove;
  std::function<void(Control*)> OnClick, OnDblClick;

  // The control object of a window made by this layer, or null.
  static Control* FromHandle(HWND h);

  // Hands a notification Win32 sent to the parent back to the child that
  // caused it. True when the child handled it (result in *result).
  virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) { return false; }
  // The control's own window procedure; the default passes to the class's.
  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  // The Win32 class, style and extended style of the window to make.
  virtual const char* WindowClass() const = 0;
  virtual DWORD Style() const { return 0; }
  virtual DWORD ExStyle() const { return 0; }
  // Called once the window exists (set control-specific state on it).
  virtual void HandleCreated() {}
  void RecreateWindow();
  void RealignChildren();

 protected:
  LRESULT CallOriginal(UINT msg, WPARAM wp, LPARAM lp);
  void CreateWindowNow();
  HWND ParentHandle() const;

 private:
  static LRESULT CALLBACK SubclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  WNDPROC original_ = nullptr;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  int left_ = 0, top_ = 0, width_ = 75, height_ = 25;
  Align align_ = Align::kNone;
  std::string caption_, hint_, theme_object_;
  bool visible_ = true, enabled_ = true;
  Font font_;
  ATOM name_atom_ = 0;
};

// Container windows of our own class ("TKivContainer" or a form's class):
// they pass child notifications back to the child and paint through the painter.
class Container : public Control {
 public:
  using Control::Control;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  static void RegisterClassName(const char* name);
  std::function<void(Control*, HDC, const RECT&)> OnPaint;
  // Paints the container's own background and OnPaint into dc (client coordinates).
  void PaintBackground(HDC dc);

 protected:
  virtual void PaintContents(HDC dc, const RECT& r);
};

enum class BorderStyle { kNone, kSingle, kSizeable, kDialog };
enum class CloseAction { kNone, kHide, kFree, kMinimize };
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Form : public Container {
 public:
  // class_name: the Win32 class of the form's window ("TfKivMain").
  Form(Component* owner, const std::string& class_name);
  ~Form() override;

  // Makes the window (hidden), aligns the children and raises OnCreate.
  void Create();
  // Raises OnDestroy once. A derived form calls it first in its destructor,
  // so the handler still sees the whole form; ~Form calls it otherwise.
  void RaiseDestroy();

  void SetClientSize(int width, int height);
  BorderStyle GetBorderStyle() const { return border_; }
  void SetBorderStyle(BorderStyle b) { border_ = b; }
  bool BorderIcon(bool minimize) const { return minimize ? minimize_box_ : true; }
  void SetMinimizeBox(bool on) { minimize_box_ = on; }
  bool StayOnTop() const { return stay_on_top_; }
  void SetStayOnTop(bool on);
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool on) { key_preview_ = on; }
  // Own caption bar and border drawn by the painter instead of the system frame.
  bool Skinned() const { return skinned_; }
  void SetSkinned(bool on) { skinned_ = on; }
  bool Minimized() const;
  void Restore();

  void ShowForm();          // show and bring to the front
  void BringToFront();
  void SendToBack();
  void CenterOnScreen();
  // Runs a modal loop until ModalResult is set; returns it.
  int ShowModal();
  bool Modal() const { return modal_; }
  int GetModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }
  // Asks OnCloseQuery, then OnClose decides (hide by default; free; nothing).
  void Close();
  // Deletes the form from the message loop, after the current message.
  void Release();

  std::function<void(Form*)> OnCreate, OnDestroy, OnShow, OnActivate;
  std::function<void(Form*, bool& can_close)> OnCloseQuery;
  std::function<void(Form*, CloseAction& action)> OnClose;
  // New width and height may be altered; resize=false refuses the change.
  std::function<void(Form*, int& width, int& height, bool& resize)> OnCanResize;
  std::function<void(Form*, WORD& key, int shift)> OnKeyDown;
  // Handlers of further window messages (a message map): return the result.
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> Messages;

  const char* WindowClass() const override { return class_name_.c_str(); }
  DWORD Style() const override;
  DWORD ExStyle() const override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void SetVisible(bool v) override;
  void HandleCreated() override;

 private:
  LRESULT NcHitTest(LPARAM lp);
  std::string class_name_;
  BorderStyle border_ = BorderStyle::kSizeable;
  bool minimize_box_ = true, stay_on_top_ = false, key_preview_ = false, skinned_ = false;
  bool modal_ = false, created_ = false, closing_ = false, destroy_raised_ = false;
  int modal_result_ = 0;
};

}  // namespace kiv::forms

#endif
