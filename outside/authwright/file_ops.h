// File-system steps of the output: staging names, moving finished output
// into place and removing what a failed build left.
#pragma once
#include <string>

namespace kiv::authwright {

bool PathExists(const std::string& path);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& folder);
// Deletes a file, or a folder with everything below it. Missing is fine.
void RemoveTree(const std::string& path);
// Moves every entry of `from` into `to` (created when missing), replacing
// entries of the same name, then removes `from`. False on the first failure.
bool MoveEntries(const std::string& from, const std::string& to);
// Replaces `to` with the file `from`.
bool ReplaceFile(const std::string& from, const std::string& to);
// Everything up to the last full stop of the file name (the whole name
// without one).
std::string WithoutExtension(const std::string& path);
std::string FileNameOf(const std::string& path);
// The folder of this library, with a backslash.
std::string LibraryFolder();
// The whole file (empty when it cannot be read).
std::string ReadText(const std::string& path);
// Writes the whole file; on failure nothing is left.
bool WriteText(const std::string& path, const std::string& text);
// A CUE sheet's text with its data file named `bin_name`.
std::string RenameCueFile(const std::string& cue, const std::string& bin_name);

}  // namespace kiv::authwright
