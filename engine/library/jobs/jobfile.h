// Whole-file byte I/O for job records, with the system's error codes as
// HRESULTs (HRESULT_FROM_WIN32 of the Win32 error; in the host build errno is
// mapped to the matching Win32 error).
#ifndef KIV_JOBS_JOBFILE_H
#define KIV_JOBS_JOBFILE_H

#include <stddef.h>

#include "kivtypes.h"

// Opens the file for reading, reads up to `size` bytes into `buf`. S_OK with
// *got set, or the open/read error (then *got is 0).
HRESULT JobFileRead(const char* path, void* buf, size_t size, size_t* got);

// Creates or truncates the file and writes `size` bytes in one write. S_OK
// only when every byte was written.
HRESULT JobFileWrite(const char* path, const void* buf, size_t size);

#endif
