#include "engine/library/jobs/jobsignal.h"

#include <windows.h>

#include "kiv_names.h"

HRESULT JobSignalTaskRefresh() {
  HANDLE ev = OpenEventA(EVENT_MODIFY_STATE, FALSE, KIV_REFRESH_TASKS_EVENT);
  if (!ev) return HRESULT_FROM_WIN32(GetLastError());
  BOOL ok = SetEvent(ev);
  HRESULT hr = ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  CloseHandle(ev);
  return hr;
}
