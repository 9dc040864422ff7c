/*
 * Sets up folders, job files and times for the launcher's tests and waits for results.
 * ProgramFolder creates the task store that WriteJob saves into, OnceAt turns a local time into
 * the trigger that WriteJob stores, and NextMinuteAfter picks whole-minute times, since OnceAt
 * copies no seconds. WaitFor then polls for the outcome while the thread's messages keep moving.
 */
#include "launcher/tests/wine_helpers.h"

#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/library/jobs/jobcalendar.h"
#include "engine/library/jobs/jobclock.h"
#include "engine/library/jobs/job_record.h"

namespace fs = std::filesystem;

// folder_ is declared before root_, so its path exists when root_ is built from it.
ProgramFolder::ProgramFolder(const std::string& name) : folder_(name + "_"), root_(folder_.Folder() + "\\") {
  fs::create_directories(root_ + "config\\Tasks");
}

std::string ProgramFolder::Write(const std::string& relative, const std::string& bytes) const {
  const std::string p = root_ + relative;
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string ProgramFolder::Read(const std::string& relative) const {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream f(root_ + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteJob(const ProgramFolder& f, const std::string& name, const TASK_TRIGGER& trigger,
              const std::string& task_path) {
  JobRecord r;
  const std::string task = task_path.empty() ? f.Tasks() + "\\" + name + ".task" : task_path;
  r.SetTaskFilePath(task.c_str());
  r.SetTrigger(&trigger);
  const std::string tmp = f.Tasks() + "\\" + name + ".tmp";
  // Written aside and moved in, so a reload never sees half a record.
  r.Save(tmp.c_str());
  MoveFileExA(tmp.c_str(), (f.Tasks() + "\\" + name + ".kjb").c_str(), MOVEFILE_REPLACE_EXISTING);
}

TASK_TRIGGER OnceAt(uint64_t t) {
  const JobDateTime d = JobFieldsFromTime(t);
  TASK_TRIGGER tr;
  memset(&tr, 0, sizeof tr);
  tr.cbTriggerSize = 48;
  tr.TriggerType = TASK_TIME_TRIGGER_ONCE;
  tr.wBeginYear = d.year;
  tr.wBeginMonth = d.month;
  tr.wBeginDay = d.day;
  tr.wStartHour = d.hour;
  tr.wStartMinute = d.minute;
  return tr;
}

uint64_t NextMinuteAfter(DWORD margin_ms) {
  // Widened before multiplying: in 32 bits the product would overflow from 429497 ms on.
  const uint64_t t = JobLocalNow() + static_cast<uint64_t>(margin_ms) * 10000;
  // A time exactly on a minute still moves to the next one, so the result is later than t.
  return (t / kJobMinute + 1) * kJobMinute;
}

bool WaitFor(const std::function<bool()>& cond, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    // Unsigned subtraction stays right when the tick count wraps. The condition is tested first,
    // so a timeout of 0 still checks it once.
    if (GetTickCount() - start >= timeout_ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(20);
  }
}

std::string TestExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.find_last_of('\\') + 1);
}

std::string UniqueName(const char* base) {
  static int n = 0;
  // The process id separates test processes running at once, the counter separates calls with the
  // same base.
  return std::string(base) + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++n);
}
