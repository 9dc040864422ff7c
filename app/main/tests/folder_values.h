// The folders the main window reads at start-up ("TimeShiftFolder" and
// "FilmArchiveFolder" of Kiv's key), set to folders of the test's output for
// a test and put back (or removed) afterwards.
#ifndef KIV_APP_MAIN_TESTS_FOLDER_VALUES_H
#define KIV_APP_MAIN_TESTS_FOLDER_VALUES_H

#include <string>

#include "app/components/form_placement.h"
#include "app/main/tests/test_paths.h"

namespace kiv::app::test {

class FolderValues {
 public:
  // The two folders below the test's output folder, made when missing.
  explicit FolderValues(const std::string& time_shift = "timeshift", const std::string& archive = "archive")
      : time_shift_folder_(OutFolder() + time_shift + "\\"), archive_folder_(OutFolder() + archive + "\\") {
    CreateDirectoryA(archive_folder_.c_str(), nullptr);
    TRegistryEx reg;
    if (reg.OpenKey("Software\\Brindlecast\\Kiv", true)) {
      had_ = reg.ReadString("TimeShiftFolder", &time_shift_) && reg.ReadString("FilmArchiveFolder", &archive_);
      reg.WriteString("TimeShiftFolder", time_shift_folder_);
      reg.WriteString("FilmArchiveFolder", archive_folder_);
    }
  }
  ~FolderValues() {
    TRegistryEx reg;
    if (!reg.OpenKey("Software\\Brindlecast\\Kiv", true)) return;
    if (had_) {
      reg.WriteString("TimeShiftFolder", time_shift_);
      reg.WriteString("FilmArchiveFolder", archive_);
    } else {
      reg.DeleteValue("TimeShiftFolder");
      reg.DeleteValue("FilmArchiveFolder");
    }
  }
  FolderValues(const FolderValues&) = delete;
  FolderValues& operator=(const FolderValues&) = delete;

  const std::string& TimeShift() const { return time_shift_folder_; }
  const std::string& Archive() const { return archive_folder_; }

 private:
  std::string time_shift_folder_, archive_folder_;
  bool had_ = false;
  std::string time_shift_, archive_;
};

}  // namespace kiv::app::test

#endif
