// Non-visual parts of the form layer: actions, timers, pop-up menus, the save
// dialog, the clipboard, and a worker thread whose calls into the GUI thread
// are served while the GUI thread waits for it.
#ifndef KIV_PLATFORM_FORMS_ACTIONS_H
#define KIV_PLATFORM_FORMS_ACTIONS_H

#include <atomic>
#include <thread>

#include "platform/forms/component.h"

namespace kiv::forms {

class Action : public Component {
 public:
  using Component::Component;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c) { caption_ = c; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  const std::string& Category() const { return category_; }
  void SetCategory(const std::string& c) { category_ = c; }
  bool Checked() const { return checked_; }
  void SetChecked(bool c) { checked_ = c; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  // Runs OnExecute when enabled; false when there is no handler.
  bool Execute();
  std::function<void(Action*)> OnExecute;

 private:
  std::string caption_, hint_, category_;
  bool checked_ = false, enabled_ = true;
};

// An action owned by owner, with its name, caption, category and handler.
Action* MakeAction(Component* owner, const std::string& name, const std::string& caption,
                   const std::string& category = {}, std::function<void(Action*)> on_execute = {});

// A window timer on the GUI thread (WM_TIMER of the utility window).
class Timer : public Component {
 public:
  explicit Timer(Component* owner, unsigned interval_ms = 1000);
  ~Timer() override;
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  std::function<void(Timer*)> OnTimer;
  void Fire();

 private:
  void Apply();
  unsigned interval_;
  bool enabled_ = false;
  UINT_PTR id_;
};

struct MenuItem {
  std::string caption;  // "-" is a separator
  Action* action = nullptr;
  std::function<void()> handler;
  std::vector<MenuItem> sub;  // a sub-menu's items (then the item itself runs nothing)
};

class PopupMenu : public Component {
 public:
  using Component::Component;
  std::vector<MenuItem> Items;
  // Shows the menu at screen point (x, y) and runs the chosen item.
  void Popup(HWND owner, int x, int y);
  // Runs the item with that caption (sub-menus searched too) as the menu
  // does (for keyboard paths and tests). An item shows its action's checked
  // state and caption.
  bool Choose(const std::string& caption);
};

struct SaveDialog {
  std::string default_ext, file_name, filter, initial_dir, title;
  // Runs the system's save dialog; true with file_name set on OK.
  bool Execute(HWND owner);
};

struct OpenDialog {
  std::string filter, initial_dir, title;
  bool multi_select = false;
  std::vector<std::string> files;  // full paths on OK
  // Runs the system's open dialog; true with files set on OK.
  bool Execute(HWND owner);
};

// Puts text on the clipboard; false when the clipboard cannot be opened.
bool SetClipboardText(HWND owner, const std::string& text);

// A worker thread. Execute runs on it; Synchronize runs a call on the GUI
// thread and waits for it. WaitFor on the GUI thread keeps serving those
// calls (and the GUI queue) until the thread has ended.
class Thread {
 public:
  Thread() = default;
  virtual ~Thread();
  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  void WaitFor();
  bool Finished() const { return finished_; }

 protected:
  virtual void Execute() = 0;
  void Synchronize(const std::function<void()>& fn);

 private:
  std::thread thread_;
  std::atomic<bool> terminated_{false}, finished_{false};
  HANDLE done_ = nullptr;
};

}  // namespace kiv::forms

#endif
