// A fresh folder per test under the system's temporary folder, removed with
// everything in it at the end. Paths are engine paths ("\" separators); in the
// host build they are mapped to "/" for the helpers here.
#ifndef KIV_ENGINE_CORE_TESTS_TEMP_FOLDER_H
#define KIV_ENGINE_CORE_TESTS_TEMP_FOLDER_H

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kiv_temp_folder.h"

namespace kivtest {

inline std::filesystem::path Native(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(path);
#else
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return std::filesystem::path(p);
#endif
}

// The tests' temporary folder (kiv_temp_folder.h) with engine paths.
class TempFolder {
 public:
  TempFolder() : path_(folder_.Folder()) {
#ifdef _WIN32
    for (char& c : path_)
      if (c == '/') c = '\\';
#endif
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "\\" + name; }

 private:
  kiv::test::TempFolder folder_;
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(Native(path).parent_path());
  std::ofstream f(Native(path), std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(Native(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(Native(path)); }

// The names in a folder (to see that no temporary was left behind).
inline std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(Native(folder)))
    names.push_back(e.path().filename().string());
  return names;
}

// The program folder (where the build puts every module and the shipped
// locales): "bin" beside the tests' own folder, with a trailing separator.
inline std::string ProgramFolder() {
#ifdef _WIN32
  char buf[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string exe = buf;
  std::string tests = exe.substr(0, exe.rfind('\\'));
  return tests.substr(0, tests.rfind('\\') + 1) + "bin\\";
#else
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "bin").string() + "/";
#endif
}

}  // namespace kivtest

#endif
