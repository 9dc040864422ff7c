/*
 * Connects timers, menus, system dialogs and worker threads to the GUI thread's message handling.
 * Timers and menus turn a number from Windows back into an object, through a map of timer ids and
 * a list of menu items, and run its handler inside Guarded. A worker thread posts calls to the GUI
 * thread and blocks until they are served, which WaitFor keeps doing while it waits.
 */
#include "platform/forms/actions.h"

#include <commdlg.h>

#include <map>

namespace kiv::forms {

// The result tells whether a handler exists, not whether it ran: a disabled action returns true.
bool Action::Execute() {
  if (!OnExecute) return false;
  if (enabled_) OnExecute(this);
  return true;
}

// ---- Timer

namespace {
// Created on first use, so a timer built during static initialisation finds the map ready.
std::map<UINT_PTR, Timer*>& Timers() {
  static std::map<UINT_PTR, Timer*> timers;
  return timers;
}
UINT_PTR g_next_timer = 100;

VOID CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // A tick already in the queue can arrive after its timer is gone; its id is then not in the map
  // and the tick is ignored.
  auto it = Timers().find(id);
  if (it != Timers().end()) it->second->Fire();
}
}  // namespace

Timer::Timer(Component* owner, unsigned interval_ms)
    : Component(owner), interval_(interval_ms), id_(g_next_timer++) {
  Timers()[id_] = this;
}

Timer::~Timer() {
  // Switched off first, so Apply only kills the system timer and does not set it again.
  enabled_ = false;
  Apply();
  Timers().erase(id_);
}

void Timer::SetInterval(unsigned ms) {
  interval_ = ms;
  Apply();
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  Apply();
}

// Each change restarts the wait in full: setting 250 ms when 200 ms of a 1000 ms wait have passed
// gives a tick 250 ms from now. An interval of 0 leaves the timer off.
void Timer::Apply() {
  HWND w = Application::Instance().UtilityWindow();
  if (!w) return;
  KillTimer(w, id_);
  if (enabled_ && interval_ > 0) SetTimer(w, id_, interval_, TimerProc);
}

void Timer::Fire() {
  if (enabled_ && OnTimer) Guarded([&] { OnTimer(this); });
}

Action* MakeAction(Component* owner, const std::string& name, const std::string& caption,
                   const std::string& category, std::function<void(Action*)> on_execute) {
  auto* a = new Action(owner);
  a->SetName(name);
  a->SetCaption(caption);
  a->SetCategory(category);
  a->OnExecute = std::move(on_execute);
  return a;
}

// ---- PopupMenu

namespace {

// Only items that can be chosen enter by_id, and an item's command is its position plus one:
// "Copy", "-", "Paste" give 1 and 2. The list points into items, which must not change until the
// choice is resolved.
HMENU BuildMenu(std::vector<MenuItem>& items, std::vector<MenuItem*>& by_id) {
  HMENU m = CreatePopupMenu();
  for (MenuItem& item : items) {
    if (item.caption == "-") {
      AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    } else if (!item.sub.empty()) {
      AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildMenu(item.sub, by_id)), item.caption.c_str());
    } else {
      by_id.push_back(&item);
      UINT flags = MF_STRING;
      if (item.action && item.action->Checked()) flags |= MF_CHECKED;
      if (item.action && !item.action->Enabled()) flags |= MF_GRAYED;
      AppendMenuA(m, flags, by_id.size(), item.caption.c_str());
    }
  }
  return m;
}

void Run(MenuItem& i) {
  Guarded([&] {
    // An action takes precedence over the item's own handler.
    if (i.action) i.action->Execute();
    else if (i.handler) i.handler();
  });
}

// Searches depth first and runs the first match. An item with a sub-menu is not run itself, only
// searched.
bool ChooseIn(std::vector<MenuItem>& items, const std::string& caption) {
  for (MenuItem& i : items) {
    if (i.caption == caption && i.sub.empty()) {
      Run(i);
      return true;
    }
    if (ChooseIn(i.sub, caption)) return true;
  }
  return false;
}

}  // namespace

