/*
 * Ties the launcher together around one hidden window whose messages drive everything. OnCreate
 * reads the settings, starts the scheduler, opens the receiver and sets the timers and tray icon.
 * After that, timer ticks check for due tasks and poll the remote, while tray clicks and
 * WM_COMMAND switch the scheduler or start the main program. OnDestroy stops the timers and saves
 * the on/off state, so it needs the scheduler still alive.
 */
#include "launcher/app/main_window.h"

#include "kiv_names.h"
#include "launcher/app/resource.h"

namespace {

const char kFrameClass[] = "KivstartFrame";
const char kViewClass[] = "KivstartView";

// Gives an empty string when the path has no slash, even for a drive-relative one such as
// "C:kiv.exe".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void MainWindowOptions::TrackTrayMenu(HWND owner, HMENU popup) {
  POINT pt;
  // The tray message carries only the mouse event here, so the menu position comes from the
  // cursor.
  GetCursorPos(&pt);
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, 0, owner, nullptr);
  // Lets the menu close when the user clicks elsewhere next time.
  PostMessageA(owner, WM_NULL, 0, 0);
}

CMainWindow::CMainWindow(MainWindowOptions options, bool delete_on_destroy)
    : FrameWindow(delete_on_destroy), options_(std::move(options)) {}

// DestroyWindow delivers WM_DESTROY before it returns, so OnDestroy can still read the scheduler's
// state. The resets have to follow it.
CMainWindow::~CMainWindow() {
  // Deleted while its window still exists: shut down as on WM_CLOSE.
  if (Handle()) DestroyWindow(Handle());
  // In this order: the scheduler (joins its worker), receiver, key map, then
  // the language list (which records the texts it did not find).
  scheduler_.reset();
  receiver_.reset();
  key_map_.reset();
  languages_.reset();
  if (tray_menu_) DestroyMenu(tray_menu_);
}

bool CMainWindow::CreateFrame() {
  return Create(kFrameClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                KIV_LAUNCHER_WINDOW_TITLE, WS_OVERLAPPEDWINDOW, 0, nullptr, 0);
}

// The loaded resource is a menu bar, and its first submenu is what can be shown as a popup. It
// belongs to tray_menu_ and must not be destroyed separately.
HMENU CMainWindow::TrayPopup() const { return tray_menu_ ? GetSubMenu(tray_menu_, 0) : nullptr; }

const FrameWindow::MessageMap* CMainWindow::GetMessageMap() const {
  static const MessageRow rows[] = {
      KIV_ON_MESSAGE(CMainWindow, WM_CREATE, OnCreate),
      KIV_ON_MESSAGE(CMainWindow, WM_DESTROY, OnDestroy),
      KIV_ON_MESSAGE(CMainWindow, WM_TIMER, OnTimer),
      KIV_ON_MESSAGE(CMainWindow, WM_SETFOCUS, OnSetFocus),
      KIV_ON_MESSAGE(CMainWindow, WM_SIZE, OnSize),
      KIV_ON_MESSAGE(CMainWindow, WM_LAUNCHER_TRAY, OnTray),
      KIV_ON_MESSAGE(CMainWindow, WM_COMMAND, OnCommand),
  };
  KIV_MESSAGE_MAP(rows);
}

