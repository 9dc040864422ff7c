#include "app/components/ext_drag_drop.h"

namespace kiv::app {
namespace {

// The window property that leads the hook procedure to its component.
const char kHookProperty[] = "KivExtDragDrop";

}  // namespace

TExtDragDrop::TExtDragDrop(forms::Component* owner) : forms::Component(owner) {}

TExtDragDrop::~TExtDragDrop() { Unhook(); }

void TExtDragDrop::SetEnabled(bool on) {
  if (!target_) return;
  enabled_ = on;
  if (hooked_) DragAcceptFiles(hooked_, on ? TRUE : FALSE);
}

void TExtDragDrop::SetTargetControl(forms::Control* control) {
  if (control == target_) return;
  Unhook();
  target_ = control;
  if (!control) {
    enabled_ = false;
    return;
  }
  Init();
  SetEnabled(hooked_ != nullptr);
}

void TExtDragDrop::Init() {
  HWND h = target_ ? target_->Handle() : nullptr;
  if (!h) {
    enabled_ = false;
    return;
  }
  hooked_ = h;
  SetPropA(h, kHookProperty, reinterpret_cast<HANDLE>(this));
  previous_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC));
  SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TExtDragDrop::HookProc));
}

void TExtDragDrop::Unhook() {
  if (!hooked_) return;
  if (IsWindow(hooked_)) {
    DragAcceptFiles(hooked_, FALSE);
    // Only when no later hook sits on top of ours may the old procedure go back.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hooked_, GWLP_WNDPROC)) == &TExtDragDrop::HookProc)
      SetWindowLongPtrA(hooked_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    RemovePropA(hooked_, kHookProperty);
  }
  hooked_ = nullptr;
  previous_ = nullptr;
}

LRESULT CALLBACK TExtDragDrop::HookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<TExtDragDrop*>(GetPropA(h, kHookProperty));
  if (!self) return DefWindowProcA(h, msg, wp, lp);
  return self->WndProc(msg, wp, lp);
}

LRESULT TExtDragDrop::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DROPFILES) {
    forms::Guarded([&] { DropFiles(reinterpret_cast<HDROP>(wp)); });
    return 0;
  }
  HWND h = hooked_;
  WNDPROC previous = previous_;
  if (msg == WM_NCDESTROY) Unhook();  // the window goes: its hook goes with it
  return CallWindowProcA(previous, h, msg, wp, lp);
}

void TExtDragDrop::DropFiles(HDROP drop) {
  if (OnBeginDrop) OnBeginDrop(this);
  files_.clear();
  UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  POINT pt = {};
  DragQueryPoint(drop, &pt);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = {};
    if (!DragQueryFileA(drop, i, path, MAX_PATH)) continue;
    if (accept_folders_) {
      files_.push_back(path);
      continue;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      files_.push_back(path);
    else if (OnFolderNotAccepted)
      OnFolderNotAccepted(this, path);
  }
  DragFinish(drop);
  if (OnDropped) OnDropped(this, files_, GetFilesCount(), pt.x, pt.y);
}

}  // namespace kiv::app
