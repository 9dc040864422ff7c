#include "platform/forms/control.h"

#include <algorithm>

namespace kiv::forms {
namespace {

const char kPropControl[] = "KivControl";
const char kPropName[] = "KivName";

Painter& DefaultPainter() {
  static Painter p;
  return p;
}
Painter* g_painter = nullptr;

int MouseButton(UINT msg) {
  switch (msg) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 1;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return 2;
    default: return 0;
  }
}

}  // namespace

Painter& CurrentPainter() { return g_painter ? *g_painter : DefaultPainter(); }

void SetPainter(Painter* p) {
  g_painter = p;
  for (Form* f : Application::Instance().Forms()) {
    if (!f->Handle()) continue;
    // Another painter's frame may be thicker or thinner; a form keeps its
    // client area, so that nothing of its content is cut off.
    RECT client = {};
    GetClientRect(f->Handle(), &client);
    SetWindowPos(f->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (client.right > 0 && client.bottom > 0 && !IsZoomed(f->Handle()))
      f->SetClientSize(client.right, client.bottom);
    RedrawWindow(f->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

// ---- Control

Control::Control(Component* owner) : Component(owner) {}

Control::~Control() {
  for (Control* c : std::vector<Control*>(children_)) c->parent_ = nullptr;
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (hwnd_) DestroyWindow(hwnd_);
  if (name_atom_) GlobalDeleteAtom(name_atom_);
}

Control* Control::FromHandle(HWND h) {
  return h ? static_cast<Control*>(GetPropA(h, kPropControl)) : nullptr;
}

void Control::SetName(const std::string& name) {
  Component::SetName(name);
  if (name_atom_) GlobalDeleteAtom(name_atom_);
  name_atom_ = name.empty() ? 0 : GlobalAddAtomA(name.c_str());
  if (hwnd_) SetPropA(hwnd_, kPropName, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(name_atom_)));
}

HWND Control::ParentHandle() const { return parent_ ? parent_->hwnd_ : nullptr; }

void Control::SetParent(Control* parent) {
  if (parent_ == parent && hwnd_) return;
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (hwnd_ && parent_ && parent_->hwnd_) {
    ::SetParent(hwnd_, parent_->hwnd_);
  } else if (!hwnd_ && (!parent_ || parent_->hwnd_)) {
    CreateWindowNow();
  }
}

void Control::CreateWindowNow() {
  HWND parent = ParentHandle();
  DWORD style = Style() | (parent ? WS_CHILD | WS_CLIPSIBLINGS : 0);
  if (visible_ && parent) style |= WS_VISIBLE;
  if (!enabled_) style |= WS_DISABLED;
  HMENU id = nullptr;
  if (parent) {
    static int next_id = 1000;
    id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_id++));
  } else if (auto* owner_form = dynamic_cast<Form*>(Owner())) {
    parent = owner_form->Handle();  // the owner window of a top-level form
  }
  hwnd_ = CreateWindowExA(ExStyle(), WindowClass(), caption_.c_str(), style, left_, top_, width_,
                          height_, parent, id, Application::Instance().Instance_(), nullptr);
  if (!hwnd_) throw Error("Cannot create the window of " + Name());
  SetPropA(hwnd_, kPropControl, this);
  if (name_atom_)
    SetPropA(hwnd_, kPropName, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(name_atom_)));
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentPainter().FontHandle(font_)), 0);
  HandleCreated();
  for (Control* c : children_)
    if (!c->hwnd_) c->CreateWindowNow();
  RealignChildren();
}

void Control::RecreateWindow() {
  if (!hwnd_) return;
  for (Control* c : children_) ::SetParent(c->hwnd_, nullptr);
  HWND old = hwnd_;
  hwnd_ = nullptr;
  RemovePropA(old, kPropControl);
  DestroyWindow(old);
  CreateWindowNow();
  for (Control* c : children_)
    if (c->hwnd_) ::SetParent(c->hwnd_, hwnd_);
}

LRESULT CALLBACK Control::SubclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Control* c = FromHandle(h);
  if (!c) return DefWindowProcA(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    WNDPROC orig = c->original_;
    RemovePropA(h, kPropControl);
    RemovePropA(h, kPropName);
    c->hwnd_ = nullptr;
    return CallWindowProcA(orig, h, msg, wp, lp);
  }
  LRESULT r = 0;
  bool done = false;
  try {
    r = c->WndProc(msg, wp, lp);
    done = true;
  } catch (const std::exception& e) {
    Application::Instance().HandleException(e.what());
  } catch (...) {
    Application::Instance().HandleException("Unknown exception");
  }
  return done ? r : 0;
}

