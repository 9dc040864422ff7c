#include "task_objects.h"

#include <new>

#include "engine/comsupport/handle_table.h"
#include "engine/core/engine_state.h"
#include "engine/library/presets/preset_objects.h"
#include "engine/media/controls/controls_objects.h"
#include "engine/media/devices/device_list.h"
#include "engine/media/devices/device_objects.h"
#include "file_system.h"
#include "kiv_names.h"
#include "path_utils.h"
#include "platform/com/strings.h"
#include "scheduler_backend.h"

namespace kiv::engine {

namespace {

template <class I>
void* HandleOf(I* object, HandleKind kind, HRESULT* hr) {
  LONG handle = 0;
  *hr = object->get_Handle(&handle);
  if (FAILED(*hr)) return nullptr;
  return ResolveHandle(static_cast<uint32_t>(handle), kind);
}

HRESULT BstrFromWide(const std::wstring& text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// ---- the IPersistTask members ------------------------------------------------

#define KIV_TASK_GET(member, expr)                            \
  template <class I>                                          \
  STDMETHODIMP TaskFace<I>::get_##member(LONG* pVal) {        \
    if (!pVal) return E_POINTER;                              \
    TaskSettings* t = task();                                 \
    if (!t) return E_FAIL;                                    \
    *pVal = t->expr;                                          \
    return S_OK;                                              \
  }
#define KIV_TASK_PUT(member, setter)                          \
  template <class I>                                          \
  STDMETHODIMP TaskFace<I>::put_##member(LONG value) {        \
    TaskSettings* t = task();                                 \
    if (!t) return E_FAIL;                                    \
    t->setter(value);                                         \
    return S_OK;                                              \
  }
#define KIV_TASK_STRING(member, getter, setter)               \
  template <class I>                                          \
  STDMETHODIMP TaskFace<I>::get_##member(BSTR* pVal) {        \
    if (!pVal) return E_POINTER;                              \
    TaskSettings* t = task();                                 \
    if (!t) return E_FAIL;                                    \
    return com::ReturnString(t->getter(), pVal);              \
  }                                                           \
  template <class I>                                          \
  STDMETHODIMP TaskFace<I>::put_##member(BSTR value) {        \
    TaskSettings* t = task();                                 \
    if (!t) return E_FAIL;                                    \
    t->setter(com::AnsiFromBstr(value));                      \
    return S_OK;                                              \
  }

KIV_TASK_GET(Duration, GetDuration())
KIV_TASK_PUT(Duration, SetDuration)
KIV_TASK_GET(ShutdownMode, GetShutdownMode())
KIV_TASK_PUT(ShutdownMode, SetShutdownMode)
KIV_TASK_GET(NeedPreview, GetNeedPreview())
KIV_TASK_PUT(NeedPreview, SetNeedPreview)
KIV_TASK_GET(GeneralMute, GetGeneralMute())
KIV_TASK_PUT(GeneralMute, SetGeneralMute)
KIV_TASK_STRING(FileNameToRecord, GetFileNameToRecord, SetFileNameToRecord)
KIV_TASK_STRING(Folder, GetFolder, SetFolder)
#undef KIV_TASK_GET
#undef KIV_TASK_PUT
#undef KIV_TASK_STRING

template <class I>
STDMETHODIMP TaskFace<I>::get_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  return com::ReturnString(t->GetName(), pVal);
}

template <class I>
STDMETHODIMP TaskFace<I>::put_Name(BSTR value) {
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  const std::string name = com::AnsiFromBstr(value);
  HRESULT hr = CheckName(name);
  if (FAILED(hr)) return hr;
  t->SetName(name);
  return S_OK;
}

template <class I>
STDMETHODIMP TaskFace<I>::get_Handle(LONG* pVal) {
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(reinterpret_cast<uintptr_t>(t));
  return S_OK;
}

template <class I>
TaskFace<I>::~TaskFace() {
  if (channels_list_) channels_list_->Release();
}

// A view of the task's own entry, which stays the task's: once the task
// goes, the view answers E_FAIL.
template <class I>
STDMETHODIMP TaskFace<I>::get_Channel(IChannel** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  TaskSettings* t = task();
  if (!t || !t->GetChannel()) return E_FAIL;
  return NewChannel(t->GetChannel(), pVal);
}

template <class I>
STDMETHODIMP TaskFace<I>::put_Channel(IChannel* value) {
  if (!value) return E_POINTER;
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  HRESULT hr = S_OK;
  auto* channel = static_cast<ChannelEntry*>(HandleOf(value, HandleKind::Channel, &hr));
  if (!channel) return E_FAIL;
  return t->SetChannel(channel);
}

