/*
 * Watches one folder on a worker thread and reports file-name changes to the GUI thread. Execute
 * opens a notification on the current path and waits for either a change or the wake event;
 * SetPath and Stop set that event, which sends the loop back to open the new path or to end. lock_
 * guards the path, the skip flag and the opening of the handle.
 */
#include "app/forms/notify_thread.h"

namespace kiv::app {

HANDLE FolderNotifier::Open(const std::string& folder) {
  return FindFirstChangeNotificationA(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
}

bool FolderNotifier::Next(HANDLE h) { return FindNextChangeNotification(h) != FALSE; }

void FolderNotifier::Close(HANDLE h) { FindCloseChangeNotification(h); }

TNotifyThread::TNotifyThread(const std::string& path, std::function<void()> on_change, FolderNotifier* notifier)
    : path_(path), on_change_(std::move(on_change)), notifier_(notifier ? notifier : &own_notifier_) {
  // Manual reset: the wake stays set until Execute clears it, so one sent before the wait begins
  // is not lost.
  wake_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Start();
}

TNotifyThread::~TNotifyThread() {
  Stop();
  CloseHandle(wake_);
}

void TNotifyThread::Stop() {
  Terminate();
  // The wait has no time limit, so Terminate alone would not end it; SetPath also sets the wake
  // event.
  SetPath("");
  WaitFor();
}

void TNotifyThread::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  if (path != path_) path_ = path;
  SetEvent(wake_);
}

void TNotifyThread::SkipNextChange() {
  std::lock_guard<std::mutex> guard(lock_);
  skip_next_ = true;
}

std::string TNotifyThread::Path() {
  std::lock_guard<std::mutex> guard(lock_);
  return path_;
}

void TNotifyThread::NotifyChange() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (skip_next_) {
      skip_next_ = false;
      return;
    }
  }
  // A change handed over while the window stops its watcher (the GUI thread
  // serves it inside Stop) must not reach a window being taken down.
  if (Terminated()) return;
  // Called without lock_, so the handler may call SetPath or SkipNextChange, which take it.
  if (on_change_) on_change_();
}

bool TNotifyThread::Reopen() {
  std::lock_guard<std::mutex> guard(lock_);
  CloseChange();
  // With an empty path this fails and Execute tries again about every 350 ms.
  change_ = path_.empty() ? INVALID_HANDLE_VALUE : notifier_->Open(path_);
  return change_ != INVALID_HANDLE_VALUE && change_ != nullptr;
}

void TNotifyThread::CloseChange() {
  if (change_ != INVALID_HANDLE_VALUE && change_ != nullptr) notifier_->Close(change_);
  change_ = INVALID_HANDLE_VALUE;
}

void TNotifyThread::Execute() {
  while (!Terminated()) {
    Sleep(100);
    if (Terminated()) break;
    if (!Reopen()) {
      Sleep(250);
      continue;
    }
    while (!Terminated()) {
      HANDLE handles[2] = {wake_, change_};
      DWORD got = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
      if (got == WAIT_OBJECT_0) {
        ResetEvent(wake_);
        break;  // the next round opens the notification on the new path
      }
      if (got != WAIT_OBJECT_0 + 1) {
        Sleep(250);
        continue;
      }
      Synchronize([this] { NotifyChange(); });
      if (!notifier_->Next(change_)) {
        Sleep(250);
        break;
      }
    }
  }
  std::lock_guard<std::mutex> guard(lock_);
  CloseChange();
}

}  // namespace kiv::app
