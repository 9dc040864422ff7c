// LaunchJobList: the launcher's list of loaded jobs and the due check over it.
// Not locked: CLaunchScheduler holds its lock around every call.
#ifndef KIV_LAUNCHER_LAUNCH_JOB_LIST_H
#define KIV_LAUNCHER_LAUNCH_JOB_LIST_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/sched/scheduled_job.h"

enum class ReloadMode {
  kFresh,     // every next run computed from now: a passed run is dropped
  kKeepDue,   // an unchanged job (same file, same bytes) keeps its cached next
              // run, so a run that fell due just before the reload still
              // starts, and one that has started does not come back
};

class LaunchJobList {
 public:
  // Rebuilds the list from "<folder>\*.kjb" in the order of the folder listing;
  // files that cannot be loaded or have no run ahead are left out.
  void Reload(const std::string& folder, uint64_t now, ReloadMode mode);

  // Starts the first job in list order that is due at `now` by calling
  // run("/task:\"<path>\""); at most one per call. Returns 1 when a task was
  // started, 0 otherwise.
  int Check(uint64_t now, const std::function<void(const std::string&)>& run);

  void Clear() { jobs_.clear(); }
  const std::vector<std::unique_ptr<CScheduledJob>>& Jobs() const { return jobs_; }

 private:
  std::vector<std::unique_ptr<CScheduledJob>> jobs_;
};

#endif
