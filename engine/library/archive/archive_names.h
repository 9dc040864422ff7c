// The film archive's naming rules, on strings only (portable): which files
// are recordings, which client names may become a folder, the file name of a
// new recording, the search masks, and the files that travel with a
// recording when it is recycled.
#ifndef KIV_ENGINE_LIBRARY_ARCHIVE_ARCHIVE_NAMES_H
#define KIV_ENGINE_LIBRARY_ARCHIVE_ARCHIVE_NAMES_H

#include <string>
#include <vector>

namespace kiv::engine {

// The capture shelf's folder name without extension, in upper case.
extern const char kCaptureShelfTitle[];
// The folder made below the root when no capture shelf exists.
extern const char kCaptureShelfFolder[];

// The extension, in upper case, is ".MPEG", ".MPG" or ".AVI".
bool IsRecordingName(const std::string& name);

// A client's name for a folder or a search pattern joined below a folder:
// one path component. Empty, holding "\", "/" or ":", or made of dots only
// ("." and ".." and the like) gives false.
bool IsOneComponent(const std::string& name);

// prefix, "~" + middle when middle is not empty, "~" + postfix when postfix
// is not empty.
std::string CaptureBaseName(const std::string& prefix, const std::string& middle, const std::string& postfix);
// The n-th candidate for a new recording: base + ".mpeg" for 0, else
// base + "(n)" + ".mpeg".
std::string CaptureCandidate(const std::string& base, int n);
// base + "(n)": the n-th try for a shelf folder whose name is taken.
std::string NumberedFolder(const std::string& base, int n);

// Each piece of a search criterion cut at every semicolon, empty pieces too.
std::vector<std::string> SplitCriterion(const std::string& criterion);
// The file mask for one search pattern: white space trimmed; empty or not one
// path component gives "" (searches nothing); without "?" or "*" the mask is
// "*pattern*"; with one of them but no dot, "pattern.*"; otherwise the pattern.
std::string SearchMask(const std::string& pattern);

// The files named after a recording that belong to it: its cut list, its
// thumbnail and the playback index files.
std::vector<std::string> SideFilePaths(const std::string& recording);
// The other names a recording of the same title could have in its folder
// (the recording extensions but its own), which share its side files.
std::vector<std::string> SiblingRecordingPaths(const std::string& recording);

}  // namespace kiv::engine

#endif
