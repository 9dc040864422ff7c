// Small rules of the main window's settings and status display, kept apart
// from the window so that they can be tested alone.
#ifndef KIV_APP_MAIN_SETTINGS_RULES_H
#define KIV_APP_MAIN_SETTINGS_RULES_H

#include <cstddef>
#include <string>

namespace kiv::app {

// Whether a file name taken from a language file may be opened as a file of
// the program folder: not empty, relative (no drive, no leading slash or
// backslash, no colon anywhere) and without a ".." part.
bool IsProgramFolderFileName(const std::string& name);

// The registry's multi-string of filter driver names (as raw bytes, at most
// the first `size`) as one lower-case, blank-separated text.
std::string FilterNamesText(const unsigned char* bytes, size_t size);

// Milliseconds of disk time as "hh:mm:ss" (whole seconds; hours not wrapped;
// a negative time counts as 0).
std::string DiskTimeText(long ms);

}  // namespace kiv::app

#endif
