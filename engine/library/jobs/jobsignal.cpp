/*
 * Sets a named event that must already exist, and reads a failure's code before CloseHandle can
 * replace it.
 */
#include "engine/library/jobs/jobsignal.h"

#include <windows.h>


HRESULT JobSignalTaskRefresh(const char* event_name) {
  HANDLE ev = OpenEventA(EVENT_MODIFY_STATE, FALSE, event_name);
  if (!ev) return HRESULT_FROM_WIN32(GetLastError());
  BOOL ok = SetEvent(ev);
  HRESULT hr = ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  CloseHandle(ev);
  return hr;
}
