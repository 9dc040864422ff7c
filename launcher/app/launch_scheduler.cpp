/*
 * Keeps a job list in step with the task store and starts the main program when a task falls due.
 * Start works out the folders, creates the named event and a worker thread, then loads the jobs.
 * From then on the worker reloads on a signal or timeout, while CheckAt runs on the caller's
 * thread. Both go through the same critical section, so a check never sees a half-built list.
 */
#include "launcher/app/launch_scheduler.h"

#include <shellapi.h>

#include "engine/library/jobs/jobclock.h"

namespace {

class Lock {
 public:
  explicit Lock(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
  ~Lock() { LeaveCriticalSection(cs_); }

 private:
  CRITICAL_SECTION* cs_;
};

// Drive and directory of a path, with the trailing backslash.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  // Without a slash only a drive prefix is left: "C:kiv.exe" gives "C:" with no backslash, and a
  // bare "kiv.exe" gives an empty string.
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

}  // namespace

void CLaunchScheduler::ShellRun(const std::string& program, const std::string& params,
                                const std::string& folder) {
  ShellExecuteA(nullptr, "open", program.c_str(), params.empty() ? nullptr : params.c_str(),
                folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
}

CLaunchScheduler::CLaunchScheduler(std::string event_name, Runner run, DWORD rescan_ms)
    : event_name_(std::move(event_name)), run_(std::move(run)), rescan_ms_(rescan_ms) {
  InitializeCriticalSection(&lock_);
}

CLaunchScheduler::~CLaunchScheduler() {
  if (event_) {
    // The flag must be set before the event. A worker woken first could find it still 0, reload,
    // and go back to waiting.
    InterlockedExchange(&stop_, 1);
    SetEvent(event_);
    if (worker_) WaitForSingleObject(worker_, INFINITE);
  }
  if (worker_) CloseHandle(worker_);
  if (event_) CloseHandle(event_);
  {
    // Taken only after the worker has ended; holding it during the wait would deadlock with a
    // worker about to reload.
    Lock l(&lock_);
    jobs_.Clear();
  }
  DeleteCriticalSection(&lock_);
}

HRESULT CLaunchScheduler::Start(const std::string& application_path) {
  if (application_path.empty()) return E_FAIL;
  // The paths are stored before the thread exists because the worker's reload reads task_folder_.
  app_path_ = application_path;
  program_folder_ = FolderOf(application_path);
  task_folder_ = program_folder_ + KIV_CONFIG_FOLDER "\\" KIV_TASK_STORE_FOLDER;
  event_ = CreateEventA(nullptr, FALSE, FALSE, event_name_.c_str());
  if (!event_) return HRESULT_FROM_WIN32(GetLastError());
  worker_ = CreateThread(nullptr, 0, &CLaunchScheduler::WorkerMain, this, 0, nullptr);
  // The event stays open on this path; the destructor closes it.
  if (!worker_) return HRESULT_FROM_WIN32(GetLastError());
  return Reload();
}

DWORD WINAPI CLaunchScheduler::WorkerMain(void* p) {
  CLaunchScheduler* self = static_cast<CLaunchScheduler*>(p);
  for (;;) {
    const DWORD r = WaitForSingleObject(self->event_, self->rescan_ms_);
    // A failed wait also ends the worker, since looping on it would spin without a pause.
    if (self->stop_ || (r != WAIT_OBJECT_0 && r != WAIT_TIMEOUT)) break;
    // The event is auto-reset and set (not pulsed) by the engine: a change
    // made while this reload runs leaves it set, so the next wait returns at
    // once. The timed wait rescans the store even if a signal went missing.
    if (self->worker_hook_) self->worker_hook_();
    self->ReloadLocked(ReloadMode::kKeepDue);
    InterlockedIncrement(&self->worker_reloads_);
  }
  return 0;
}

void CLaunchScheduler::ReloadLocked(ReloadMode mode) {
  Lock l(&lock_);
  jobs_.Reload(task_folder_, JobLocalNow(), mode);
}

int CLaunchScheduler::Reload() {
  ReloadLocked(ReloadMode::kFresh);
  return 0;
}

int CLaunchScheduler::Check() { return CheckAt(JobLocalNow()); }

int CLaunchScheduler::CheckAt(uint64_t now) {
  Lock l(&lock_);
  if (!enabled_) return 0;
  return jobs_.Check(now, [this](const std::string& params) { RunMainProgram(params); });
}

void CLaunchScheduler::SetEnabled(DWORD value) {
  // Values are compared as given, so going from 1 to 2 counts as a change and reloads too.
  if (value == enabled_) return;
  Reload();
  Lock l(&lock_);
  enabled_ = value;
}

int CLaunchScheduler::RunMainProgram(const std::string& params) {
  if (run_) run_(app_path_, params, program_folder_);
  return 0;
}

std::vector<uint64_t> CLaunchScheduler::NextRuns() {
  Lock l(&lock_);
  std::vector<uint64_t> out;
  for (const auto& j : jobs_.Jobs()) out.push_back(j->CachedNextRun());
  return out;
}
