// Telling a running launcher that the task store changed (Windows only).
#ifndef KIV_JOBS_JOBSIGNAL_H
#define KIV_JOBS_JOBSIGNAL_H

#include "kiv_names.h"
#include "kivtypes.h"

// Opens the launcher's refresh event and sets it. The event is auto-reset and
// stays set until the launcher's worker takes it, so a change made while the
// worker is busy reloading is still seen. S_OK, or HRESULT_FROM_WIN32 of the
// error when no launcher runs (callers ignore it).
HRESULT JobSignalTaskRefresh(const char* event_name = KIV_REFRESH_TASKS_EVENT);

#endif
