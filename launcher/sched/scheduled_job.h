// CScheduledJob: one job record loaded by the launcher, with its cached next
// run. Times are local, on the scale of engine/library/jobs/jobcalendar.h.
#ifndef KIV_LAUNCHER_SCHEDULED_JOB_H
#define KIV_LAUNCHER_SCHEDULED_JOB_H

#include <stdint.h>

#include <string>

#include "engine/library/jobs/job_record.h"
#include "kivtypes.h"


class CScheduledJob {
 public:
  // Reads the record and computes its next run from `now` (a run at exactly
  // now counts). The open or read error as it comes (E_FAIL for a short file);
  // E_FAIL for a task path without terminator in its field or holding a double
  // quote (it could not be passed on a command line as one argument); E_ABORT
  // when the trigger has no run ahead: such a job is not kept.
  HRESULT Load(const std::string& path, uint64_t now);

  // 0 when the job is due at `now`; its next run then moves strictly past
  // `now`, so one due time starts the task once. 1 when it has no next run,
  // E_FAIL when its next run lies ahead.
  HRESULT IsDue(uint64_t now);

  // The trigger's first run ahead of now (JobNextRun), 0 for none.
  uint64_t NextRun(uint64_t now, JobRunFrom from) const;

  uint64_t CachedNextRun() const { return next_run_; }
  void SetCachedNextRun(uint64_t t) { next_run_ = t; }
  const JobRecord& Record() const { return record_; }
  const std::string& TaskFilePath() const { return task_path_; }
  const std::string& JobFilePath() const { return job_path_; }

  // True when both come from the same file with the same bytes.
  bool SameAs(const CScheduledJob& other) const;

 private:
  JobRecord record_;
  std::string job_path_;
  std::string task_path_;
  uint64_t next_run_ = 0;
};

// The main program's parameter string for a task: /task:"<path>". False (and
// nothing written) for an empty path or one holding a double quote.
bool BuildTaskParameter(const std::string& task_path, std::string* out);

#endif
