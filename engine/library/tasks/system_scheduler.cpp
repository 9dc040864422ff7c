// The system back-end: tasks as work items of the Windows Task Scheduler.
#include <algorithm>
#include <cwctype>

#include "engine_state.h"
#include "file_system.h"
#include "kiv_names.h"
#include "localized_text.h"
#include "messages.h"
#include "path_utils.h"
#include "scheduler_backend.h"

namespace kiv {

namespace {

std::wstring Wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
  std::wstring w(n > 0 ? n : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &w[0], n);
  w.resize(wcslen(w.c_str()));
  return w;
}

std::string Ansi(const wchar_t* w) {
  if (!w || !*w) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n : 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, w, -1, &s[0], n, nullptr, nullptr);
  s.resize(strlen(s.c_str()));
  return s;
}

std::string Upper(std::string s) {
  CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
  return s;
}

HRESULT LastErrorHr() {
  DWORD e = GetLastError();
  return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

// The work item of a name as Enum gives it ("<name>.job"). Some Task
// Schedulers refuse the extension in Activate; they get the bare name.
HRESULT ActivateWorkItem(ITaskScheduler* scheduler, const std::string& item_name, ITask** task) {
  HRESULT hr = scheduler->Activate(Wide(item_name).c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task));
  if (FAILED(hr) && item_name.size() > 4) {
    const std::string bare = item_name.substr(0, item_name.size() - 4);
    HRESULT again = scheduler->Activate(Wide(bare).c_str(), IID_ITask, reinterpret_cast<IUnknown**>(task));
    if (SUCCEEDED(again)) hr = again;
  }
  return hr;
}

}  // namespace

bool RemoveTaskFile(const std::string& path) {
  if (path.empty()) return true;
  // The Task Scheduler's service reads and rewrites work items on its own;
  // while it has one open the deletion is refused for a moment.
  for (int attempt = 0;; ++attempt) {
    if (DeleteFileA(path.c_str())) return true;
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return true;
    if ((e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED) || attempt == 40) return false;
    Sleep(50);
  }
}

bool SameTaskPath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

HRESULT WriteTemporary(const std::string& path, const std::string& bytes) {
  const std::string tmp = path + ".tmp";
  HRESULT hr = PreparePathForWrite(tmp, true);
  if (FAILED(hr)) return hr;
  HANDLE h = CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErrorHr();
  DWORD put = 0;
  hr = S_OK;
  if (!bytes.empty() && (!WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
                         put != bytes.size()))
    hr = LastErrorHr();
  if (!FlushFileBuffers(h) && SUCCEEDED(hr)) hr = LastErrorHr();
  CloseHandle(h);
  if (FAILED(hr)) DeleteFileA(tmp.c_str());
  return hr;
}

