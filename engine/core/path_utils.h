// String helpers on ANSI paths, shared by the whole engine. Paths use the
// Windows separator "\"; "/" is accepted as a separator where a path is split.
// None of these touch the file system; they keep no state except the id
// counter of MakeUniqueId.
#ifndef KIV_ENGINE_CORE_PATH_UTILS_H
#define KIV_ENGINE_CORE_PATH_UTILS_H

#include <stdint.h>

#include <string>

#include "path_names.h"

namespace kiv {

// The four parts that the run-time library's path splitter gives: drive
// ("C:" or empty), directory (with its trailing separator, or empty), file
// name without extension, extension with its dot (the text from the last dot of
// the file name, or empty).
struct PathParts {
  std::string drive;
  std::string dir;
  std::string name;
  std::string ext;
};
PathParts SplitPath(const std::string& path);

// A leading double quote is removed; then a trailing one too when at least two
// characters remain. A text that does not begin with a quote is unchanged.
std::string StripQuotes(const std::string& text);

// Every trailing backslash removed: "C:\" gives "C:", "\\\" gives "".
std::string RemoveTrailingBackslashes(const std::string& path);

// Drive and directory (with its trailing backslash); "" for a bare file name.
std::string PathFolder(const std::string& path);
// File name without folder and extension.
std::string PathTitle(const std::string& path);
// Extension with its dot; "" when there is none.
std::string PathExtension(const std::string& path);
// Drive + directory + file name + ext (ext brings its own dot): the
// ReplaceExtension of path_names.h, the rule the index files follow too.
using ::kiv::ReplaceExtension;
// Drive + directory + name + the old extension.
std::string ReplaceFileName(const std::string& path, const std::string& name);

// Turns an outside value (a device path, a user's name for something) into
// one file name component that stays inside the folder it is joined to: drive
// colons, separators, wildcard and other characters Windows refuses in names,
// control characters and a dot that directly follows a dot become "_". The
// rest (letters, digits, "#", "&", blanks, single dots) is kept as it is. A
// name that Windows would take for a device ("CON", "nul.txt", "COM1") gets a
// leading "_".
std::string SafeFileName(const std::string& text);

// A 32-bit id from the local date and hour and a process-wide 16-bit counter:
// bits 0-15 counter (before its increment, wraps), 16-17 year since 1900 mod 4,
// 18-21 month 1-12, 22-26 day 1-31, 27-31 hour 0-23. Not locked.
uint32_t MakeUniqueId();
// The packing of MakeUniqueId for a given time and counter value.
uint32_t PackUniqueId(int years_since_1900, int month, int day, int hour, uint16_t counter);

}  // namespace kiv

#endif
