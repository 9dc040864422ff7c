// CMainWindow: Kivstart's hidden frame window. It owns the scheduler, the
// remote receiver with its key map and the language list, shows the tray
// icon and its menu, runs the two timers and answers the main program's
// WM_COMMAND 51001 (is the scheduler on?) and 51002 (switch it).
#ifndef KIV_LAUNCHER_MAIN_WINDOW_H
#define KIV_LAUNCHER_MAIN_WINDOW_H

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "launcher/app/launch_scheduler.h"
#include "launcher/app/launcher_settings.h"
#include "launcher/app/remote_receiver.h"
#include "launcher/lang/launcher_languages.h"
#include "launcher/remote/remote_key_map.h"
#include "platform/appframe/child_view.h"
#include "platform/appframe/frame_window.h"
#include "platform/appframe/tray_icon.h"

// Where the window meets the system. The defaults are the real ones; tests
// replace some to keep the registry and the shell out of their way.
struct MainWindowOptions {
  std::string event_name = KIV_REFRESH_TASKS_EVENT;
  std::function<bool(LauncherSettings*)> read_settings = &ReadLauncherSettings;
  std::function<void(DWORD)> write_enabled = &WriteSchedulerEnabled;
  CLaunchScheduler::Runner run = &CLaunchScheduler::ShellRun;
  std::function<std::unique_ptr<CRemoteReceiver>()> open_receiver = &OpenCardReceiver;
  // Shows the tray popup; the chosen command arrives as WM_COMMAND.
  std::function<void(HWND owner, HMENU popup)> track_menu = &TrackTrayMenu;
  DWORD rescan_ms = 60000;

  static void TrackTrayMenu(HWND owner, HMENU popup);
};

class CMainWindow : public FrameWindow, private RemoteTarget {
 public:
  explicit CMainWindow(MainWindowOptions options = MainWindowOptions(),
                       bool delete_on_destroy = true);
  ~CMainWindow() override;

  // Creates the hidden window titled "Kivstart". False when its creation
  // failed (the launcher then ends; see FrameWindow::Create on deletion).
  bool CreateFrame();

  // What tests look at.
  const TrayIcon& Tray() const { return tray_; }
  CLaunchScheduler* Scheduler() const { return scheduler_.get(); }
  bool HasReceiver() const { return receiver_ != nullptr; }
  UINT_PTR RemoteTimer() const { return remote_timer_; }
  UINT_PTR CheckTimer() const { return check_timer_; }
  HMENU TrayPopup() const;

 protected:
  const MessageMap* GetMessageMap() const override;

 private:
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnTray(WPARAM, LPARAM);
  LRESULT OnCommand(WPARAM, LPARAM);

  void UpdateTrayIcon();
  void UpdateMenuStates();
  void LocaliseMenu();
  std::string Localise(int id, const char* def);

  // RemoteTarget
  bool MainWindowExists() override;
  void PostCommand(int command) override;
  void StartMainProgram() override;

  MainWindowOptions options_;
  TrayIcon tray_;
  std::unique_ptr<CLaunchScheduler> scheduler_;
  std::unique_ptr<CRemoteReceiver> receiver_;
  std::unique_ptr<RemoteKeyMap> key_map_;
  std::unique_ptr<CLauncherLanguages> languages_;
  UINT_PTR remote_timer_ = 0;
  UINT_PTR check_timer_ = 0;
  std::string application_path_;
  std::string common_ini_path_;
  std::string locales_folder_;
  HMENU tray_menu_ = nullptr;
  ChildView view_;
};

#endif
