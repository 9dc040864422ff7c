#include "app/main/instance.h"

#include <cstring>
#include <cwchar>

#include "kiv_names.h"

namespace kiv::app {
namespace {

struct Search {
  HWND self;
  bool has_task;
  DWORD stamp, timeout, exit_wait;
  HandshakeResult result;
};

void EndOlderInstance(HWND window, DWORD pid, Search* s) {
  DWORD owner_pid = 0;
  GetWindowThreadProcessId(window, &owner_pid);
  if (owner_pid != pid || pid == GetCurrentProcessId()) return;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  if (!process) return;
  if (WaitForSingleObject(process, s->exit_wait) == WAIT_TIMEOUT) TerminateProcess(process, 0);
  CloseHandle(process);
  ++s->result.replaced;
}

BOOL CALLBACK AskWindow(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::strcmp(cls, KIV_MAIN_WINDOW_CLASS) != 0) return TRUE;
  // The first three characters of the title, read without a message to the
  // window (GetWindowText would wait for a hung window of this process).
  wchar_t title[4] = {};
  InternalGetWindowText(h, title, 4);
  if (std::wcscmp(title, L"KIV") != 0) return TRUE;
  ++s->result.asked;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(h, kMsgInstanceQuery, s->has_task ? 1 : 0, static_cast<LPARAM>(s->stamp),
                           SMTO_ABORTIFHUNG | SMTO_BLOCK, s->timeout, &answer))
    return TRUE;  // hung or gone: neither asked again nor killed
  auto value = static_cast<LRESULT>(answer);
  if (value == -1) s->result.quit = true;
  else if (value != 0) EndOlderInstance(h, static_cast<DWORD>(value), s);
  return TRUE;
}

}  // namespace

HandshakeResult FindOtherInstances(HWND self, bool has_task, DWORD stamp, DWORD timeout_ms, DWORD exit_wait_ms) {
  Search s = {self, has_task, stamp, timeout_ms, exit_wait_ms, {}};
  EnumWindows(AskWindow, reinterpret_cast<LPARAM>(&s));
  return s.result;
}

}  // namespace kiv::app