HRESULT CommitTemporary(const std::string& path) {
  const std::string tmp = path + ".tmp";
  if (MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return S_OK;
  HRESULT hr = LastErrorHr();
  DeleteFileA(tmp.c_str());
  return hr;
}

void DropTemporary(const std::string& path) { DeleteFileA((path + ".tmp").c_str()); }

// ---- CKivScheduledTask ----------------------------------------------------

CKivScheduledTask::~CKivScheduledTask() {
  if (work_item_) work_item_->Release();
}

std::string CKivScheduledTask::GetConfigPath() {
  const std::string file = "\\" + GetName() + KIV_TASK_FILE_EXT;
  return scheduler() ? scheduler()->GetConfigPath() + file : file;
}

ITask* CKivScheduledTask::GetWorkItem() const {
  if (work_item_) work_item_->AddRef();
  return work_item_;
}

HRESULT CKivScheduledTask::Attach(ITask* work_item, const std::string& name) {
  if (!work_item) return E_POINTER;
  work_item->AddRef();
  if (work_item_) work_item_->Release();
  work_item_ = work_item;
  if (FAILED(work_item_->SetApplicationName(Wide(GetHostPath()).c_str()))) return E_FAIL;
  return LoadByName(name);
}

HRESULT CKivScheduledTask::WriteConfig() {
  const std::string settings_path = GetConfigPath();
  const std::string old_settings = GetTaskFilePath();
  // Planned in memory: a file object without path is never written.
  std::unique_ptr<ConfigFile> config(OpenConfigFile(""));
  if (!config) return E_FAIL;
  TaskSettings::SaveSettings(config.get());
  set_task_file_path(old_settings);
  // The settings file first, so the work item never names a missing file.
  HRESULT hr = WriteTemporary(settings_path, config->parser().Serialize());
  if (SUCCEEDED(hr)) hr = CommitTemporary(settings_path);
  bool item_on_disk = false;
  if (SUCCEEDED(hr)) {
    hr = SaveWorkItem(settings_path, &item_on_disk);
    // Without its work item a new settings file would be a stray.
    if (!item_on_disk && !SameTaskPath(old_settings, settings_path)) RemoveTaskFile(settings_path);
  }
  if (item_on_disk) {
    if (!old_settings.empty() && !SameTaskPath(old_settings, settings_path)) RemoveTaskFile(old_settings);
    set_task_file_path(settings_path);
  }
  if (FAILED(hr)) {
    Error(hr, "CKivScheduledTask::SaveTaskData() failed");
    return hr;
  }
  Info("CKivScheduledTask::SaveTaskData() SUCCESS");
  return S_OK;
}

HRESULT CKivScheduledTask::SaveWorkItem(const std::string& settings_path, bool* on_disk) {
  *on_disk = false;
  IPersistFile* file = nullptr;
  HRESULT hr = work_item_ ? work_item_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)) : E_FAIL;
  if (FAILED(hr) || !file) {
    if (SUCCEEDED(hr)) hr = E_NOINTERFACE;
    Error(hr, "QI for IPersistFile failed");
    return hr;
  }
  work_item_->SetParameters(Wide(std::string(KIV_SWITCH_TASK) + "\"" + settings_path + "\"").c_str());
  // The host program starts in its own folder, as the launcher starts it: a
  // work item without a working folder is not run by every Task Scheduler
  // (Wine's service refuses to start it at all).
  work_item_->SetWorkingDirectory(Wide(PathFolder(GetHostPath())).c_str());
  LPOLESTR current = nullptr;
  hr = file->GetCurFile(&current);
  if (FAILED(hr) || !current) {
    if (SUCCEEDED(hr)) hr = E_FAIL;
    Error(hr, "pPersistFile->GetCurFile() failed");
    file->Release();
    return hr;
  }
  const std::string old_path = Ansi(current);
  CoTaskMemFree(current);
  const PathParts parts = SplitPath(old_path);
  const std::string new_path = parts.drive + parts.dir + GetName() + parts.ext;
  hr = file->Save(Wide(new_path).c_str(), TRUE);
  if (FAILED(hr)) {
    Error(hr, "pPersistFile->Save() failed");
  } else {
    // The new item is on disk; only now may the old-name file go.
    *on_disk = true;
    if (!SameTaskPath(old_path, new_path)) RemoveTaskFile(old_path);
    HRESULT done = file->SaveCompleted(Wide(new_path).c_str());
    // A Task Scheduler without SaveCompleted has saved all the same.
    if (FAILED(done) && done != E_NOTIMPL) {
      Error(done, "pPersistFile->SaveCompleted() failed");
      hr = done;
    }
  }
  file->Release();
  return hr;
}

HRESULT CKivScheduledTask::GetFirstTrigger(ITaskTrigger** trigger) {
  if (!trigger) return E_POINTER;
  *trigger = nullptr;
  if (!work_item_) return E_FAIL;
  WORD count = 0;
  if (SUCCEEDED(work_item_->GetTriggerCount(&count)) && count > 0) return work_item_->GetTrigger(0, trigger);
  WORD index = 0;
  return work_item_->CreateTrigger(&index, trigger);
}

HRESULT CKivScheduledTask::SetTrigger(const TASK_TRIGGER* t) {
  if (!t) return E_POINTER;
  ITaskTrigger* trigger = nullptr;
  HRESULT hr = GetFirstTrigger(&trigger);
  if (FAILED(hr)) return hr;
  TASK_TRIGGER copy = *t;
  hr = trigger->SetTrigger(&copy);
  trigger->Release();
  return hr;
}

HRESULT CKivScheduledTask::GetTrigger(TASK_TRIGGER* t) {
  if (!t) return E_POINTER;
  ITaskTrigger* trigger = nullptr;
  HRESULT hr = GetFirstTrigger(&trigger);
  if (FAILED(hr)) return hr;
  t->cbTriggerSize = sizeof(TASK_TRIGGER);
  hr = trigger->GetTrigger(t);
  trigger->Release();
  return hr;
}

HRESULT CKivScheduledTask::GetTriggerString(std::wstring* text) {
  if (!text) return E_POINTER;
  ITaskTrigger* trigger = nullptr;
  HRESULT hr = GetFirstTrigger(&trigger);
  if (FAILED(hr)) return hr;
  LPWSTR s = nullptr;
  hr = trigger->GetTriggerString(&s);
  trigger->Release();
  if (SUCCEEDED(hr)) *text = s ? s : L"";
  CoTaskMemFree(s);
  return hr;
}

