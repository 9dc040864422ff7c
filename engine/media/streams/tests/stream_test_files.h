// Scratch files for the stream tests: a fresh folder per test, removed with
// everything in it.
#ifndef KIV_ENGINE_MEDIA_STREAMS_TESTS_STREAM_TEST_FILES_H
#define KIV_ENGINE_MEDIA_STREAMS_TESTS_STREAM_TEST_FILES_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace kivtest {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      auto p = base / ("kivstreams-" + std::to_string(rd()));
      if (std::filesystem::create_directory(p)) {
        path_ = p;
        break;
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of a file in the folder, with the platform's separator.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Folder() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace kivtest

#endif