LRESULT Control::CallOriginal(UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcA(original_ ? original_ : DefWindowProcA, hwnd_, msg, wp, lp);
}

LRESULT Control::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(this, MouseButton(msg), (short)LOWORD(lp), (short)HIWORD(lp));
      break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      if (OnMouseUp) OnMouseUp(this, MouseButton(msg), (short)LOWORD(lp), (short)HIWORD(lp));
      break;
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(this, (short)LOWORD(lp), (short)HIWORD(lp));
      break;
    case WM_LBUTTONDBLCLK:
      if (OnDblClick) OnDblClick(this);
      break;
    default:
      break;
  }
  return CallOriginal(msg, wp, lp);
}

void Control::SetBounds(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  left_ = left, top_ = top, width_ = width, height_ = height;
  if (hwnd_) {
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (resized) RealignChildren();
  }
  if (resized && parent_ && align_ != Align::kNone) parent_->RealignChildren();
}

RECT Control::ClientRect() const {
  RECT r = {0, 0, width_, height_};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return r;
}

void Control::SetAlign(Align a) {
  align_ = a;
  if (parent_) parent_->RealignChildren();
}

void Control::RealignChildren() {
  if (!hwnd_) return;
  RECT r = ClientRect();
  for (Control* c : children_) {
    if (!c->visible_ && c->align_ != Align::kClient) continue;
    int l = r.left, t = r.top, w = r.right - r.left, h = r.bottom - r.top;
    switch (c->align_) {
      case Align::kNone: continue;
      case Align::kTop: h = c->height_; r.top += h; break;
      case Align::kBottom: h = c->height_; t = r.bottom - h; r.bottom -= h; break;
      case Align::kLeft: w = c->width_; r.left += w; break;
      case Align::kRight: w = c->width_; l = r.right - w; r.right -= w; break;
      case Align::kClient: break;
    }
    c->SetBounds(l, t, w, h);
  }
}

void Control::SetCaption(const std::string& text) {
  caption_ = text;
  if (hwnd_) {
    SetWindowTextA(hwnd_, text.c_str());
    Invalidate();
  }
}

void Control::SetVisible(bool v) {
  visible_ = v;
  if (hwnd_) ShowWindow(hwnd_, v ? SW_SHOWNA : SW_HIDE);
  if (parent_ && align_ != Align::kNone) parent_->RealignChildren();
}

void Control::SetEnabled(bool e) {
  enabled_ = e;
  if (hwnd_) {
    EnableWindow(hwnd_, e);
    Invalidate();
  }
}

void Control::SetFont(const Font& f) {
  font_ = f;
  if (hwnd_) {
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentPainter().FontHandle(font_)), 0);
    Invalidate();
  }
}

void Control::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

Form* Control::ParentForm() const {
  const Control* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<Form*>(const_cast<Control*>(c));
}

// ---- Container

void Container::RegisterClassName(const char* name) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(Application::Instance().Instance_(), name, &wc)) return;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;  // subclassed per window
  wc.hInstance = Application::Instance().Instance_();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

void Container::PaintBackground(HDC dc) {
  RECT r = ClientRect();
  PaintContents(dc, r);
  if (OnPaint) OnPaint(this, dc, r);
}

void Container::PaintContents(HDC dc, const RECT& r) { CurrentPainter().FillBackground(*this, dc, r); }

LRESULT Container::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  HWND child = nullptr;
  switch (msg) {
    case WM_COMMAND: case WM_HSCROLL: case WM_VSCROLL:
    case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLORLISTBOX:
      child = reinterpret_cast<HWND>(lp);
      break;
    case WM_DRAWITEM: child = reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem; break;
    case WM_NOTIFY: child = reinterpret_cast<NMHDR*>(lp)->hwndFrom; break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      RECT r = ClientRect();
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bmp = CreateCompatibleBitmap(dc, r.right, r.bottom);
      HGDIOBJ old = SelectObject(mem, bmp);
      PaintContents(mem, r);
      if (OnPaint) OnPaint(this, mem, r);
      BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_SIZE:
      RealignChildren();
      break;
    default:
      break;
  }
  if (child) {
    Control* c = FromHandle(child);
    LRESULT result = 0;
    if (c && c->Reflect(msg, wp, lp, &result)) return result;
  }
  return Control::WndProc(msg, wp, lp);
}

}  // namespace kiv::forms