// A view of the task's own preset, without an owner: it cannot be assigned
// to a recorder.
template <class I>
STDMETHODIMP TaskFace<I>::get_Preset(IPreset** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  TaskSettings* t = task();
  if (!t || !t->GetPreset()) return E_FAIL;
  return NewPreset(t->GetPreset(), nullptr, pVal);
}

template <class I>
STDMETHODIMP TaskFace<I>::put_Preset(IPreset* value) {
  if (!value) return E_POINTER;
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  HRESULT hr = S_OK;
  auto* preset = static_cast<Preset*>(HandleOf(value, HandleKind::Preset, &hr));
  if (FAILED(hr)) return hr;
  if (!preset) return E_FAIL;
  return t->SetPreset(preset);
}

template <class I>
STDMETHODIMP TaskFace<I>::get_VideoDevice(IDevice** pVal) {
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  if (!pVal) return E_POINTER;
  const CaptureDevice* mine = t->GetVideoDevice();
  if (!mine) return E_FAIL;
  SupportedVideoDeviceList& list = VideoDeviceList();
  for (int i = 0; i < list.Count(); ++i) {
    CaptureDevice* entry = list.GetItem(i);
    if (entry && entry->GetDevicePath() == mine->GetDevicePath()) return NewDeviceFor(entry, pVal);
  }
  return E_INVALIDARG;
}

template <class I>
STDMETHODIMP TaskFace<I>::get_AudioDevice(IDevice** pVal) {
  TaskSettings* t = task();
  if (!t) return E_FAIL;
  if (!pVal) return E_POINTER;
  if (!t->GetAudioDevice()) return E_FAIL;
  return NewDeviceFor(t->GetAudioDevice(), pVal);
}

// The client's device record, through its Handle, given to the task.
static HRESULT PutDevice(TaskSettings* t, IDevice* value, HRESULT (TaskSettings::*set)(const CaptureDevice*)) {
  if (!t) return E_FAIL;
  if (!value) return E_POINTER;
  HRESULT hr = S_OK;
  auto* device = static_cast<CaptureDevice*>(HandleOf(value, HandleKind::Device, &hr));
  if (FAILED(hr)) return hr;
  if (!device) return E_FAIL;
  return (t->*set)(device);
}

template <class I>
STDMETHODIMP TaskFace<I>::put_VideoDevice(IDevice* value) {
  return PutDevice(task(), value, &TaskSettings::SetVideoDevice);
}

template <class I>
STDMETHODIMP TaskFace<I>::put_AudioDevice(IDevice* value) {
  return PutDevice(task(), value, &TaskSettings::SetAudioDevice);
}

// The channels stored for the device, in its file at the configuration root.
template <class I>
STDMETHODIMP TaskFace<I>::GetDeviceChannels(IDevice* pVideoDevice, IChannelsList** ppVal) {
  if (!task()) return E_FAIL;
  if (!pVideoDevice || !ppVal) return E_POINTER;
  *ppVal = nullptr;
  if (channels_list_) channels_list_->Release();
  channels_list_ = nullptr;
  HRESULT hr = S_OK;
  auto* device = static_cast<CaptureDevice*>(HandleOf(pVideoDevice, HandleKind::Device, &hr));
  if (!device) return FAILED(hr) ? hr : E_FAIL;
  const std::string path =
      RemoveTrailingBackslashes(GetConfigRoot()) + "\\" + DevicePathToIniName(device->GetDevicePath());
  std::unique_ptr<ChannelList> list(new (std::nothrow) ChannelList(path));
  if (!list) return E_OUTOFMEMORY;
  hr = NewChannelsList(std::move(list), &channels_list_);
  if (FAILED(hr)) return hr;
  return channels_list_->QueryInterface(IID_IChannelsList, reinterpret_cast<void**>(ppVal));
}

template class TaskFace<IPersistTask>;
template class TaskFace<ISchedulerTask>;

// ---- PersistTask ---------------------------------------------------------------

PersistTask::~PersistTask() { delete task_; }

HRESULT PersistTask::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IPersistTask>(this),
      com::EntryAs<IDispatch, IPersistTask>(this),
  });
}

STDMETHODIMP PersistTask::Save() {
  if (!task_ || task_->GetTaskFilePath().empty()) return E_FAIL;
  return task_->SaveTo(task_->GetTaskFilePath());
}

