// Deleting the engine's time-shift files (timeshift_files.h names them) from
// the time-shift folder, for good and without any dialog. A file that cannot
// be deleted (in use) stays, silently.
#ifndef KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_CLEANUP_H
#define KIV_ENGINE_MEDIA_TIMESHIFT_TIMESHIFT_CLEANUP_H

#include <windows.h>

#include <string>

namespace kiv {

// Every file of the engine's in folder (with or without a trailing
// backslash); with a stem (a name without folder and extension, such as
// "~kivts0003"), only that segment's files. E_INVALIDARG for an empty
// folder (which would name the drive's root); S_FALSE when a file stayed
// (in use); else S_OK.
HRESULT DeleteTimeshiftFiles(const std::string& folder, const std::string& stem = std::string());

// The segment's files of a path the recorder named (its folder and stem).
HRESULT DeleteTimeshiftSegment(const std::string& path);

}  // namespace kiv

#endif