// Returning -1 makes the window creation fail. That happens without a view, without readable
// settings, or when the scheduler cannot start, which includes an empty application path. A
// missing receiver is accepted.
LRESULT CMainWindow::OnCreate(WPARAM, LPARAM) {
  if (!view_.CreateIn(Handle(), ID_FIRST_PANE, kViewClass)) return -1;
  tray_menu_ = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TRAY_MENU));

  LauncherSettings settings;
  if (!options_.read_settings || !options_.read_settings(&settings)) return -1;
  application_path_ = settings.application_path;

  if (!application_path_.empty()) {
    const std::string folder = FolderOf(application_path_);
    // For "C:\KIV\kiv.exe" this gives "C:\KIV\locales".
    locales_folder_ = folder + "locales";
    common_ini_path_ = folder + KIV_CONFIG_FOLDER "\\common.ini";
    languages_ = std::make_unique<CLauncherLanguages>(locales_folder_, common_ini_path_);
    languages_->Load();
  }

  scheduler_ = std::make_unique<CLaunchScheduler>(options_.event_name, options_.run,
                                                  options_.rescan_ms);
  if (FAILED(scheduler_->Start(application_path_))) return -1;
  // The scheduler begins at 0, so a stored non-zero value is a change and reloads the list once
  // more. The check timer is not running yet, so no task can start before this.
  scheduler_->SetEnabled(settings.scheduler_enabled);

  if (options_.open_receiver) receiver_ = options_.open_receiver();
  // Without a receiver there is neither a key map nor a polling timer.
  if (receiver_) {
    key_map_ = std::make_unique<RemoteKeyMap>();
    remote_timer_ = SetTimer(Handle(), TIMER_REMOTE, 150, nullptr);
  }
  check_timer_ = SetTimer(Handle(), TIMER_CHECK, 1000, nullptr);

  // Added with the "on" icon; UpdateTrayIcon then picks the one that fits the stored state.
  tray_.Add(Handle(), ID_TRAY_ICON, WM_LAUNCHER_TRAY,
            LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_SCHEDULER_ON)),
            IDI_SCHEDULER_ON);
  UpdateTrayIcon();
  LocaliseMenu();
  return 0;
}

LRESULT CMainWindow::OnDestroy(WPARAM, LPARAM) {
  if (remote_timer_) KillTimer(Handle(), TIMER_REMOTE);
  if (check_timer_) KillTimer(Handle(), TIMER_CHECK);
  remote_timer_ = check_timer_ = 0;
  tray_.Delete();
  // The state is written only here, so a switch made by menu or message reaches the registry when
  // the window is destroyed.
  if (scheduler_ && options_.write_enabled) options_.write_enabled(scheduler_->GetEnabled());
  return 0;
}

LRESULT CMainWindow::OnTimer(WPARAM id, LPARAM) {
  if (id == TIMER_REMOTE && receiver_ && key_map_) {
    // The window passes itself as the RemoteTarget, through which the main program is found, sent
    // commands or started.
    RemotePoll(receiver_->ReadKey(), key_map_.get(), this);
  } else if (id == TIMER_CHECK && scheduler_) {
    // At most one task starts per tick.
    scheduler_->Check();
  }
  return 0;
}

LRESULT CMainWindow::OnSetFocus(WPARAM, LPARAM) {
  if (view_.Handle()) SetFocus(view_.Handle());
  return 0;
}

LRESULT CMainWindow::OnSize(WPARAM, LPARAM) {
  if (view_.Handle()) view_.Fit();
  return 0;
}

LRESULT CMainWindow::OnTray(WPARAM, LPARAM lp) {
  const UINT mouse = static_cast<UINT>(lp);
  // Other mouse events on the icon, left clicks among them, are ignored.
  if (mouse != WM_RBUTTONDOWN && mouse != WM_CONTEXTMENU) return 0;
  HMENU popup = TrayPopup();
  if (!popup) return 0;
  UpdateMenuStates();
  // The owner must be in the foreground, or the popup would stay open when the user clicks
  // elsewhere.
  SetForegroundWindow(Handle());
  if (options_.track_menu) options_.track_menu(Handle(), popup);
  return 0;
}

