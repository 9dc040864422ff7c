// The scheduler back-ends and their tasks.
//
//   SystemScheduler / CKivScheduledTask   tasks as work items of the Windows
//       Task Scheduler 1.0 (in process), each starting the host program with
//       "/task:" and the quoted path of the task's settings file.
//   JobScheduler / JobTask                the engine's own store: a settings
//       file "<name>.task" and a job record "<name>.kjb" per task in
//       "<configuration root>\Tasks", read by the launcher.
//
// JobScheduler reads "UseSystemScheduler" of common.ini once, in Init, and
// then behaves as one or the other. The back-end owns its tasks; they are used
// on the thread of the client that owns the back-end.
//
// Saving a task never loses it: the new files are written under temporary
// names and renamed over, and the files of an old name go only after that. A
// failed save leaves the disk as it was. The launcher is told (refresh event)
// once both files of a job task are on disk.
#ifndef KIV_ENGINE_LIBRARY_TASKS_SCHEDULER_BACKEND_H
#define KIV_ENGINE_LIBRARY_TASKS_SCHEDULER_BACKEND_H

#include <windows.h>
#include <mstask.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/library/jobs/job_record.h"
#include "engine/library/tasks/task_settings.h"

namespace kiv {

class SystemScheduler;

class CKivScheduledTask : public TaskSettings {
 public:
  CKivScheduledTask() = default;
  ~CKivScheduledTask() override;

  // "<task store>\<name>.task" (without a parent "\<name>.task").
  std::string GetConfigPath() override;
  // Saves the task: settings file and work item (or job record). The result
  // of the first failing step, else S_OK. Reports "CKivScheduledTask::
  // SaveTaskData() SUCCESS" or "... failed".
  HRESULT WriteConfig() override;

  // E_POINTER without work item; keeps it, sets its application to the host
  // program (E_FAIL when that fails) and reads the task's settings file.
  virtual HRESULT Attach(ITask* work_item, const std::string& name);
  // The work item's first trigger, made when it has none.
  virtual HRESULT GetFirstTrigger(ITaskTrigger** trigger);
  virtual HRESULT GetAccountInformation(std::wstring* name);
  virtual HRESULT SetAccountInformation(const wchar_t* name, const wchar_t* password);
  virtual HRESULT CallSystemDialog(HWND parent);
  // The flag as the work item keeps it: 4096 (wake up) or 4 (disabled), or 0.
  virtual HRESULT GetEnableWakeUpPC(LONG* value);
  virtual HRESULT SetEnableWakeUpPC(LONG value);
  virtual HRESULT GetDisabled(LONG* value);
  virtual HRESULT SetDisabled(LONG value);
  virtual HRESULT SetTrigger(const TASK_TRIGGER* trigger);
  virtual HRESULT GetTrigger(TASK_TRIGGER* trigger);
  virtual HRESULT GetTriggerString(std::wstring* text);
  virtual HRESULT GetIdleWait(WORD* idle, WORD* deadline);
  virtual HRESULT SetIdleWait(WORD idle, WORD deadline);
  // Deletes the task's files (settings file, and the work item file or job
  // record). E_FAIL when the settings file exists and cannot be deleted.
  virtual HRESULT DeleteTaskFiles();

  // The work item with one added reference, or null.
  ITask* GetWorkItem() const;
  SystemScheduler* scheduler() const { return static_cast<SystemScheduler*>(GetParent()); }

 protected:
  // Writes the work item for the settings file at settings_path, which is
  // already on disk; *on_disk tells whether the item was saved (a failure
  // may come after that, from SaveCompleted). S_OK or the failure.
  virtual HRESULT SaveWorkItem(const std::string& settings_path, bool* on_disk);

 private:
  HRESULT GetFlag(DWORD bit, LONG* value);
  HRESULT SetFlag(DWORD bit, LONG value);

  ITask* work_item_ = nullptr;
};

class SystemScheduler : public EngineObject {
 public:
  SystemScheduler() = default;
  ~SystemScheduler() override;

  // "<configuration root>\Tasks".
  std::string GetConfigPath() override;
  HRESULT LoadSettings(ConfigFile*) override { return S_OK; }
  HRESULT SaveSettings(ConfigFile*) override { return S_OK; }

