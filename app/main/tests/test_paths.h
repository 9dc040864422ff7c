// The folders the main window's Windows tests work in, from the environment
// CTest gives them: the program folder, the tools and the test's own output.
#ifndef KIV_APP_MAIN_TESTS_TEST_PATHS_H
#define KIV_APP_MAIN_TESTS_TEST_PATHS_H

#include <windows.h>

#include <string>
#include <vector>

namespace kiv::app::test {

inline std::string Env(const char* name) {
  char v[MAX_PATH] = {};
  GetEnvironmentVariableA(name, v, MAX_PATH);
  return v;
}

// A host path as Wine's Z: path.
inline std::string WindowsPath(const std::string& linux_path) {
  std::string p = "Z:" + linux_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// The program folder (KIV_BIN_DIR), with a trailing backslash.
inline std::string BinFolder() { return WindowsPath(Env("KIV_BIN_DIR")) + "\\"; }

// The test's output folder (KIV_TEST_OUT), made when missing, with a trailing backslash.
inline std::string OutFolder() {
  std::string out = WindowsPath(Env("KIV_TEST_OUT"));
  CreateDirectoryA(out.c_str(), nullptr);
  return out + "\\";
}

// The film archive folder Kiv.exe uses with the program folder bin (ending
// with a backslash): its registry value, else "FilmArchive\" in bin.
inline std::string MainArchiveFolder(const std::string& bin) {
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Brindlecast\\Kiv", "FilmArchiveFolder", RRF_RT_REG_SZ, nullptr, value,
                   &size) == ERROR_SUCCESS && value[0])
    return value;
  return bin + "FilmArchive\\";
}

// The files of folder (ending with a backslash) whose names start with
// prefix, as full paths.
inline std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + prefix + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return found;
  do found.push_back(folder + fd.cFileName);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  return found;
}

}  // namespace kiv::app::test

#endif
