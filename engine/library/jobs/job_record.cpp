/*
 * Keeps one job image in memory and moves it byte for byte to and from disk through JobFileRead
 * and JobFileWrite, while run times are worked out by JobNextRun from the stored trigger. Load and
 * Save empty the remembered path before anything else, so a failed call leaves no path behind.
 */
#include "engine/library/jobs/job_record.h"

#include <string.h>

#include "engine/library/jobs/jobclock.h"
#include "engine/library/jobs/jobfile.h"

JobRecord::JobRecord() {
  memset(&image_, 0, sizeof(image_));
  image_.Trigger.cbTriggerSize = kJobTriggerSize;
}

void JobRecord::SetTaskFilePath(const char* path) {
  // Clearing the whole field keeps the tail of a longer earlier path out of the saved file, and
  // the last byte stays zero as terminator.
  memset(image_.TaskFilePath, 0, sizeof(image_.TaskFilePath));
  if (!path) return;
  const size_t n = strnlen(path, kJobPathSize - 1);
  memcpy(image_.TaskFilePath, path, n);
}

bool JobRecord::GetTaskFilePath(std::string* out) const {
  // The search is bounded because an image loaded from a file may lack a terminator.
  const void* zero = memchr(image_.TaskFilePath, 0, sizeof(image_.TaskFilePath));
  if (!zero) {
    out->clear();
    return false;
  }
  out->assign(image_.TaskFilePath, static_cast<const char*>(zero) - image_.TaskFilePath);
  return true;
}

HRESULT JobRecord::SetTrigger(const TASK_TRIGGER* trigger) {
  if (!trigger) return E_POINTER;
  if (trigger->cbTriggerSize != kJobTriggerSize) return E_INVALIDARG;
  memcpy(&image_.Trigger, trigger, kJobTriggerSize);
  return S_OK;
}

HRESULT JobRecord::GetTrigger(TASK_TRIGGER* trigger) const {
  if (!trigger) return E_POINTER;
  memcpy(trigger, &image_.Trigger, kJobTriggerSize);
  return S_OK;
}

HRESULT JobRecord::Load(const char* path) {
  file_path_.clear();
  if (!path) return E_POINTER;
  // Reading into a local copy keeps image_ intact when the read fails.
  JobRecordImage in;
  size_t got = 0;
  HRESULT hr = JobFileRead(path, &in, sizeof(in), &got);
  if (FAILED(hr)) return hr;
  if (got < sizeof(in)) {
    memset(&image_, 0, sizeof(image_));
    return E_FAIL;
  }
  image_ = in;
  file_path_ = path;
  return S_OK;
}

HRESULT JobRecord::Save(const char* path) {
  file_path_.clear();
  if (!path) return E_POINTER;
  HRESULT hr = JobFileWrite(path, &image_, sizeof(image_));
  if (SUCCEEDED(hr)) file_path_ = path;
  return hr;
}

uint64_t JobRecord::NextRunTime() const {
  return NextRunTimeAt(JobLocalNow(), JobRunFrom::kIncludingNow);
}

uint64_t JobRecord::NextRunTimeAt(uint64_t now, JobRunFrom from) const {
  return JobNextRun(image_.Trigger, now, from);
}
