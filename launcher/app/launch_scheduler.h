// CLaunchScheduler: the launcher's scheduler over the task store. It owns the
// refresh event, a worker thread that reloads the job list whenever the event
// is set (and once a minute in any case), and the due check that starts the
// main program with /task:"<task file>".
//
// Threads: the GUI thread calls everything public; the worker only reloads.
// One lock guards the job list and the on/off state; Reload and Check hold it
// for their whole run, the start of the main program included.
#ifndef KIV_LAUNCHER_LAUNCH_SCHEDULER_H
#define KIV_LAUNCHER_LAUNCH_SCHEDULER_H

#include <windows.h>

#include <functional>
#include <string>

#include "kiv_names.h"
#include "launcher/sched/launch_job_list.h"

class CLaunchScheduler {
 public:
  // Starts a program: (program path, parameters, working folder or empty).
  typedef std::function<void(const std::string&, const std::string&, const std::string&)> Runner;

  // The shell's "open" of the program, normal show state, no owner window.
  static void ShellRun(const std::string& program, const std::string& params,
                       const std::string& folder);

  explicit CLaunchScheduler(std::string event_name = KIV_REFRESH_TASKS_EVENT,
                            Runner run = &CLaunchScheduler::ShellRun, DWORD rescan_ms = 60000);
  // Stops the worker and waits for it to end before the list and lock go.
  ~CLaunchScheduler();
  CLaunchScheduler(const CLaunchScheduler&) = delete;
  CLaunchScheduler& operator=(const CLaunchScheduler&) = delete;

  // E_FAIL for an empty path; the system error when the event or the worker
  // cannot be made; else loads the jobs and S_OK.
  HRESULT Start(const std::string& application_path);

  // Rebuilds the job list, every next run computed from now. Returns 0.
  int Reload();
  // Starts the first due task, if any; nothing while off. 1 when one started.
  int Check();
  int CheckAt(uint64_t now);

  // Off (0) or on (any other value, kept as given). A change reloads first,
  // so a run that passed while off does not start.
  void SetEnabled(DWORD value);
  DWORD GetEnabled() const { return enabled_; }

  // Starts the main program with the parameters, the program folder as its
  // working folder. Returns 0.
  int RunMainProgram(const std::string& params);

  const std::string& ApplicationPath() const { return app_path_; }
  const std::string& ProgramFolder() const { return program_folder_; }  // ends with '\'
  const std::string& TaskFolder() const { return task_folder_; }

  // Called by the worker after each wake-up, before it takes the lock to
  // reload. Set before Start; tests use it to hold the worker.
  void SetWorkerHook(std::function<void()> hook) { worker_hook_ = std::move(hook); }

  // Reloads done by the worker so far (for tests that wait for one).
  LONG WorkerReloads() const { return worker_reloads_; }
  // The next runs of the listed jobs, in list order.
  std::vector<uint64_t> NextRuns();

 private:
  static DWORD WINAPI WorkerMain(void* self);
  void ReloadLocked(ReloadMode mode);

  std::string event_name_;
  Runner run_;
  std::function<void()> worker_hook_;
  DWORD rescan_ms_;
  volatile LONG stop_ = 0;
  volatile DWORD enabled_ = 0;
  volatile LONG worker_reloads_ = 0;
  std::string app_path_, program_folder_, task_folder_;
  LaunchJobList jobs_;
  CRITICAL_SECTION lock_;
  HANDLE worker_ = nullptr;
  HANDLE event_ = nullptr;
};

#endif
