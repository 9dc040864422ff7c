/*
 * Ties a window to a C++ object and routes its messages through that object's table of handlers.
 * Create passes the object to CreateWindowExA, WindowProc stores it in the window's user data at
 * WM_NCCREATE, and later messages go to Dispatch until WM_NCDESTROY cuts the link.
 */
#include "platform/appframe/frame_window.h"

#include "platform/appframe/app_object.h"

FrameWindow::~FrameWindow() {
  if (hwnd_) {
    // Cutting the link first sends the messages of DestroyWindow to DefWindowProcA. Otherwise they
    // would reach an object under destruction, and PostNcDestroy could delete it again.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool FrameWindow::Create(const char* class_name, UINT class_style, HBRUSH background,
                         const char* title, DWORD style, DWORD ex_style, HWND parent,
                         UINT_PTR child_id) {
  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc;
  // A class is registered once per name, so later windows of that name get the first one's style
  // and background.
  if (!GetClassInfoExA(inst, class_name, &wc)) {
    ZeroMemory(&wc, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = class_style;
    wc.lpfnWndProc = &FrameWindow::WindowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = class_name;
    if (!RegisterClassExA(&wc)) return false;
  }
  HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(child_id) : nullptr;
  HWND h = CreateWindowExA(ex_style, class_name, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, menu, inst, this);
  // Do not touch members on failure: a self-deleting window that refused
  // WM_CREATE is already gone.
  return h != nullptr;
}

LRESULT FrameWindow::DefaultProc(UINT message, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd_, message, wp, lp);
}

void FrameWindow::PostNcDestroy() {
  if (delete_on_destroy_) delete this;
}

LRESULT FrameWindow::Dispatch(UINT message, WPARAM wp, LPARAM lp) {
  // A handler may send messages that re-enter Dispatch, so the outer message is put back
  // afterwards.
  const UINT saved = current_;
  current_ = message;
  LRESULT result = 0;
  bool handled = false;
  if (const MessageMap* map = GetMessageMap()) {
    for (size_t i = 0; i < map->count && !handled; ++i) {
      const MessageRow& row = map->rows[i];
      if (row.message != message) continue;
      // Command 0 matches every WM_COMMAND; another value must equal the whole wParam, including
      // the notification code in its high word.
      if (message == WM_COMMAND && row.command != 0 && row.command != wp) continue;
      result = (this->*row.handler)(wp, lp);
      handled = true;
    }
  }
  if (!handled) result = DefaultProc(message, wp, lp);
  current_ = saved;
  return result;
}

LRESULT CALLBACK FrameWindow::WindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  FrameWindow* self = reinterpret_cast<FrameWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    self = static_cast<FrameWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  if (!self) return DefWindowProcA(hwnd, message, wp, lp);
  const LRESULT result = self->Dispatch(message, wp, lp);
  if (message == WM_CREATE && result == -1) {
    // Creation fails: the window is destroyed by the system after this.
    self->hwnd_ = nullptr;
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    AppObject* app = AppObject::Current();
    if (app && app->MainWindow() == self) {
      app->SetMainWindow(nullptr);
      PostQuitMessage(0);
    }
    // This may delete the object, so nothing after it may touch self; result is a local.
    self->PostNcDestroy();
  }
  return result;
}
