// The few file-system operations the engine core needs, behind one small
// interface with a Windows implementation (the real one) and a POSIX one for
// the host build. Paths are engine paths with "\" separators; the POSIX side
// reads every "\" as "/" so the same code and tests run in both builds.
#ifndef KIV_ENGINE_CORE_FILE_SYSTEM_H
#define KIV_ENGINE_CORE_FILE_SYSTEM_H

#include <string>
#include <vector>

#include "kivtypes.h"

namespace kiv {

// Makes sure the folders of a path exist. Without the file flag the whole path
// is a folder; with it the last component is a file name and is not created.
// Windows: SHPathPrepareForWriteA from "shell32.dll", looked up at run time
// (flags 1, or 5 with the file flag; no window). Its HRESULT; E_FAIL before
// Windows 2000 or when the library or the function is missing.
// POSIX: creates the folders itself; S_OK or E_FAIL.
HRESULT PreparePathForWrite(const std::string& path, bool file_flag);

// True when anything matches the path (a file, a folder or a wildcard match).
bool FileExists(const std::string& path);

enum class ReadResult { kOk, kMissing, kUnopenable };
// Reads the whole file as bytes.
ReadResult ReadWholeFile(const std::string& path, std::string* data);

// Writes the bytes into a temporary file beside `path`, then replaces `path`
// with it, so the file is either the old one or the new one, never half of
// either. S_OK, or a failure HRESULT with the old file (if any) untouched and
// no temporary left behind.
HRESULT WriteFileReplacing(const std::string& path, const std::string& data);

// Names (without folder) of the entries of `folder` that are not folders and
// whose name ends in `ext` (".loc"; compared without regard to case), in the
// order the system lists them. An unreadable or missing folder gives none.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext);

#ifdef _WIN32
// Deletes the file or folder to the recycle bin without any dialog
// (SHFileOperationA, FO_DELETE, flags 0x454). E_FAIL when the shell reports an
// error, S_OK otherwise.
HRESULT DeleteToRecycleBin(const std::string& path);
// Deletes every match of a wildcard path for good, without any dialog (flags
// 0x414). E_FAIL when the shell reports an error, S_OK otherwise.
HRESULT DeleteFilesByMask(const std::string& path);
#endif

}  // namespace kiv

#endif
