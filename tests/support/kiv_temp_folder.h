// The tests' one temporary folder: a fresh folder of its own under the
// system's temporary folder (TMPDIR on the host), removed with everything in
// it when the object goes. Portable.
#ifndef KIV_TESTS_TEMP_FOLDER_H
#define KIV_TESTS_TEMP_FOLDER_H

#include <filesystem>
#include <string>

namespace kiv::test {

class TempFolder {
 public:
  // prefix: the start of the folder's name, to tell whose folder it is.
  explicit TempFolder(const std::string& prefix = "kivtest-");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder with the platform's separators, without a trailing one.
  std::string Folder() const { return path_.string(); }
  // A file in the folder, with the platform's separator.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kiv::test

#endif
