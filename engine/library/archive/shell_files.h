// The shell services the film archive uses: shortcut files (the shell link
// object with IShellLinkA and IPersistFile) and deleting several files to
// the recycle bin in one operation. Windows only; COM must be initialised on
// the calling thread.
#ifndef KIV_ENGINE_LIBRARY_ARCHIVE_SHELL_FILES_H
#define KIV_ENGINE_LIBRARY_ARCHIVE_SHELL_FILES_H

#include <windows.h>

#include <string>
#include <vector>

namespace kiv::engine {

// The folder a ".lnk" file points at, as stored in it (the link is not
// resolved again when its target moved); "" when the file cannot be loaded
// or its target is not a folder.
std::string ResolveFolderShortcut(const std::string& shortcut_path);

// Writes a shortcut to target (nothing else set), replacing an existing file
// of that name. The first failure, else the result of IPersistFile::Save.
HRESULT WriteShortcut(const std::string& shortcut_path, const std::string& target);

// Moves every path to the recycle bin in one shell operation, without any
// dialog. E_INVALIDARG for an empty list, E_FAIL when the shell reports an
// error (then none or only some have gone, as the shell left it), S_OK.
HRESULT RecyclePaths(const std::vector<std::string>& paths);

}  // namespace kiv::engine

#endif
