/*
 * Takes top-level windows through creation, showing, closing and deletion, and handles their
 * messages. Showing a form creates it first if needed. WM_CLOSE leads to Close, which for a modal
 * form only sets the result that ends ShowModal's loop, and otherwise asks OnCloseQuery and
 * OnClose what to do. For skinned forms WndProc answers the non-client messages itself, and client
 * area and hit testing use the same painter sizes, so they agree.
 */
#include "platform/forms/control.h"

#include <windowsx.h>

namespace kiv::forms {

namespace {
constexpr UINT kMsgRelease = WM_APP + 0x3F1;
}

Form::Form(Component* owner, const std::string& class_name)
    : Container(owner), class_name_(class_name) {
  RegisterClassName(class_name_.c_str());
  // Qualified, because Form::SetVisible would call Create here, before the caller could set a
  // style or handler.
  Control::SetVisible(false);
  Application::Instance().AddForm(this);
}

Form::~Form() {
  RaiseDestroy();
  Application::Instance().RemoveForm(this);
}

void Form::RaiseDestroy() {
  if (destroy_raised_) return;
  // Set before the handler runs, so neither a nested call nor the destructor after an earlier call
  // raises OnDestroy again.
  destroy_raised_ = true;
  if (OnDestroy) Guarded([&] { OnDestroy(this); });
}

void Form::HandleCreated() {
  // The skinned frame is computed by this window procedure, which the window
  // got only after it was made.
  if (skinned_)
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Form::Create() {
  if (created_) return;
  // Set first, because an OnCreate handler that shows the form comes back here through SetVisible.
  created_ = true;
  if (!Handle()) CreateWindowNow();
  RealignChildren();
  if (OnCreate) OnCreate(this);
}

DWORD Form::Style() const {
  DWORD s = WS_CLIPCHILDREN;
  if (skinned_ || border_ == BorderStyle::kNone) {
    s |= WS_POPUP | WS_SYSMENU;
    if (minimize_box_) s |= WS_MINIMIZEBOX;
    return s;
  }
  s |= WS_CAPTION | WS_SYSMENU;
  if (border_ == BorderStyle::kSizeable) s |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  if (minimize_box_ && border_ != BorderStyle::kDialog) s |= WS_MINIMIZEBOX;
  return s;
}

DWORD Form::ExStyle() const {
  DWORD s = stay_on_top_ ? WS_EX_TOPMOST : 0;
  if (border_ == BorderStyle::kDialog && !skinned_) s |= WS_EX_DLGMODALFRAME;
  return s;
}

void Form::SetClientSize(int width, int height) {
  if (!Handle()) CreateWindowNow();
  RECT w, c;
  GetWindowRect(Handle(), &w);
  GetClientRect(Handle(), &c);
  // The frame is window minus client: a 316 by 339 window with a 300 by 300 client gives 16 and
  // 39, so asking for 400 by 200 sets 416 by 239.
  int extra_w = (w.right - w.left) - c.right;
  int extra_h = (w.bottom - w.top) - c.bottom;
  SetBounds(Left(), Top(), width + extra_w, height + extra_h);
}

void Form::SetStayOnTop(bool on) {
  stay_on_top_ = on;
  if (Handle())
    SetWindowPos(Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Form::Minimized() const { return Handle() && IsIconic(Handle()); }

void Form::Restore() {
  if (Handle()) ShowWindow(Handle(), SW_RESTORE);
}

void Form::SetVisible(bool v) {
  if (!created_) Create();
  bool was = Visible();
  Control::SetVisible(v);
  if (Handle()) ShowWindow(Handle(), v ? SW_SHOW : SW_HIDE);
  if (v && !was && OnShow) OnShow(this);
}

void Form::ShowForm() {
  SetVisible(true);
  BringToFront();
}

void Form::BringToFront() {
  if (Handle()) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Form::SendToBack() {
  if (Handle())
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::CenterOnScreen() {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int l = (sw - Width()) / 2, t = (sh - Height()) / 2;
  SetBounds(l < 0 ? 0 : l, t < 0 ? 0 : t, Width(), Height());
}

int Form::ShowModal() {
  if (!created_) Create();
  Application& app = Application::Instance();
  std::vector<HWND> disabled;
  for (Form* f : app.Forms()) {
    // Only forms disabled here are remembered, so a nested modal form leaves alone those its outer
    // one disabled.
    if (f != this && f->Handle() && IsWindowEnabled(f->Handle()) && IsWindowVisible(f->Handle())) {
      EnableWindow(f->Handle(), FALSE);
      disabled.push_back(f->Handle());
    }
  }
  modal_ = true;
  modal_result_ = mrNone;
  app.EnterModal();
  ShowForm();
  MSG msg;
  while (modal_result_ == mrNone && !app.Terminated()) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // GetMessageA has taken WM_QUIT off the queue; posting it again lets the outer loop end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (app.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // A refusal in OnCloseQuery resets the result, and the loop goes on.
    if (modal_result_ != mrNone) {
      bool can_close = true;
      if (OnCloseQuery) OnCloseQuery(this, can_close);
      if (!can_close) modal_result_ = mrNone;
    }
  }
  app.LeaveModal();
  // Enabled again before Hide, since hiding the active window while the others are disabled can
  // make Windows activate another program. A window may have been destroyed during the loop, hence
  // IsWindow.
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  modal_ = false;
  CloseAction action = CloseAction::kHide;
  if (OnClose) OnClose(this, action);
  Hide();
  // The result is still mrNone when the application terminated or quit during the loop; the caller
  // then gets mrCancel.
  return modal_result_ == mrNone ? mrCancel : modal_result_;
}

void Form::Close() {
  if (closing_) return;
  if (modal_) {
    modal_result_ = mrCancel;
    return;
  }
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  if (!can_close) return;
  Application& app = Application::Instance();
  CloseAction action = app.MainForm() == this ? CloseAction::kFree : CloseAction::kHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case CloseAction::kNone: return;
    case CloseAction::kHide: Hide(); return;
    case CloseAction::kMinimize: ShowWindow(Handle(), SW_MINIMIZE); return;
    case CloseAction::kFree:
      closing_ = true;
      if (app.MainForm() == this) app.Terminate();
      else Release();
      return;
  }
}

void Form::Release() {
  Hide();
  // Deletion goes through Post because WM_CLOSE can lead here from this form's own WndProc, whose
  // frames still use the object.
  Application::Instance().Post([this] { delete this; });
}

LRESULT Form::NcHitTest(LPARAM lp) {
  RECT w;
  GetWindowRect(Handle(), &w);
  // The signed macros matter on monitors left of or above the primary one, where screen
  // coordinates are negative.
  POINT p = {GET_X_LPARAM(lp) - w.left, GET_Y_LPARAM(lp) - w.top};
  Painter& painter = CurrentPainter();
  int b = painter.BorderWidth(*this), ch = painter.CaptionHeight(*this);
  int width = w.right - w.left;
  // With border 4, caption 24 and width 300, rows 4 to 27 are caption: x from 274 on is close, and
  // 252 to 273 is minimize if the form has that box.
  if (p.y >= b && p.y < b + ch) {
    int button = ch - 4;
    if (p.x >= width - b - 2 - button) return HTCLOSE;
    if (minimize_box_ && p.x >= width - b - 4 - 2 * button) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (p.y < b + ch || p.x < b || p.x >= width - b || p.y >= (w.bottom - w.top) - b) return HTBORDER;
  return HTCLIENT;
}

LRESULT Form::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  auto handler = Messages.find(msg);
  // A handler found in Messages replaces the handling below altogether, Container's included.
  if (handler != Messages.end()) return handler->second(wp, lp);
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_NCCALCSIZE:
      if (skinned_) {
        // The rectangle arrives as the window's and leaves as the client area. The cast holds for
        // both values of wp, since NCCALCSIZE_PARAMS begins with that rectangle.
        RECT* r = reinterpret_cast<RECT*>(lp);
        int b = CurrentPainter().BorderWidth(*this);
        r->left += b, r->right -= b, r->bottom -= b;
        r->top += b + CurrentPainter().CaptionHeight(*this);
        return 0;
      }
      break;
    case WM_NCACTIVATE:
      if (skinned_) {
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        // TRUE lets the activation change go ahead without the default procedure, which would draw
        // the standard caption over the skin.
        return TRUE;
      }
      break;
    case WM_NCPAINT:
      if (skinned_) {
        HDC dc = GetWindowDC(Handle());
        RECT w;
        GetWindowRect(Handle(), &w);
        OffsetRect(&w, -w.left, -w.top);
        CurrentPainter().DrawFrame(*this, dc, w);
        ReleaseDC(Handle(), dc);
        return 0;
      }
      break;
    case WM_NCHITTEST:
      if (skinned_) return NcHitTest(lp);
      break;
    case WM_NCLBUTTONDOWN:
      if (skinned_ && (wp == HTCLOSE || wp == HTMINBUTTON)) {
        PostMessageA(Handle(), WM_SYSCOMMAND, wp == HTCLOSE ? SC_CLOSE : SC_MINIMIZE, 0);
        return 0;
      }
      break;
    case WM_GETMINMAXINFO:
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* wpos = reinterpret_cast<WINDOWPOS*>(lp);
      RECT now;
      GetWindowRect(Handle(), &now);
      if (OnCanResize && !(wpos->flags & SWP_NOSIZE) &&
          (wpos->cx != now.right - now.left || wpos->cy != now.bottom - now.top)) {
        // The handler may adjust w and h; a refusal blocks only the size, so a move in the same
        // message still happens.
        int w = wpos->cx, h = wpos->cy;
        bool resize = true;
        OnCanResize(this, w, h, resize);
        if (!resize) wpos->flags |= SWP_NOSIZE;
        else wpos->cx = w, wpos->cy = h;
      }
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      RECT r;
      GetWindowRect(Handle(), &r);
      // Keep the recorded bounds as the window stands (the user moved or sized it).
      if (r.left != Left() || r.top != Top() || r.right - r.left != Width() ||
          r.bottom - r.top != Height()) {
        // A minimized window reports an off-screen position, which must not replace the recorded
        // bounds.
        if (!IsIconic(Handle()))
          Control::SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && OnActivate) OnActivate(this);
      break;
    case WM_ACTIVATEAPP:
      if (wp && Application::Instance().MainForm() == this && Application::Instance().OnActivate)
        Application::Instance().OnActivate();
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_RESTORE && Application::Instance().MainForm() == this &&
          Application::Instance().OnRestore) {
        // Default handling comes first, so OnRestore runs after the window is restored. The mask
        // above drops the low four bits, which Windows uses internally.
        LRESULT r = Container::WndProc(msg, wp, lp);
        Application::Instance().OnRestore();
        return r;
      }
      break;
    case WM_KEYDOWN:
      if (OnKeyDown) {
        WORD key = static_cast<WORD>(wp);
        OnKeyDown(this, key, 0);
        // A handler that sets key to 0 swallows the keystroke.
        if (!key) return 0;
      }
      break;
    default:
      break;
  }
  return Container::WndProc(msg, wp, lp);
}

}  // namespace kiv::forms
