// The film archive's folder watcher: a worker thread that waits for file-name
// changes in one folder (the selected shelf's, not its sub-folders) and hands
// each change to the GUI thread, waiting until the GUI thread has dealt with
// it. The window points it at another folder with SetPath and tells it to
// let the one change it causes itself pass with SkipNextChange.
#ifndef KIV_APP_FORMS_NOTIFY_THREAD_H
#define KIV_APP_FORMS_NOTIFY_THREAD_H

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>

#include "platform/forms/actions.h"

namespace kiv::app {

// The change-notification calls the watcher makes; the default one is the
// system's (FindFirstChangeNotification for FILE_NOTIFY_CHANGE_FILE_NAME).
class FolderNotifier {
 public:
  virtual ~FolderNotifier() = default;
  // A waitable handle signalled on a change, or INVALID_HANDLE_VALUE.
  virtual HANDLE Open(const std::string& folder);
  // Re-arms h after a change; false when that fails.
  virtual bool Next(HANDLE h);
  virtual void Close(HANDLE h);
};

class TNotifyThread : public forms::Thread {
 public:
  // Starts at once, watching path (empty: nothing until SetPath). on_change
  // runs on the GUI thread for each change that is not skipped. notifier:
  // not owned, null for the system's.
  TNotifyThread(const std::string& path, std::function<void()> on_change, FolderNotifier* notifier = nullptr);
  ~TNotifyThread() override;

  // From any thread: watch path from now on (always wakes the thread).
  void SetPath(const std::string& path);
  // The next change is let pass without a refresh.
  void SkipNextChange();
  std::string Path();
  // Terminates the thread, wakes it and waits for its end; hand-offs
  // pending meanwhile are served and do nothing.
  void Stop();

  // The GUI thread's part of a change.
  void NotifyChange();

 protected:
  void Execute() override;

 private:
  // Opens a notification on the current path, closing the one before.
  bool Reopen();
  void CloseChange();

  std::mutex lock_;
  std::string path_;
  bool skip_next_ = false;
  HANDLE wake_;
  HANDLE change_ = INVALID_HANDLE_VALUE;
  std::function<void()> on_change_;
  FolderNotifier own_notifier_;
  FolderNotifier* notifier_;
};

}  // namespace kiv::app

#endif
