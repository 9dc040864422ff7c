// Scratch files for the stream tests: a fresh folder per test, removed with
// everything in it.
#ifndef KIV_ENGINE_MEDIA_STREAMS_TESTS_STREAM_TEST_FILES_H
#define KIV_ENGINE_MEDIA_STREAMS_TESTS_STREAM_TEST_FILES_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kiv_temp_folder.h"

namespace kivtest {

// The tests' temporary folder (kiv_temp_folder.h).
class ScratchFolder {
 public:
  // The path of a file in the folder, with the platform's separator.
  std::string File(const std::string& name) const { return folder_.File(name); }
  std::string Folder() const { return folder_.Folder(); }

 private:
  kiv::test::TempFolder folder_{"kivstreams-"};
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
