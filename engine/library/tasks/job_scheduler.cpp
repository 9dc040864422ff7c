// The own back-end: a settings file and a job record per task in the task
// store, read by the launcher.
#include "engine/library/jobs/jobsignal.h"
#include "engine_state.h"
#include "file_system.h"
#include "kiv_names.h"
#include "path_utils.h"
#include "scheduler_backend.h"
#include "trigger_text.h"

namespace kiv {

namespace {

LONG ReadSwitchFromCommonIni() {
  std::unique_ptr<ConfigFile> common(OpenConfigFile(CommonIniPath()));
  if (!common) return 0;
  common->Load();
  return common->GetInt("Settings", "UseSystemScheduler", 0);
}

}  // namespace

// ---- JobTask ----------------------------------------------------------------

std::string JobTask::GetJobFilePath() { return ReplaceExtension(GetConfigPath(), KIV_JOB_RECORD_EXT); }

HRESULT JobTask::Open(const std::string& name, bool existing) {
  if (!GetParent()) return E_UNEXPECTED;
  SetName(name);
  if (existing) {
    const std::string path = GetJobFilePath();
    if (FAILED(record_.Load(path.c_str()))) return E_FAIL;
    job_file_path_ = path;
  } else {
    record_ = JobRecord();
    job_file_path_.clear();
  }
  return LoadByName(name);
}

HRESULT JobTask::WriteConfig() {
  const std::string settings_path = GetConfigPath();
  const std::string job_path = GetJobFilePath();
  const std::string old_settings = GetTaskFilePath();
  const std::string old_job = job_file_path_;

  // Planned in memory: a file object without path is never written.
  std::unique_ptr<ConfigFile> config(OpenConfigFile(""));
  if (!config) return E_FAIL;
  TaskSettings::SaveSettings(config.get());
  set_task_file_path(old_settings);
  JobRecord record = record_;
  record.SetTaskFilePath(settings_path.c_str());
  const JobRecordImage& image = record.Image();
  const std::string job_bytes(reinterpret_cast<const char*>(&image), sizeof image);

  // Both files under temporary names first: until both renames are done the
  // old pair is what the launcher and the next Scheduler see.
  HRESULT hr = WriteTemporary(settings_path, config->parser().Serialize());
  if (SUCCEEDED(hr)) {
    hr = WriteTemporary(job_path, job_bytes);
    if (FAILED(hr)) DropTemporary(settings_path);
  }
  // The settings file goes first, so a job record never names a missing file.
  if (SUCCEEDED(hr)) {
    hr = CommitTemporary(settings_path);
    if (FAILED(hr)) DropTemporary(job_path);
  }
  if (SUCCEEDED(hr)) {
    hr = CommitTemporary(job_path);
    // A settings file of a new name without its record would be a stray.
    if (FAILED(hr) && !SameTaskPath(old_settings, settings_path)) RemoveTaskFile(settings_path);
  }
  if (FAILED(hr)) {
    Error(hr, "CKivScheduledTask::SaveTaskData() failed");
    return hr;
  }
  if (!old_job.empty() && !SameTaskPath(old_job, job_path)) RemoveTaskFile(old_job);
  if (!old_settings.empty() && !SameTaskPath(old_settings, settings_path)) RemoveTaskFile(old_settings);
  record_.SetTaskFilePath(settings_path.c_str());
  job_file_path_ = job_path;
  set_task_file_path(settings_path);
  Info("CKivScheduledTask::SaveTaskData() SUCCESS");
  JobSignalTaskRefresh();  // no launcher running is no error
  return S_OK;
}

HRESULT JobTask::DeleteTaskFiles() {
  HRESULT hr = CKivScheduledTask::DeleteTaskFiles();
  RemoveTaskFile(job_file_path_);
  JobSignalTaskRefresh();
  return hr;
}

HRESULT JobTask::GetTriggerString(std::wstring* text) {
  if (!text) return E_POINTER;
  std::string out = "Never";
  const uint64_t t = record_.NextRunTime();
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  SYSTEMTIME st;
  if (t != 0 && FileTimeToSystemTime(&ft, &st)) {
    char date[261] = {}, time[261] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 260);
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS | TIME_FORCE24HOURFORMAT, &st, "HH':'mm", time, 260);
    out = FormatTriggerText(scheduler() ? scheduler()->GetTimeFormatString() : std::string(), time, date);
  }
  int n = MultiByteToWideChar(CP_ACP, 0, out.c_str(), -1, nullptr, 0);
  if (n <= 0) return HRESULT_FROM_WIN32(GetLastError());
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, out.c_str(), -1, &w[0], n);
  w.resize(n - 1);
  *text = w;
  return S_OK;
}

// ---- JobScheduler -----------------------------------------------------------

HRESULT JobScheduler::Init(EngineListener* listener) {
  use_system_ = ReadSwitchFromCommonIni();
  if (use_system_) return SystemScheduler::Init(listener);
  SetListener(listener);
  return Refresh();
}

HRESULT JobScheduler::Refresh() {
  if (use_system_) return SystemScheduler::Refresh();
  ClearTasks();
  WIN32_FIND_DATAA found;
  const std::string folder = GetConfigPath();
  HANDLE h = FindFirstFileA((folder + "\\*" KIV_JOB_RECORD_EXT).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return S_OK;
  do {
    if (found.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY) continue;
    // "*.kjb" also matches longer extensions through short names.
    if (!SameTaskPath(PathExtension(found.cFileName), KIV_JOB_RECORD_EXT)) continue;
    std::unique_ptr<JobTask> task(new JobTask);
    task->SetParent(this);
    if (FAILED(task->Open(PathTitle(found.cFileName), true))) continue;
    task->SetListener(listener());
    Append(task.release());
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return S_OK;
}

HRESULT JobScheduler::DeleteTaskAt(int index) {
  if (use_system_) return SystemScheduler::DeleteTaskAt(index);
  CKivScheduledTask* task = GetTask(index);
  if (!task) return S_OK;
  task->DeleteTaskFiles();
  RemoveAt(index);
  return S_OK;
}

CKivScheduledTask* JobScheduler::CreateTask(const std::string& name, HRESULT* result) {
  if (use_system_) return SystemScheduler::CreateTask(name, result);
  HRESULT dummy;
  HRESULT& hr = result ? *result : dummy;
  const std::string base = MakeTaskName(name);
  if (!IsValidTaskName(base)) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  std::string candidate = base;
  for (int n = 1; HasTaskNamed(candidate) || FileExists(GetConfigPath() + "\\" + candidate + KIV_JOB_RECORD_EXT); ++n)
    candidate = base + "(" + std::to_string(n) + ")";
  std::unique_ptr<JobTask> task(new JobTask);
  task->SetParent(this);
  hr = task->Open(candidate, false);
  if (FAILED(hr)) return nullptr;
  task->SetListener(listener());
  JobTask* raw = task.release();
  Append(raw);
  hr = S_OK;
  return raw;
}

}  // namespace kiv
