// Names that several deliverables share (events, window classes, window
// messages, command-line switches, files and registry values). Each is spelled
// here once; every peer uses these constants rather than its own literal.
#ifndef KIV_KIV_NAMES_H
#define KIV_KIV_NAMES_H

// Task store: the folder under the configuration root that holds one
// "<task>.task" settings file and one "<task>.kjb" job record per task of the
// engine's own scheduler. The engine addresses it as "<configuration root>\Tasks"
// and the launcher as "<program folder>\config\Tasks"; the Windows file system
// is case-insensitive, so both spellings name the same folder, and "Tasks" is
// the one used everywhere.
#define KIV_TASK_STORE_FOLDER "Tasks"
#define KIV_CONFIG_FOLDER "config"
#define KIV_JOB_RECORD_EXT ".kjb"
#define KIV_TASK_FILE_EXT ".task"

// Auto-reset event created by the launcher. The engine sets it (SetEvent, never
// PulseEvent, so a signal given while the launcher is busy is not lost) after
// every save or deletion of a task.
#define KIV_REFRESH_TASKS_EVENT "KivRefreshTasksEvent"
// Event set by the engine after film-archive changes; created by no deliverable.
#define KIV_FA_CHANGED_EVENT "BcKivFaChangedEvent"

// The main program's main window class, and the launcher's window title.
#define KIV_MAIN_WINDOW_CLASS "TfKivMain"
#define KIV_LAUNCHER_WINDOW_TITLE "Kivstart"

// WM_COMMAND ids the main program sends to the launcher's window.
// 51001: result 1 when the scheduler is on, 0 when off.
// 51002: lParam 0 switches the scheduler off, anything else on; result 0.
#define KIV_ID_SCHEDULER_QUERY 51001
#define KIV_ID_SCHEDULER_ENABLE 51002

// WM_COMMAND ids the launcher posts to the main window for remote-control keys.
#define KIV_ID_REMOTE_FIRST 50001
#define KIV_ID_REMOTE_LAST 50066

// Sent (SendMessage) by the engine to the window a client names in
// IPreset::DisplayEncoderDialog: wParam the address of a null-ended array of
// fresh IPropertyPage pointers (no site, no objects; valid during the call),
// lParam the IUnknown of the encoder they edit. The receiver shows the pages
// on that object and returns once they are closed.
#define KIV_WM_ENCODER_PAGES (0x0400 + 1)

// Command-line switches. The main program takes "/task:" followed by the
// double-quoted path of a task settings file; "/closeall" makes a starting
// launcher close the running one and end.
#define KIV_SWITCH_TASK "/task:"
#define KIV_SWITCH_CLOSEALL "/closeall"

// Under HKEY_LOCAL_MACHINE, written by the installer.
#define KIV_HKLM_KEY "Software\\Brindlecast\\KIV\\v1"
#define KIV_VALUE_APPLICATION_PATH "Application Path"  // REG_SZ, full path of the main program
#define KIV_VALUE_SCHEDULER_ENABLED "Scheduler Enabled"  // REG_DWORD, default 1

#endif
