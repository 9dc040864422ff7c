#include "platform/forms/component.h"

#include <algorithm>

#include "platform/forms/control.h"

namespace kiv::forms {

Component::Component(Component* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

Component::~Component() {
  // Owned components go first, newest first.
  while (!components_.empty()) {
    Component* c = components_.back();
    delete c;  // its destructor removes it from the list
  }
  if (owner_) {
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

Component* Component::FindComponent(const std::string& name) const {
  for (Component* c : components_)
    if (c->name_ == name) return c;
  return nullptr;
}

void Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Application::Instance().HandleException(e.what());
  } catch (...) {
    Application::Instance().HandleException("Unknown exception");
  }
}

namespace {

LRESULT CALLBACK UtilityProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgRunPosted) {
    Application::Instance().RunPosted();
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

Application& Application::Instance() {
  static Application app;
  return app;
}

void Application::Initialize(HINSTANCE instance) {
  instance_ = instance;
  if (utility_) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = UtilityProc;
  wc.hInstance = instance;
  wc.lpszClassName = "TKivUtilityWindow";
  RegisterClassA(&wc);
  utility_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             instance, nullptr);
}

bool Application::PreTranslate(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  auto* form = dynamic_cast<Form*>(Control::FromHandle(top));
  if (!form || !form->KeyPreview() || !form->OnKeyDown || top == msg.hwnd) return false;
  WORD key = static_cast<WORD>(msg.wParam);
  int shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_MENU) < 0 ? 2 : 0) |
              (GetKeyState(VK_CONTROL) < 0 ? 4 : 0);
  Guarded([&] { form->OnKeyDown(form, key, shift); });
  return key == 0;
}

void Application::Run() {
  MSG msg;
  while (!terminated_ && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  terminated_ = true;
}

namespace {

// True while a menu's modal loop runs on this thread (its handlers got here).
bool InMenuLoop() {
  GUITHREADINFO info = {sizeof info};
  return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE));
}

// The next waiting message; with spare_input, keyboard and mouse messages
// are left in the queue for the loop that reads them (an open menu's).
bool NextMessage(MSG& msg, bool spare_input) {
  if (!spare_input) return PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  static const UINT kBetweenInput[][2] = {{0, WM_NCMOUSEMOVE - 1},
                                          {WM_NCXBUTTONDBLCLK + 1, WM_KEYFIRST - 1},
                                          {WM_KEYLAST + 1, WM_MOUSEFIRST - 1},
                                          {WM_MOUSELAST + 1, 0xFFFFFFFF}};
  for (const auto& range : kBetweenInput)
    if (PeekMessageA(&msg, nullptr, range[0], range[1], PM_REMOVE)) return true;
  return false;
}

}  // namespace

void Application::ProcessMessages() {
  MSG msg;
  const bool spare_input = InMenuLoop();
  while (NextMessage(msg, spare_input)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void Application::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

void Application::HandleException(const std::string& text) {
  HWND owner = main_form_ ? main_form_->Handle() : nullptr;
  MessageBoxA(owner && IsWindowVisible(owner) ? owner : nullptr, text.c_str(), title_.c_str(),
              MB_OK | MB_ICONSTOP);
}

void Application::BeginWait() {
  if (wait_count_++ == 0) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void Application::EndWait() {
  if (wait_count_ > 0 && --wait_count_ == 0) SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void Application::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(posted_lock_);
    posted_.push_back(std::move(fn));
  }
  if (utility_) PostMessageA(utility_, kMsgRunPosted, 0, 0);
}

void Application::RunPosted() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> g(posted_lock_);
      if (posted_.empty()) return;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    Guarded(fn);
  }
}

void Application::AddForm(Form* f) { forms_.push_back(f); }

void Application::RemoveForm(Form* f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  if (main_form_ == f) main_form_ = nullptr;
}

}  // namespace kiv::forms