LRESULT CMainWindow::OnCommand(WPARAM wp, LPARAM lp) {
  if (view_.OfferCommand(wp, lp)) return 0;
  switch (wp) {
    case KIV_ID_SCHEDULER_QUERY:
      // The answer is the message result, so the asking program has to send this command rather
      // than post it.
      return scheduler_ && scheduler_->GetEnabled() ? 1 : 0;
    case KIV_ID_SCHEDULER_ENABLE:
      // Here lp carries the new state, 0 for off.
      if (scheduler_) scheduler_->SetEnabled(static_cast<DWORD>(lp));
      UpdateTrayIcon();
      return 0;
    case ID_TRAY_LAUNCH:
      if (scheduler_) scheduler_->RunMainProgram(std::string());
      return 0;
    case ID_TRAY_SCHEDULER_START:
      if (scheduler_) scheduler_->SetEnabled(1);
      UpdateTrayIcon();
      return 0;
    case ID_TRAY_SCHEDULER_STOP:
      if (scheduler_) scheduler_->SetEnabled(0);
      UpdateTrayIcon();
      return 0;
    case ID_APP_EXIT:
      // Posted, so this handler has returned before the close destroys the window.
      PostMessageA(Handle(), WM_CLOSE, 0, 0);
      return 0;
    default:
      return DefaultProc(WM_COMMAND, wp, lp);
  }
}

void CMainWindow::UpdateTrayIcon() {
  const UINT id = scheduler_ && scheduler_->GetEnabled() ? IDI_SCHEDULER_ON : IDI_SCHEDULER_OFF;
  tray_.Modify(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)), id);
}

// Called just before the popup is shown, since the main program may have started or ended since
// the last time. Of Start and Stop exactly one is enabled, with any non-zero state counting as on.
void CMainWindow::UpdateMenuStates() {
  HMENU popup = TrayPopup();
  if (!popup) return;
  const bool on = scheduler_ && scheduler_->GetEnabled();
  const bool main_running = FindWindowA(KIV_MAIN_WINDOW_CLASS, nullptr) != nullptr;
  EnableMenuItem(popup, ID_TRAY_LAUNCH, MF_BYCOMMAND | (main_running ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(popup, ID_TRAY_SCHEDULER_START, MF_BYCOMMAND | (on ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(popup, ID_TRAY_SCHEDULER_STOP, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(popup, ID_APP_EXIT, MF_BYCOMMAND | MF_ENABLED);
}

std::string CMainWindow::Localise(int id, const char* def) {
  return languages_ ? languages_->Lookup(id, def) : std::string(def);
}

void CMainWindow::LocaliseMenu() {
  HMENU popup = TrayPopup();
  if (!popup) return;
  const struct { UINT command; int text; const char* def; } items[] = {
      {ID_TRAY_LAUNCH, IDS_TRAY_LAUNCH, "Launch KIV"},
      {ID_TRAY_SCHEDULER_START, IDS_TRAY_SCHEDULER_START, "Start KIV scheduler"},
      {ID_TRAY_SCHEDULER_STOP, IDS_TRAY_SCHEDULER_STOP, "Stop KIV scheduler"},
      {ID_APP_EXIT, IDS_TRAY_EXIT, "Exit"},
  };
  for (const auto& it : items) {
    const std::string text = Localise(it.text, it.def);
    // The command is passed again as the new item's id, so the choice still reaches the same case
    // in OnCommand. The replacement also drops any greyed state, which UpdateMenuStates sets
    // before each display.
    ModifyMenuA(popup, it.command, MF_BYCOMMAND | MF_STRING, it.command, text.c_str());
  }
}

bool CMainWindow::MainWindowExists() {
  return FindWindowA(KIV_MAIN_WINDOW_CLASS, nullptr) != nullptr;
}

void CMainWindow::PostCommand(int command) {
  // The window is looked up for each command because the main program can end between two key
  // presses; if it is gone, the command is dropped.
  if (HWND main = FindWindowA(KIV_MAIN_WINDOW_CLASS, nullptr))
    PostMessageA(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void CMainWindow::StartMainProgram() {
  // Goes straight to the runner with an empty folder, unlike RunMainProgram, which passes the
  // program folder. With ShellRun the program then inherits the launcher's current directory.
  if (options_.run && scheduler_) options_.run(scheduler_->ApplicationPath(), std::string(), std::string());
}
