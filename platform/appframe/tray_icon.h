// TrayIcon: one icon in the notification area, in the first version of the
// shell's icon record (88 bytes: owner, id, flags, callback message, icon,
// no tip). What the frame last asked the shell for is kept, so tests and
// callers can see it whatever the shell answered (a shell without a
// notification area may refuse every call).
#ifndef KIV_APPFRAME_TRAY_ICON_H
#define KIV_APPFRAME_TRAY_ICON_H

#include <windows.h>

class TrayIcon {
 public:
  enum class Action { kNone, kAdd, kModify, kDelete };

  // Adds the icon (NIM_ADD) with NIF_MESSAGE | NIF_ICON. `resource_id` is the
  // icon's resource id, kept for LastIconId. Returns the shell's answer.
  bool Add(HWND owner, UINT id, UINT callback_message, HICON icon, UINT resource_id);
  // Replaces the icon (NIM_MODIFY).
  bool Modify(HICON icon, UINT resource_id);
  // Removes it (NIM_DELETE).
  bool Delete();

  // Added and not yet deleted, as the frame asked (not as the shell answered).
  bool Shown() const { return shown_; }
  Action LastAction() const { return last_action_; }
  UINT LastIconId() const { return last_icon_id_; }  // resource id of the icon last set
  bool LastShellResult() const { return last_result_; }
  UINT RecordSize() const { return kRecordSize; }

  static constexpr UINT kRecordSize = 88;  // first version of NOTIFYICONDATA

 private:
  bool Call(DWORD message, HICON icon, Action action);

  HWND owner_ = nullptr;
  UINT id_ = 0;
  UINT callback_ = 0;
  bool shown_ = false;
  Action last_action_ = Action::kNone;
  UINT last_icon_id_ = 0;
  bool last_result_ = false;
};

#endif
