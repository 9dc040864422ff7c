// The task COM objects.
//   PersistTask    creatable: one task file loaded with LoadFromFile, written
//                  back to that same file by Save.
//   Scheduler      handed out new by IKivComEngine::Scheduler: a JobScheduler
//                  of its own, its reports as _ICommonEvents events.
//   SchedulerTask  one task of a Scheduler's back-end (owned by the back-end,
//                  never by the wrapper). When the task is deleted the
//                  scheduler tells every wrapper of it, whose members then
//                  answer E_FAIL.
// The IPersistTask members are shared (TaskFace); the Channel and Preset
// handed out are views of the task's own entry and preset, the ChannelsList
// one of the device's stored channels.
// Objects given to a task are taken through their Handle,
// looked up in the handle table: kind Channel must be a kiv::ChannelEntry,
// kind Preset a kiv::Preset, kind Device an engine::CaptureDevice; any other
// value gives E_FAIL and is never followed.
#pragma once
#include <set>
#include <string>

#include "engine/comsupport/event_listener.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv {
class TaskSettings;
class JobScheduler;
class CKivScheduledTask;
}  // namespace kiv

namespace kiv::engine {

template <class I>
class TaskFace : public com::ObjectBase, public com::Dual<I> {
 public:
  explicit TaskFace(IUnknown* outer) : ObjectBase(outer) {}
  ~TaskFace() override;

  STDMETHODIMP get_Channel(IChannel** pVal) override;
  STDMETHODIMP put_Channel(IChannel* value) override;
  STDMETHODIMP get_Preset(IPreset** pVal) override;
  STDMETHODIMP put_Preset(IPreset* value) override;
  STDMETHODIMP get_Duration(LONG* pVal) override;
  STDMETHODIMP put_Duration(LONG value) override;
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP put_Name(BSTR value) override;
  STDMETHODIMP get_VideoDevice(IDevice** pVal) override;
  STDMETHODIMP put_VideoDevice(IDevice* value) override;
  STDMETHODIMP get_AudioDevice(IDevice** pVal) override;
  STDMETHODIMP put_AudioDevice(IDevice* value) override;
  STDMETHODIMP get_Handle(LONG* pVal) override;
  STDMETHODIMP GetDeviceChannels(IDevice* pVideoDevice, IChannelsList** ppVal) override;
  STDMETHODIMP get_FileNameToRecord(BSTR* pVal) override;
  STDMETHODIMP put_FileNameToRecord(BSTR value) override;
  STDMETHODIMP get_ShutdownMode(LONG* pVal) override;
  STDMETHODIMP put_ShutdownMode(LONG value) override;
  STDMETHODIMP get_NeedPreview(LONG* pVal) override;
  STDMETHODIMP put_NeedPreview(LONG value) override;
  STDMETHODIMP get_GeneralMute(LONG* pVal) override;
  STDMETHODIMP put_GeneralMute(LONG value) override;
  STDMETHODIMP get_Folder(BSTR* pVal) override;
  STDMETHODIMP put_Folder(BSTR value) override;

 protected:
  // The task the members work on, or null.
  virtual TaskSettings* task() const = 0;
  // Checks a new name; S_OK to take it.
  virtual HRESULT CheckName(const std::string&) { return S_OK; }

 private:
  // The list GetDeviceChannels made last (one reference).
  IChannelsList* channels_list_ = nullptr;
};

class PersistTask : public TaskFace<IPersistTask> {
 public:
  explicit PersistTask(IUnknown* outer) : TaskFace(outer) {}
  ~PersistTask() override;

  KIV_DELEGATING_IUNKNOWN

  // Writes the file the task was loaded from. E_FAIL without task.
  STDMETHODIMP Save() override;
  // Quotes around the path are removed. A path with no readable file:
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) and no task held.
  STDMETHODIMP LoadFromFile(BSTR Path) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;
  TaskSettings* task() const override { return task_; }

 private:
  TaskSettings* task_ = nullptr;
};

class SchedulerTask;

class Scheduler : public com::ObjectBase, public com::Dual<IScheduler>, public com::ConnectionPointContainer {
 public:
  explicit Scheduler(IUnknown* outer);
  ~Scheduler() override;

  KIV_DELEGATING_IUNKNOWN

  // Makes and initialises the back-end: E_FAIL when that fails.
  HRESULT Construct() override;

  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Task(LONG Index, ISchedulerTask** pVal) override;
  STDMETHODIMP CreateTask(BSTR TaskName, ISchedulerTask** pTask) override;
  STDMETHODIMP DeleteTask(ISchedulerTask* pTask) override;
  STDMETHODIMP get_UseSystemService(LONG* pVal) override;
  STDMETHODIMP get_TimeFormatString(BSTR* pVal) override;
  STDMETHODIMP put_TimeFormatString(BSTR value) override;

  JobScheduler* backend() const { return backend_; }
  void Forget(SchedulerTask* wrapper) { wrappers_.erase(wrapper); }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  HRESULT Wrap(CKivScheduledTask* task, ISchedulerTask** out);

  com::ConnectionPoint common_;
  EventListener listener_;
  JobScheduler* backend_ = nullptr;
  std::set<SchedulerTask*> wrappers_;
};

class SchedulerTask : public TaskFace<ISchedulerTask> {
 public:
  explicit SchedulerTask(IUnknown* outer) : TaskFace(outer) {}
  ~SchedulerTask() override;

  KIV_DELEGATING_IUNKNOWN

  // Both once, by the scheduler that makes the wrapper.
  void SetTask(CKivScheduledTask* task) { task_ = task; }
  void SetScheduler(Scheduler* scheduler);
  // The scheduler deleted the task.
  void Detach() { task_ = nullptr; }
  CKivScheduledTask* scheduled_task() const { return task_; }

  // Settings file and job record (or work item); the refresh pulse.
  STDMETHODIMP Save() override;
  STDMETHODIMP LoadFromFile(BSTR) override { return E_NOTIMPL; }

  STDMETHODIMP get_EnableWakeUpPC(LONG* pVal) override;
  STDMETHODIMP put_EnableWakeUpPC(LONG value) override;
  STDMETHODIMP get_Disabled(LONG* pVal) override;
  STDMETHODIMP put_Disabled(LONG value) override;
  STDMETHODIMP get_TriggerString(BSTR* pVal) override;
  STDMETHODIMP GetTrigger(TASK_TRIGGER* TaskTrigger) override;
  STDMETHODIMP SetTrigger(TASK_TRIGGER* TaskTrigger) override;
  STDMETHODIMP CallSystemDialog(LONG ParentHwnd) override;
  STDMETHODIMP GetAccountInformation(BSTR* bstrAccountName) override;
  STDMETHODIMP SetAccountInformation(BSTR bstrAccountName, BSTR bstrPassword) override;
  STDMETHODIMP SetIdleWait(USHORT wIdleMinutes, USHORT wDeadlineMinutes) override;
  STDMETHODIMP GetIdleWait(USHORT* pwIdleMinutes, USHORT* pwDeadlineMinutes) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;
  TaskSettings* task() const override;
  // One file name, and no other task's name.
  HRESULT CheckName(const std::string& name) override;

 private:
  CKivScheduledTask* task_ = nullptr;
  Scheduler* scheduler_ = nullptr;  // one reference
};

}  // namespace kiv::engine