HRESULT CKivScheduledTask::GetAccountInformation(std::wstring* name) {
  if (!name) return E_POINTER;
  if (!work_item_) return E_FAIL;
  LPWSTR s = nullptr;
  HRESULT hr = work_item_->GetAccountInformation(&s);
  if (SUCCEEDED(hr)) *name = s ? s : L"";
  CoTaskMemFree(s);
  return hr;
}

HRESULT CKivScheduledTask::SetAccountInformation(const wchar_t* name, const wchar_t* password) {
  return work_item_ ? work_item_->SetAccountInformation(name, password) : E_FAIL;
}

HRESULT CKivScheduledTask::CallSystemDialog(HWND parent) {
  return work_item_ ? work_item_->EditWorkItem(parent, 0) : E_FAIL;
}

HRESULT CKivScheduledTask::GetFlag(DWORD bit, LONG* value) {
  if (!value) return E_POINTER;
  if (!work_item_) return E_FAIL;
  DWORD flags = 0;
  HRESULT hr = work_item_->GetFlags(&flags);
  if (SUCCEEDED(hr)) *value = static_cast<LONG>(flags & bit);
  return hr;
}

HRESULT CKivScheduledTask::SetFlag(DWORD bit, LONG value) {
  if (!work_item_) return E_FAIL;
  DWORD flags = 0;
  HRESULT hr = work_item_->GetFlags(&flags);
  if (FAILED(hr)) return hr;
  return work_item_->SetFlags(value ? flags | bit : flags & ~bit);
}

HRESULT CKivScheduledTask::GetEnableWakeUpPC(LONG* v) { return GetFlag(TASK_FLAG_SYSTEM_REQUIRED, v); }
HRESULT CKivScheduledTask::SetEnableWakeUpPC(LONG v) { return SetFlag(TASK_FLAG_SYSTEM_REQUIRED, v); }
HRESULT CKivScheduledTask::GetDisabled(LONG* v) { return GetFlag(TASK_FLAG_DISABLED, v); }
HRESULT CKivScheduledTask::SetDisabled(LONG v) { return SetFlag(TASK_FLAG_DISABLED, v); }

HRESULT CKivScheduledTask::GetIdleWait(WORD* idle, WORD* deadline) {
  if (!idle || !deadline) return E_POINTER;
  return work_item_ ? work_item_->GetIdleWait(idle, deadline) : E_FAIL;
}

HRESULT CKivScheduledTask::SetIdleWait(WORD idle, WORD deadline) {
  return work_item_ ? work_item_->SetIdleWait(idle, deadline) : E_FAIL;
}

HRESULT CKivScheduledTask::DeleteTaskFiles() {
  // Where the settings are on disk: a task renamed since its last save still
  // has them under the old name (and the new name may be another task's).
  const std::string path = GetTaskFilePath().empty() ? GetConfigPath() : GetTaskFilePath();
  return RemoveTaskFile(path) ? S_OK : E_FAIL;
}

// ---- SystemScheduler ------------------------------------------------------

SystemScheduler::~SystemScheduler() {
  tasks_.clear();
  if (scheduler_) scheduler_->Release();
}

std::string SystemScheduler::GetConfigPath() {
  return RemoveTrailingBackslashes(GetConfigRoot()) + "\\" KIV_TASK_STORE_FOLDER;
}

HRESULT SystemScheduler::Init(EngineListener* listener) {
  ITaskScheduler* ts = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                reinterpret_cast<void**>(&ts));
  if (FAILED(hr)) {
    SetListener(listener);
    return hr;
  }
  hr = InitWith(listener, ts);
  ts->Release();
  return hr;
}

HRESULT SystemScheduler::InitWith(EngineListener* listener, ITaskScheduler* scheduler) {
  SetListener(listener);
  if (!scheduler) return E_POINTER;
  scheduler->AddRef();
  if (scheduler_) scheduler_->Release();
  scheduler_ = scheduler;
  return SystemScheduler::Refresh();
}

