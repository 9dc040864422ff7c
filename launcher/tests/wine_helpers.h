// Helpers of the launcher's Windows tests: a program folder with a task
// store, job records, times and waiting.
#ifndef KIV_LAUNCHER_TESTS_WINE_HELPERS_H
#define KIV_LAUNCHER_TESTS_WINE_HELPERS_H

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <string>

#include "jobrecord.h"
#include "kiv_temp_folder.h"

// A fresh folder "<temp>\<name>..." (kiv::test::TempFolder) laid out as an
// installation: the folder itself (the program folder) and "config\Tasks".
// Removed on destruction.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& name);
  const std::string& Root() const { return root_; }  // ends with '\'
  std::string Tasks() const { return root_ + "config\\Tasks"; }
  std::string Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  kiv::test::TempFolder folder_;
  std::string root_;
};

// A job record "<tasks>\<name>.kjb" for "<tasks>\<name>.task" (or the given path).
void WriteJob(const ProgramFolder& f, const std::string& name, const TASK_TRIGGER& trigger,
              const std::string& task_path = std::string());

// A once trigger at a local time (scale of jobcalendar.h).
TASK_TRIGGER OnceAt(uint64_t t);

// The start of the first minute at least `margin_ms` ahead of now.
uint64_t NextMinuteAfter(DWORD margin_ms);

// Waits up to timeout_ms for cond, pumping this thread's messages.
bool WaitFor(const std::function<bool()>& cond, DWORD timeout_ms);

// The folder of this test executable, with '\'.
std::string TestExeFolder();

// A name unique to this process, for events of tests.
std::string UniqueName(const char* base);

#endif
