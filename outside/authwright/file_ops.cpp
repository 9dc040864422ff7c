/*
 * Wraps Win32 file calls and stdio into steps that keep no state between calls. MakeFolders and
 * RemoveTree carry MoveEntries, which creates its target with the one and clears clashing entries
 * and the emptied source with the other. The remaining functions split path strings, read or write
 * a text in one go, and change the data file name in a CUE sheet.
 */
#include "file_ops.h"

#include <windows.h>
#include <shlobj.h>

#include <stdio.h>

namespace kiv::authwright {

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Trailing slashes are dropped only down to three characters, so "C:\out\" becomes "C:\out" while
// the root "C:\" stays whole.
bool MakeFolders(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 3 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  if (f.empty()) return false;
  DWORD a = GetFileAttributesA(f.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The result is ignored on purpose of the check below: a folder that someone else created in the
  // meantime counts as success.
  SHCreateDirectoryExA(nullptr, f.c_str(), nullptr);
  a = GetFileAttributesA(f.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Works from the inside out, as RemoveDirectoryA takes only empty folders. Failures are not
// reported, so a caller that needs certainty has to ask PathExists.
void RemoveTree(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name != "." && name != "..") RemoveTree(path + "\\" + name);
    } while (FindNextFileA(find, &fd));
    // The search handle keeps the folder open and has to be closed before the folder can go.
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
}

// After a failure the entries already moved stay in `to` and the rest stay in `from`. MoveFileA
// cannot take a folder to another volume, so both paths should be on the same one.
bool MoveEntries(const std::string& from, const std::string& to) {
  if (!MakeFolders(to)) return false;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((from + "\\*").c_str(), &fd);
  bool ok = true;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      const std::string dst = to + "\\" + name;
      RemoveTree(dst);
      ok = MoveFileA((from + "\\" + name).c_str(), dst.c_str()) != 0;
    } while (ok && FindNextFileA(find, &fd));
    FindClose(find);
  }
  if (ok) RemoveTree(from);
  return ok;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

// A full stop before the last slash belongs to a folder: "C:\a.b\disc" comes back unchanged,
// "C:\out\disc.v1.iso" gives "C:\out\disc.v1".
std::string WithoutExtension(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LibraryFolder() {
  HMODULE self = nullptr;
  // The address of a function in this module finds the library itself rather than the program that
  // loaded it. The reference count is not raised, so there is nothing to release.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LibraryFolder), &self);
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(self, path, sizeof path);
  // A path that filled the buffer was cut, so it is treated like a failure and the result is
  // empty.
  std::string s(path, n < sizeof path ? n : 0);
  size_t slash = s.find_last_of('\\');
  return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
  // Closing writes out what is still buffered, so its result counts too. It stands first in the
  // condition so that the file is closed even after a failed write.
  if (f) ok = fclose(f) == 0 && ok;
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}

// Replaces only the text between the quotes of the first FILE entry: `FILE "a.bin" BINARY` with
// "b.bin" gives `FILE "b.bin" BINARY`. A sheet without such an entry comes back unchanged.
std::string RenameCueFile(const std::string& cue, const std::string& bin_name) {
  size_t file = cue.find("FILE \"");
  if (file == std::string::npos) return cue;
  size_t open = file + 6, close = cue.find('"', open);
  if (close == std::string::npos) return cue;
  return cue.substr(0, open) + bin_name + cue.substr(close);
}

}  // namespace kiv::authwright
