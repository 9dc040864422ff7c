/*
 * Rebuilds the job list from the folder and starts due jobs from it. Reload fills a separate list
 * while the old one is still there to compare with, then swaps it in; Check later uses the next
 * runs cached in those jobs.
 */
#include "launcher/sched/launch_job_list.h"

#include "kiv_names.h"
#include "launcher/fs/dir_list.h"

void LaunchJobList::Reload(const std::string& folder, uint64_t now, ReloadMode mode) {
  std::vector<std::unique_ptr<CScheduledJob>> fresh;
  for (const std::string& name : DirListFiles(folder, KIV_JOB_RECORD_EXT)) {
    auto job = std::make_unique<CScheduledJob>();
    const HRESULT hr = job->Load(DirJoin(folder, name), now);
    const CScheduledJob* old = nullptr;
    // E_ABORT means a readable record with no run ahead, which may still be owed a run cached
    // before the reload.
    if (mode == ReloadMode::kKeepDue && (SUCCEEDED(hr) || hr == E_ABORT)) {
      for (const auto& o : jobs_)
        if (o->SameAs(*job)) old = o.get();
    }
    if (old) {
      // Its last run has already started, so the job is dropped.
      if (old->CachedNextRun() == 0) continue;
      job->SetCachedNextRun(old->CachedNextRun());
    } else if (FAILED(hr)) {
      continue;
    }
    fresh.push_back(std::move(job));
  }
  jobs_ = std::move(fresh);
}

int LaunchJobList::Check(uint64_t now, const std::function<void(const std::string&)>& run) {
  for (const auto& job : jobs_) {
    // Having no next run gives 1, which SUCCEEDED would accept, hence the exact comparison.
    if (job->IsDue(now) != S_OK) continue;
    std::string param;
    if (!BuildTaskParameter(job->TaskFilePath(), &param)) continue;
    run(param);
    return 1;
  }
  return 0;
}