STDMETHODIMP PersistTask::LoadFromFile(BSTR Path) {
  delete task_;
  task_ = nullptr;
  TaskSettings* loaded = new (std::nothrow) TaskSettings(com::AnsiFromBstr(Path));
  if (!loaded) return E_UNEXPECTED;
  if (!loaded->loaded()) {
    delete loaded;
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  task_ = loaded;
  return S_OK;
}

// ---- Scheduler -------------------------------------------------------------------

Scheduler::Scheduler(IUnknown* outer)
    : ObjectBase(outer), common_(ControllingUnknown(), this, IID__ICommonEvents), listener_(&common_, nullptr) {
  AddPoint(&common_);
}

Scheduler::~Scheduler() {
  for (SchedulerTask* w : wrappers_) w->Detach();
  delete backend_;
}

HRESULT Scheduler::Construct() {
  backend_ = new (std::nothrow) JobScheduler();
  if (!backend_) return E_FAIL;
  if (FAILED(backend_->Init(&listener_))) {
    delete backend_;
    backend_ = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT Scheduler::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IScheduler>(this),
      com::EntryAs<IDispatch, IScheduler>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

HRESULT Scheduler::Wrap(CKivScheduledTask* task, ISchedulerTask** out) {
  SchedulerTask* obj = new (std::nothrow) SchedulerTask(nullptr);
  if (!obj) return E_OUTOFMEMORY;
  IUnknown* inner = obj->InnerUnknown();
  inner->AddRef();
  obj->SetTask(task);
  obj->SetScheduler(this);
  wrappers_.insert(obj);
  HRESULT hr = inner->QueryInterface(IID_ISchedulerTask, reinterpret_cast<void**>(out));
  inner->Release();
  return hr;
}

STDMETHODIMP Scheduler::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!backend_) return E_FAIL;
  *pVal = backend_->GetTaskCount();
  return S_OK;
}

STDMETHODIMP Scheduler::get_Task(LONG Index, ISchedulerTask** pVal) {
  if (!pVal) return E_POINTER;
  if (!backend_) return E_FAIL;
  CKivScheduledTask* task = backend_->GetTask(Index);
  // Callers rely on S_OK here; outside the list the out-pointer is null.
  if (!task) {
    *pVal = nullptr;
    return S_OK;
  }
  ISchedulerTask* made = nullptr;
  if (SUCCEEDED(Wrap(task, &made))) *pVal = made;
  return S_OK;
}

STDMETHODIMP Scheduler::CreateTask(BSTR TaskName, ISchedulerTask** pTask) {
  if (!pTask) return E_POINTER;
  if (!backend_) return E_FAIL;
  HRESULT hr = E_FAIL;
  CKivScheduledTask* task = backend_->CreateTask(com::AnsiFromBstr(TaskName), &hr);
  if (!task) return hr == E_INVALIDARG ? E_INVALIDARG : E_FAIL;
  return Wrap(task, pTask);
}

STDMETHODIMP Scheduler::DeleteTask(ISchedulerTask* pTask) {
  if (!backend_) return E_FAIL;
  if (!pTask) return E_POINTER;
  HRESULT hr = S_OK;
  void* handle = HandleOf(pTask, HandleKind::PersistTask, &hr);
  if (FAILED(hr)) return hr;
  // Only a task of this back-end's list is touched; anything else is compared,
  // never followed.
  CKivScheduledTask* task = nullptr;
  for (int i = 0; i < backend_->GetTaskCount(); ++i)
    if (static_cast<TaskSettings*>(backend_->GetTask(i)) == handle) task = backend_->GetTask(i);
  if (!task) return E_INVALIDARG;
  for (SchedulerTask* w : wrappers_)
    if (w->scheduled_task() == task) w->Detach();
  return backend_->DeleteTask(task);
}

STDMETHODIMP Scheduler::get_UseSystemService(LONG* pVal) {
  if (!backend_) return E_FAIL;
  if (!pVal) return E_POINTER;
  *pVal = backend_->use_system_scheduler();
  return S_OK;
}

STDMETHODIMP Scheduler::get_TimeFormatString(BSTR* pVal) {
  if (!backend_) return E_FAIL;
  if (!pVal) return E_POINTER;
  return com::ReturnString(backend_->GetTimeFormatString(), pVal);
}

STDMETHODIMP Scheduler::put_TimeFormatString(BSTR value) {
  if (!backend_) return E_FAIL;
  backend_->SetTimeFormatString(com::AnsiFromBstr(value));
  return S_OK;
}

// ---- SchedulerTask -----------------------------------------------------------------

SchedulerTask::~SchedulerTask() {
  if (scheduler_) {
    scheduler_->Forget(this);
    scheduler_->Release();
  }
}

void SchedulerTask::SetScheduler(Scheduler* scheduler) {
  scheduler->AddRef();
  scheduler_ = scheduler;
}

HRESULT SchedulerTask::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<ISchedulerTask>(this),
      com::EntryAs<IPersistTask, ISchedulerTask>(this),
      com::EntryAs<IDispatch, ISchedulerTask>(this),
  });
}

