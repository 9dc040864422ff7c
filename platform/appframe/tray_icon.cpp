#include "platform/appframe/tray_icon.h"

#include <shellapi.h>

static_assert(NOTIFYICONDATAA_V1_SIZE == TrayIcon::kRecordSize, "first-version icon record");

bool TrayIcon::Call(DWORD message, HICON icon, Action action) {
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = owner_;
  nid.uID = id_;
  nid.uFlags = NIF_MESSAGE | NIF_ICON;
  nid.uCallbackMessage = callback_;
  nid.hIcon = icon;
  last_action_ = action;
  last_result_ = Shell_NotifyIconA(message, &nid) != FALSE;
  return last_result_;
}

bool TrayIcon::Add(HWND owner, UINT id, UINT callback_message, HICON icon, UINT resource_id) {
  owner_ = owner;
  id_ = id;
  callback_ = callback_message;
  shown_ = true;
  last_icon_id_ = resource_id;
  return Call(NIM_ADD, icon, Action::kAdd);
}

bool TrayIcon::Modify(HICON icon, UINT resource_id) {
  if (!shown_) return false;
  last_icon_id_ = resource_id;
  return Call(NIM_MODIFY, icon, Action::kModify);
}

bool TrayIcon::Delete() {
  if (!shown_) return false;
  shown_ = false;
  return Call(NIM_DELETE, nullptr, Action::kDelete);
}