void PopupMenu::Popup(HWND owner, int x, int y) {
  std::vector<MenuItem*> by_id;
  HMENU m = BuildMenu(Items, by_id);
  UINT cmd = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
  DestroyMenu(m);
  // 0 means the menu was closed without a choice. The menu and its sub-menus are already destroyed
  // when the handler runs.
  if (cmd > 0 && cmd <= by_id.size()) Run(*by_id[cmd - 1]);
}

bool PopupMenu::Choose(const std::string& caption) { return ChooseIn(Items, caption); }

// ---- SaveDialog, clipboard

bool SaveDialog::Execute(HWND owner) {
  char path[MAX_PATH] = {};
  // The last byte stays 0, so a longer name is cut but still terminated.
  file_name.copy(path, MAX_PATH - 1);
  // The filter is "Text|*.txt" in the form's notation: '|' becomes '\0'.
  std::string f = filter + "||";
  // "Text|*.txt" with the added bars becomes two strings and an empty one, which is how the dialog
  // finds the end of the list.
  for (char& c : f)
    if (c == '|') c = '\0';
  // The dialog wants the extension without its dot: ".txt" becomes "txt".
  std::string ext = default_ext.size() && default_ext[0] == '.' ? default_ext.substr(1) : default_ext;
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = f.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileNameA(&ofn)) return false;
  file_name = path;
  return true;
}

bool OpenDialog::Execute(HWND owner) {
  // Several chosen names share this one buffer, so it is far larger than one path. The zero fill
  // also means no name is suggested at first.
  std::vector<char> buffer(32 * 1024);
  std::string f = filter + "||";
  for (char& c : f)
    if (c == '|') c = '\0';
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = f.c_str();
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
              (multi_select ? OFN_ALLOWMULTISELECT : 0);
  // Cleared before the dialog opens, so cancelling leaves no files from an earlier call.
  files.clear();
  if (!GetOpenFileNameA(&ofn)) return false;
  // One file: its full path. Several: the folder, then each name, each ended by a 0.
  const char* p = buffer.data();
  std::string first = p;
  p += first.size() + 1;
  if (!*p) {
    files.push_back(first);
    return true;
  }
  // A root such as "C:\" already ends in a backslash; "C:\data" gets one.
  if (!first.empty() && first.back() != '\\') first += '\\';
  for (; *p; p += strlen(p) + 1) files.push_back(first + p);
  return true;
}

bool SetClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (mem) {
    memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    ok = SetClipboardData(CF_TEXT, mem) != nullptr;
    // After a successful call the clipboard owns the memory; only a refused block is still ours to
    // free.
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

// ---- Thread

Thread::~Thread() {
  // Only raises a flag: the wait lasts until Execute returns by itself.
  Terminate();
  if (thread_.joinable()) WaitFor();
  if (done_) CloseHandle(done_);
}

void Thread::Start() {
  // A manual-reset event stays set, so the end is noticed even if the thread finishes before
  // anyone waits.
  done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this] {
    // An exception leaving the thread's function would end the whole program.
    try {
      Execute();
    } catch (...) {
    }
    // Set before the event, so a waiter woken by it already sees Finished() as true.
    finished_ = true;
    SetEvent(done_);
  });
}

void Thread::WaitFor() {
  if (!thread_.joinable()) return;
  // Serve the thread's Synchronize calls while waiting for its end.
  while (MsgWaitForMultipleObjects(1, &done_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
    Application::Instance().ProcessMessages();
  thread_.join();
}

void Thread::Synchronize(const std::function<void()>& fn) {
  HANDLE served = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // fn can be captured by reference because this call does not return until the posted one has
  // ended.
  Application::Instance().Post([&fn, served] {
    struct Signal {
      HANDLE h;
      ~Signal() { SetEvent(h); }
    } signal{served};  // also when fn raises
    fn();
  });
  // Blocks until the GUI thread handles its posted calls, so that thread must be processing
  // messages, as it does inside WaitFor.
  WaitForSingleObject(served, INFINITE);
  CloseHandle(served);
}

}  // namespace kiv::forms
