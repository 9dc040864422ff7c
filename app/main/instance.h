// The single-instance handshake between a starting main program and one that
// runs. Only top-level windows of the main window's class whose title begins
// with "KIV" are asked, each with a time-out, so a foreign or hung window
// neither receives the question nor blocks the start.
#ifndef KIV_APP_MAIN_INSTANCE_H
#define KIV_APP_MAIN_INSTANCE_H

#include <windows.h>

namespace kiv::app {

// WM_USER+17: wParam 1 when the new instance carries a task, lParam its stamp.
constexpr UINT kMsgInstanceQuery = WM_USER + 17;
// WM_USER+2: stop recording and close when a power action is pending.
constexpr UINT kMsgStopAndClose = WM_USER + 2;
constexpr DWORD kInstanceQueryTimeoutMs = 5000;
constexpr DWORD kOldInstanceExitWaitMs = 15000;

struct HandshakeResult {
  bool quit = false;  // an older instance told this one to quit
  int asked = 0;      // windows asked
  int replaced = 0;   // older instances that ended (or were ended) for this one
};

// The newer instance's side: asks every matching window. An answer of -1
// means quit; any other non-zero answer is a process id, which counts only
// when it is that window's own process: it is waited for (up to
// exit_wait_ms) and terminated when it does not end.
HandshakeResult FindOtherInstances(HWND self, bool has_task, DWORD stamp,
                                   DWORD timeout_ms = kInstanceQueryTimeoutMs,
                                   DWORD exit_wait_ms = kOldInstanceExitWaitMs);

// The older instance's answer to kMsgInstanceQuery. A question from itself
// gets 0; one carrying a task runs stop_and_close (which stops and closes the
// window once the answer is back) and gets this process's id; others get -1.
template <class StopAndClose>
LRESULT AnswerInstanceQuery(WPARAM has_task, LPARAM stamp, DWORD own_stamp, StopAndClose&& stop_and_close) {
  if (static_cast<DWORD>(stamp) == own_stamp) return 0;
  if (has_task) {
    stop_and_close();
    return static_cast<LRESULT>(GetCurrentProcessId());
  }
  return -1;
}

}  // namespace kiv::app

#endif