HRESULT SystemScheduler::Refresh() {
  tasks_.clear();
  if (!scheduler_) return E_FAIL;
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  const std::string self = Upper(module);
  IEnumWorkItems* items = nullptr;
  HRESULT hr = scheduler_->Enum(&items);
  if (FAILED(hr) || !items) return FAILED(hr) ? hr : E_FAIL;
  for (;;) {
    LPWSTR* names = nullptr;
    ULONG got = 0;
    hr = items->Next(1024, &names, &got);
    if (FAILED(hr) || got == 0 || !names) {
      CoTaskMemFree(names);
      break;
    }
    for (ULONG i = got; i-- > 0;) {
      const std::string item_name = Ansi(names[i]);
      CoTaskMemFree(names[i]);
      ITask* task = nullptr;
      hr = ActivateWorkItem(scheduler_, item_name, &task);
      if (FAILED(hr) || !task) continue;
      LPWSTR app = nullptr;
      hr = task->GetApplicationName(&app);
      if (SUCCEEDED(hr) && Upper(Ansi(app)) == self && item_name.size() > 4)
        AddTask(item_name.substr(0, item_name.size() - 4), task);
      CoTaskMemFree(app);
      task->Release();
    }
    CoTaskMemFree(names);
  }
  items->Release();
  return hr == S_FALSE ? S_OK : hr;
}

HRESULT SystemScheduler::AddTask(const std::string& name, ITask* work_item) {
  std::unique_ptr<CKivScheduledTask> task(new CKivScheduledTask);
  task->SetParent(this);
  if (FAILED(task->Attach(work_item, name))) return E_FAIL;
  task->SetListener(listener());
  tasks_.push_back(std::move(task));
  return S_OK;
}

CKivScheduledTask* SystemScheduler::GetTask(int index) const {
  return index >= 0 && index < GetTaskCount() ? tasks_[index].get() : nullptr;
}

int SystemScheduler::IndexOf(const CKivScheduledTask* task) const {
  for (int i = 0; i < GetTaskCount(); ++i)
    if (tasks_[i].get() == task) return i;
  return -1;
}

bool SystemScheduler::HasTaskNamed(const std::string& name) const {
  for (const auto& t : tasks_)
    if (lstrcmpiA(t->GetName().c_str(), name.c_str()) == 0) return true;
  return false;
}

HRESULT SystemScheduler::DeleteTask(CKivScheduledTask* task) {
  const int index = IndexOf(task);
  return index < 0 ? E_INVALIDARG : DeleteTaskAt(index);
}

HRESULT SystemScheduler::DeleteTaskAt(int index) {
  CKivScheduledTask* task = GetTask(index);
  if (!task) return E_INVALIDARG;
  HRESULT hr = S_OK;
  if (ITask* item = task->GetWorkItem()) {
    IPersistFile* file = nullptr;
    LPOLESTR path = nullptr;
    hr = item->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->GetCurFile(&path);
    if (SUCCEEDED(hr)) {
      // A work item that stays on disk would run again: say so.
      if (!RemoveTaskFile(Ansi(path))) hr = HRESULT_FROM_WIN32(GetLastError());
      task->DeleteTaskFiles();
    }
    CoTaskMemFree(path);
    if (file) file->Release();
    item->Release();
  }
  tasks_.erase(tasks_.begin() + index);
  return hr;
}

CKivScheduledTask* SystemScheduler::CreateTask(const std::string& name, HRESULT* result) {
  HRESULT dummy;
  HRESULT& hr = result ? *result : dummy;
  const std::string base = MakeTaskName(name);
  if (!IsValidTaskName(base)) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  if (!scheduler_) {
    hr = E_FAIL;
    return nullptr;
  }
  std::string candidate = base;
  ITask* item = nullptr;
  for (int n = 1;; ++n) {
    hr = HasTaskNamed(candidate) ? HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)
                                 : scheduler_->NewWorkItem(Wide(candidate).c_str(), CLSID_CTask, IID_ITask,
                                                           reinterpret_cast<IUnknown**>(&item));
    if (hr != HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) || n > 9999) break;
    candidate = base + "(" + std::to_string(n) + ")";
  }
  if (FAILED(hr) || !item) {
    if (SUCCEEDED(hr)) hr = E_FAIL;
    Error(hr, LocalizedText(msg::kNewWorkItemFailed));
    return nullptr;
  }
  std::unique_ptr<CKivScheduledTask> task(new CKivScheduledTask);
  task->SetParent(this);
  HRESULT attached = task->Attach(item, candidate);
  item->Release();
  if (FAILED(attached)) {
    hr = E_FAIL;
    return nullptr;
  }
  task->SetListener(listener());
  tasks_.push_back(std::move(task));
  hr = S_OK;
  return tasks_.back().get();
}

}  // namespace kiv
