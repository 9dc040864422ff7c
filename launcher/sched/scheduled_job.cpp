/*
 * Loads one job record and keeps its next run in next_run_. Load sets it counting a run at exactly
 * now, and IsDue compares against it and moves it on.
 */
#include "launcher/sched/scheduled_job.h"

#include <string.h>

#include "kiv_names.h"

bool BuildTaskParameter(const std::string& task_path, std::string* out) {
  if (task_path.empty() || task_path.find('"') != std::string::npos) return false;
  *out = std::string(KIV_SWITCH_TASK) + "\"" + task_path + "\"";
  return true;
}

HRESULT CScheduledJob::Load(const std::string& path, uint64_t now) {
  job_path_ = path;
  next_run_ = 0;
  HRESULT hr = record_.Load(path.c_str());
  if (FAILED(hr)) return hr;
  std::string param;
  if (!record_.GetTaskFilePath(&task_path_) || !BuildTaskParameter(task_path_, &param))
    return E_FAIL;
  // Record and paths are filled by this point, so a job that ends in E_ABORT can still be compared
  // with SameAs.
  next_run_ = NextRun(now, JobRunFrom::kIncludingNow);
  return next_run_ == 0 ? E_ABORT : S_OK;
}

HRESULT CScheduledJob::IsDue(uint64_t now) {
  if (next_run_ == 0) return 1;
  if (now < next_run_) return E_FAIL;
  // Computed from now rather than from the old due time, so several runs missed during a gap lead
  // to one start.
  next_run_ = NextRun(now, JobRunFrom::kAfterRun);
  return S_OK;
}

uint64_t CScheduledJob::NextRun(uint64_t now, JobRunFrom from) const {
  return record_.NextRunTimeAt(now, from);
}

bool CScheduledJob::SameAs(const CScheduledJob& other) const {
  return job_path_ == other.job_path_ &&
         memcmp(&record_.Image(), &other.record_.Image(), sizeof(JobRecordImage)) == 0;
}