  // Sets the listener, creates the Task Scheduler in process and lists its
  // work items. The creation's failure or Refresh's result.
  virtual HRESULT Init(EngineListener* listener);
  // The same with a given Task Scheduler (one reference taken); for tests.
  HRESULT InitWith(EngineListener* listener, ITaskScheduler* scheduler);
  // Lists the work items that start the running program.
  virtual HRESULT Refresh();
  virtual HRESULT AddTask(const std::string& name, ITask* work_item);
  // E_INVALIDARG when the task is not in the list.
  virtual HRESULT DeleteTask(CKivScheduledTask* task);
  virtual HRESULT DeleteTaskAt(int index);
  // A new task under the name ("New task" for empty), made unique; null
  // when no task could be made. E_INVALIDARG in *result for a name that is
  // not one file name (IsValidTaskName).
  virtual CKivScheduledTask* CreateTask(const std::string& name, HRESULT* result);
  virtual std::string GetTimeFormatString() { return time_format_; }
  virtual void SetTimeFormatString(const std::string& f) { time_format_ = f; }

  int GetTaskCount() const { return static_cast<int>(tasks_.size()); }
  CKivScheduledTask* GetTask(int index) const;
  int IndexOf(const CKivScheduledTask* task) const;
  // True when a listed task has the name (letter case aside): a created task
  // that is not saved yet holds its name too.
  bool HasTaskNamed(const std::string& name) const;
  static std::string MakeTaskName(const std::string& name) { return name.empty() ? "New task" : name; }
  ITaskScheduler* task_scheduler() const { return scheduler_; }

 protected:
  void ClearTasks() { tasks_.clear(); }
  void Append(CKivScheduledTask* task) { tasks_.emplace_back(task); }
  void RemoveAt(int index) { tasks_.erase(tasks_.begin() + index); }

 private:
  ITaskScheduler* scheduler_ = nullptr;
  std::vector<std::unique_ptr<CKivScheduledTask>> tasks_;
  std::string time_format_;
};

class JobTask : public CKivScheduledTask {
 public:
  HRESULT GetAccountInformation(std::wstring*) override { return E_NOTIMPL; }
  HRESULT SetAccountInformation(const wchar_t*, const wchar_t*) override { return E_NOTIMPL; }
  HRESULT CallSystemDialog(HWND) override { return E_NOTIMPL; }
  HRESULT GetEnableWakeUpPC(LONG*) override { return E_NOTIMPL; }
  HRESULT SetEnableWakeUpPC(LONG) override { return E_NOTIMPL; }
  HRESULT GetDisabled(LONG*) override { return E_NOTIMPL; }
  HRESULT SetDisabled(LONG) override { return E_NOTIMPL; }
  HRESULT GetIdleWait(WORD*, WORD*) override { return E_NOTIMPL; }
  HRESULT SetIdleWait(WORD, WORD) override { return E_NOTIMPL; }
  HRESULT SetTrigger(const TASK_TRIGGER* trigger) override { return record_.SetTrigger(trigger); }
  HRESULT GetTrigger(TASK_TRIGGER* trigger) override { return record_.GetTrigger(trigger); }
  // "Never", or the next run in the back-end's time format.
  HRESULT GetTriggerString(std::wstring* text) override;
  HRESULT DeleteTaskFiles() override;
  HRESULT WriteConfig() override;

  // E_UNEXPECTED without parent. existing: loads "<store>\<name>.kjb"
  // (E_FAIL when it is not a whole record); else a new empty record. Then
  // reads "<store>\<name>.task".
  HRESULT Open(const std::string& name, bool existing);
  // "<store>\<name>.kjb".
  std::string GetJobFilePath();
  const JobRecord& record() const { return record_; }

 private:
  JobRecord record_;
  std::string job_file_path_;  // where the record was loaded from or saved to
};

class JobScheduler : public SystemScheduler {
 public:
  HRESULT Init(EngineListener* listener) override;
  HRESULT Refresh() override;
  HRESULT DeleteTaskAt(int index) override;
  CKivScheduledTask* CreateTask(const std::string& name, HRESULT* result) override;
  LONG use_system_scheduler() const { return use_system_; }

 private:
  LONG use_system_ = 0;
};

// Writes the bytes under "<path>.tmp" (replacing any such file). S_OK or the
// failure, with no temporary file left behind.
HRESULT WriteTemporary(const std::string& path, const std::string& bytes);
// Renames "<path>.tmp" over path.
HRESULT CommitTemporary(const std::string& path);
void DropTemporary(const std::string& path);
// Deletes the file; true also when it was not there (or path is empty).
bool RemoveTaskFile(const std::string& path);
// The same path, letter case aside.
bool SameTaskPath(const std::string& a, const std::string& b);

}  // namespace kiv

#endif