TaskSettings* SchedulerTask::task() const { return task_; }

HRESULT SchedulerTask::CheckName(const std::string& name) {
  if (!IsValidTaskName(name)) return E_INVALIDARG;
  if (lstrcmpiA(name.c_str(), task_->GetName().c_str()) == 0) return S_OK;
  // Back to the name its files still have on disk.
  if (!task_->GetTaskFilePath().empty() && lstrcmpiA(name.c_str(), PathTitle(task_->GetTaskFilePath()).c_str()) == 0)
    return S_OK;
  // Saving under another task's name would overwrite that task.
  SystemScheduler* backend = task_->scheduler();
  if (!backend) return S_OK;
  if (backend->HasTaskNamed(name)) return E_INVALIDARG;
  const std::string store = backend->GetConfigPath() + "\\" + name;
  if (FileExists(store + KIV_JOB_RECORD_EXT) || FileExists(store + KIV_TASK_FILE_EXT)) return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP SchedulerTask::Save() {
  if (!task_) return E_FAIL;
  return task_->WriteConfig();
}

STDMETHODIMP SchedulerTask::get_EnableWakeUpPC(LONG* pVal) {
  if (!task_) return E_FAIL;
  if (!pVal) return E_POINTER;
  return task_->GetEnableWakeUpPC(pVal);
}

STDMETHODIMP SchedulerTask::put_EnableWakeUpPC(LONG value) {
  return task_ ? task_->SetEnableWakeUpPC(value) : E_FAIL;
}

STDMETHODIMP SchedulerTask::get_Disabled(LONG* pVal) {
  if (!task_) return E_FAIL;
  if (!pVal) return E_POINTER;
  return task_->GetDisabled(pVal);
}

STDMETHODIMP SchedulerTask::put_Disabled(LONG value) { return task_ ? task_->SetDisabled(value) : E_FAIL; }

STDMETHODIMP SchedulerTask::get_TriggerString(BSTR* pVal) {
  if (!task_) return E_FAIL;
  if (!pVal) return E_POINTER;
  std::wstring text;
  HRESULT hr = task_->GetTriggerString(&text);
  if (FAILED(hr)) return hr;
  return BstrFromWide(text, pVal);
}

STDMETHODIMP SchedulerTask::GetTrigger(TASK_TRIGGER* TaskTrigger) {
  if (!task_) return E_FAIL;
  if (!TaskTrigger) return E_POINTER;
  return task_->GetTrigger(TaskTrigger);
}

STDMETHODIMP SchedulerTask::SetTrigger(TASK_TRIGGER* TaskTrigger) {
  if (!task_) return E_FAIL;
  if (!TaskTrigger) return E_POINTER;
  return task_->SetTrigger(TaskTrigger);
}

STDMETHODIMP SchedulerTask::CallSystemDialog(LONG ParentHwnd) {
  if (!task_) return E_FAIL;
  return task_->CallSystemDialog(reinterpret_cast<HWND>(static_cast<LONG_PTR>(ParentHwnd)));
}

STDMETHODIMP SchedulerTask::GetAccountInformation(BSTR* bstrAccountName) {
  if (!task_) return E_FAIL;
  if (!bstrAccountName) return E_POINTER;
  std::wstring name;
  HRESULT hr = task_->GetAccountInformation(&name);
  if (FAILED(hr)) return hr;
  return BstrFromWide(name, bstrAccountName);
}

STDMETHODIMP SchedulerTask::SetAccountInformation(BSTR bstrAccountName, BSTR bstrPassword) {
  if (!task_) return E_FAIL;
  task_->SetAccountInformation(bstrAccountName ? bstrAccountName : L"", bstrPassword);
  return S_OK;
}

STDMETHODIMP SchedulerTask::SetIdleWait(USHORT wIdleMinutes, USHORT wDeadlineMinutes) {
  if (!task_) return E_FAIL;
  return task_->SetIdleWait(wIdleMinutes, wDeadlineMinutes);
}

STDMETHODIMP SchedulerTask::GetIdleWait(USHORT* pwIdleMinutes, USHORT* pwDeadlineMinutes) {
  if (!task_) return E_FAIL;
  if (!pwIdleMinutes || !pwDeadlineMinutes) return E_POINTER;
  return task_->GetIdleWait(pwIdleMinutes, pwDeadlineMinutes);
}

}  // namespace kiv::engine
