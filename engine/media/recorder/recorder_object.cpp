/*
 * Turns COM calls on the recorder unit into calls on a single engine object, and the engine's
 * reports into events for the client. Construct makes the engine, connects the listener and builds
 * six sub-objects that share the engine pointer; until it succeeds, and once ReleaseParts has run,
 * engine_ is null and calls that need it answer E_FAIL. Devices and tasks passed in by a client
 * are exchanged for the engine's own records through their handles before the engine sees them.
 * Teardown runs in a fixed order: sub-objects are detached, then released, and the engine is
 * deleted last.
 */
#include "recorder_object.h"

#include "engine/comsupport/handle_table.h"
#include "engine/core/path_utils.h"
#include "engine/library/tasks/task_settings.h"
#include "engine/media/controls/controls_objects.h"
#include "engine/media/devices/device_objects.h"
#include "engine/media/mixer/mixer_objects.h"
#include "platform/com/strings.h"
#include "recorder_engine.h"

namespace kiv::engine {

namespace {

constexpr char kRecorderName[] = "KIV Recorder";

// The engine's record behind a client's IDevice: only a live device record
// is accepted, whatever the client's object claims. Null passes null.
HRESULT ResolveDevice(IDevice* device, const CaptureDevice** record) {
  *record = nullptr;
  // Success with a null record lets a caller of AssignDevices name just one of the two devices;
  // the engine then receives null for the other.
  if (!device) return S_OK;
  LONG handle = 0;
  // The handle is all that is taken from the client's object. The record itself comes from the
  // handle table, so a foreign implementation of IDevice works as long as its handle names a live
  // device.
  HRESULT hr = device->get_Handle(&handle);
  if (FAILED(hr)) return hr;
  *record = ResolveHandleAs<CaptureDevice>(static_cast<uint32_t>(handle), HandleKind::Device);
  // A handle that is no longer live, or that belongs to another kind of object, resolves to null
  // and ends here as E_INVALIDARG.
  return *record ? S_OK : E_INVALIDARG;
}

// Same handle lookup as ResolveDevice, but a null task is an error, since there would be nothing
// to run or load. On success the settings still belong to the task's owner, and callers here must
// not delete them.
HRESULT ResolveTask(IPersistTask* task, kiv::TaskSettings** settings) {
  *settings = nullptr;
  if (!task) return E_POINTER;
  LONG handle = 0;
  HRESULT hr = task->get_Handle(&handle);
  if (FAILED(hr)) return hr;
  *settings = ResolveHandleAs<kiv::TaskSettings>(static_cast<uint32_t>(handle), HandleKind::PersistTask);
  return *settings ? S_OK : E_INVALIDARG;
}

}  // namespace

// Reports sent by the channel list go to the sinks of the channels object, so clients listening
// there hear them instead of clients of the unit. Reports from other senders, or from none, take
// the base listener's path.
HRESULT Recorder::Adaptor::OnState(LONG state, kiv::EngineObject* sender) {
  // Null while ReleaseParts is deleting the engine. A report raised by that shutdown then skips
  // the channel branch and does not touch a half-destroyed engine.
  kiv::RecorderEngine* engine = owner_->engine_;
  if (sender && engine && owner_->channels_ && sender == engine->GetChannelList())
    return owner_->channels_->events()->OnState(state, sender);
  return EventListener::OnState(state, sender);
}

HRESULT Recorder::Adaptor::OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject* sender) {
  kiv::RecorderEngine* engine = owner_->engine_;
  // Has to come before the sender comparisons: timeshift_player() can return null, and a null
  // sender would otherwise match it and be reported as the player's progress.
  if (!sender) return EventListener::OnProgress(begin, end, pos, sender);
  if (engine && owner_->channels_ && sender == engine->GetChannelList())
    return owner_->channels_->events()->OnProgress(begin, end, pos, sender);
  if (engine && sender == engine->timeshift_player())
    return common_->Fire<_ICommonEvents>([=](_ICommonEvents* s) { return s->OnProgressBegin(begin, end, pos); });
  // Zero is S_OK, so the engine sees a dropped report as handled.
  return 0;  // progress of the graph's parts is not the client's
}

// Makes no engine, because a constructor cannot return an HRESULT; that is left to Construct. The
// listener keeps the addresses of both connection points, which is why they are declared, and so
// initialised, before it.
Recorder::Recorder(IUnknown* outer)
    : ObjectBase(outer),
      common_(ControllingUnknown(), this, IID__ICommonEvents),
      ds_(ControllingUnknown(), this, IID__IDsEvents),
      listener_(this, &common_, &ds_) {
  AddPoint(&common_);
  AddPoint(&ds_);
}

// The body runs before the members are destroyed, so the listener and the connection points still
// exist while the engine shuts down and may report to them.
Recorder::~Recorder() { ReleaseParts(); }

namespace {

// Releases the one reference held through the interface pointer. The class pointer refers to the
// same object without a reference of its own, so it is only cleared. A null object is accepted,
// which lets ReleaseParts run after a partial MakeParts.
template <class I, class C>
void Drop(I*& object, C*& cls) {
  if (object) object->Release();
  object = nullptr;
  cls = nullptr;
}

}  // namespace

// Copes with any stage of construction, since each pointer is tested before use, and a second call
// finds everything null and does nothing. Construct calls it after a failure and the destructor
// calls it again later.
void Recorder::ReleaseParts() {
  // A client may still hold a sub-object: it must no longer reach the engine.
  if (channels_) channels_->Attach(nullptr);
  if (inputs_) inputs_->Attach(nullptr);
  if (video_controls_) video_controls_->Attach(nullptr);
  if (presets_) presets_->Attach(nullptr);
  if (audio_sources_) audio_sources_->Attach(nullptr);
  if (audio_mixer_) audio_mixer_->Attach(nullptr);
  // Release need not destroy the object, as a client may hold references too. This is why all six
  // are detached first: afterwards the class pointers needed for Attach are gone.
  Drop(channels_object_, channels_);
  Drop(inputs_object_, inputs_);
  Drop(video_controls_object_, video_controls_);
  Drop(presets_object_, presets_);
  Drop(audio_sources_object_, audio_sources_);
  Drop(audio_mixer_object_, audio_mixer_);
  if (engine_) {
    kiv::RecorderEngine* engine = engine_;
    // Cleared before the delete, so that a call or report arriving during the engine's shutdown
    // finds null and not an object being destroyed.
    engine_ = nullptr;
    delete engine;  // stops the graph
  }
}

HRESULT Recorder::Construct() {
  engine_ = new (std::nothrow) kiv::RecorderEngine();
  if (!engine_) return E_FAIL;
  engine_->SetName(kRecorderName);
  // Set before the sub-objects exist, so the engine may report while they are being made. With
  // channels_ still null, OnState and OnProgress pass over their channel branch.
  engine_->SetListener(&listener_);
  const HRESULT hr = MakeParts();
  // Leaves the unit without engine or sub-objects, while the caller still gets the HRESULT of the
  // step that failed.
  if (FAILED(hr)) ReleaseParts();
  return hr;
}

// Stops at the first failure and leaves the earlier sub-objects in place; Construct does the
// cleanup. Each one is kept twice, as the interface that holds the reference and as the class that
// offers Attach.
HRESULT Recorder::MakeParts() {
  // In the order the unit lists them: channels, inputs, video controls,
  // presets, audio sources, audio mixer.
  HRESULT hr = NewChannels(engine_, &channels_object_);
  if (FAILED(hr)) return hr;
  // Relies on NewChannels having made a Channels object. The cast adds no reference and is not
  // checked at run time, so the factory and the class named here must change together. The same
  // holds for the five casts below.
  channels_ = static_cast<Channels*>(channels_object_);
  if (FAILED(hr = NewInputs(engine_, &inputs_object_))) return hr;
  inputs_ = static_cast<Inputs*>(inputs_object_);
  if (FAILED(hr = NewVideoControls(engine_, &video_controls_object_))) return hr;
  video_controls_ = static_cast<VideoControls*>(video_controls_object_);
  if (FAILED(hr = NewPresets(engine_, &presets_object_))) return hr;
  presets_ = static_cast<Presets*>(presets_object_);
  if (FAILED(hr = NewAudioDevices(engine_, &audio_sources_object_))) return hr;
  audio_sources_ = static_cast<AudioDevices*>(audio_sources_object_);
  if (FAILED(hr = NewAudioMixer(engine_, &audio_mixer_object_))) return hr;
  audio_mixer_ = static_cast<AudioMixer*>(audio_mixer_object_);
  return S_OK;
}

HRESULT Recorder::QueryInterfaceFor(REFIID riid, void** ppv) {
  // IUnitDs is only the base part of IRecorder: it is not answered on its own.
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IRecorder>(this),
      com::EntryAs<IDispatch, IRecorder>(this),
      com::Entry<IUnit>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

// IUnit

STDMETHODIMP Recorder::get_Caption(BSTR* pVal) {
  // The argument is tested before the engine, so a null pointer gives E_POINTER even on a unit
  // that has no engine. The other property getters that use the engine keep this order.
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  return com::ReturnString(engine_->GetName(), pVal);
}

STDMETHODIMP Recorder::SaveSettings() { return engine_ ? engine_->WriteConfig() : E_FAIL; }

STDMETHODIMP Recorder::LoadSettings() { return engine_ ? engine_->ReadConfig() : E_FAIL; }

// IUnitDs

STDMETHODIMP Recorder::Stop() { return engine_ ? engine_->Stop() : E_FAIL; }

STDMETHODIMP Recorder::Pause() { return engine_ ? engine_->Pause() : E_FAIL; }

// The parent window can be set but not read back. With a valid pointer the answer is E_NOTIMPL and
// *pVal is left untouched.
STDMETHODIMP Recorder::get_ParentHwnd(LONG* pVal) {
  if (!pVal) return E_POINTER;
  return E_NOTIMPL;
}

STDMETHODIMP Recorder::put_ParentHwnd(LONG value) {
  if (!engine_) return E_FAIL;
  // The window handle arrives as a 32-bit LONG. Going through LONG_PTR sign-extends it to pointer
  // size, which is how Windows handles are widened in a 64-bit process: 0x000A04C2 keeps its
  // value, while a negative LONG gets ones in the upper half.
  return engine_->SetParentHwnd(reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)));
}

STDMETHODIMP Recorder::HandleParentSizeChanged() { return engine_ ? engine_->HandleParentSizeChanged() : E_FAIL; }

// The engine's state is cast without any mapping, so the values of DsStateType have to stay equal
// to the engine's own.
STDMETHODIMP Recorder::get_StateDs(DsStateType* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = static_cast<DsStateType>(engine_->state());
  return S_OK;
}

STDMETHODIMP Recorder::get_VideoWindowVisible(LONG* pVal) {
  if (!pVal) return E_POINTER;
  return engine_ ? engine_->GetVideoWindowVisible(pVal) : E_FAIL;
}

STDMETHODIMP Recorder::put_VideoWindowVisible(LONG value) {
  return engine_ ? engine_->SetVideoWindowVisible(value) : E_FAIL;
}

STDMETHODIMP Recorder::QueryGraphInterface(GUID* riid, void** ppvObject) {
  if (!engine_) return E_FAIL;
  if (!riid) return E_POINTER;  // the graph takes the IID by reference
  return engine_->QueryGraphInterface(*riid, ppvObject);
}

STDMETHODIMP Recorder::GetTrueWindowSize(LONG* Width, LONG* Height) {
  return engine_ ? engine_->GetTrueWindowSize(Width, Height) : E_FAIL;
}

STDMETHODIMP Recorder::get_Position(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetPosition();
  return S_OK;
}

STDMETHODIMP Recorder::put_Position(LONG value) { return engine_ ? engine_->SetPosition(value) : E_FAIL; }

STDMETHODIMP Recorder::Continue() { return engine_ ? engine_->Continue() : E_FAIL; }

STDMETHODIMP Recorder::HideCursor(LONG hide) { return engine_ ? engine_->HideCursor(hide) : E_FAIL; }

// IRecorder: time-shift.

STDMETHODIMP Recorder::StartTimeshift() { return engine_ ? engine_->StartTimeshift() : E_FAIL; }
STDMETHODIMP Recorder::ShowTimeshift() { return engine_ ? engine_->ShowTimeshift() : E_FAIL; }
// Nonzero asks for the live preview to be restarted, which the engine does only if the preview was
// showing when the time-shift began.
STDMETHODIMP Recorder::CancelTimeshift(LONG show_must_go_on) {
  return engine_ ? engine_->CancelTimeshift(show_must_go_on) : E_FAIL;
}

STDMETHODIMP Recorder::get_FileName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  return com::ReturnString(engine_->GetFileName(), pVal);
}

STDMETHODIMP Recorder::put_FileName(BSTR value) {
  return engine_ ? engine_->SetFileName(com::AnsiFromBstr(value)) : E_FAIL;
}

STDMETHODIMP Recorder::get_TimeShiftFolder(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  return com::ReturnString(engine_->GetTimeShiftFolder(), pVal);
}

STDMETHODIMP Recorder::put_TimeShiftFolder(BSTR value) {
  return engine_ ? engine_->SetTimeShiftFolder(com::AnsiFromBstr(value)) : E_FAIL;
}

STDMETHODIMP Recorder::AssignDevices(IDevice* VideoDevice, IDevice* AudioDevice) {
  if (!engine_) return E_FAIL;
  const CaptureDevice* video = nullptr;
  const CaptureDevice* audio = nullptr;
  // Both devices are resolved before the engine is touched. A valid video device with a stale
  // audio device therefore returns E_INVALIDARG and assigns neither.
  HRESULT hr = ResolveDevice(VideoDevice, &video);
  if (SUCCEEDED(hr)) hr = ResolveDevice(AudioDevice, &audio);
  if (FAILED(hr)) return hr;
  return engine_->AssignDevices(video, audio);
}

STDMETHODIMP Recorder::AssignVideoDevice(IDevice* VideoDevice) {
  if (!engine_) return E_FAIL;
  const CaptureDevice* video = nullptr;
  const HRESULT hr = ResolveDevice(VideoDevice, &video);
  return FAILED(hr) ? hr : engine_->AssignVideoDevice(video);
}

STDMETHODIMP Recorder::AssignAudioDevice(IDevice* AudioDevice) {
  if (!engine_) return E_FAIL;
  const CaptureDevice* audio = nullptr;
  const HRESULT hr = ResolveDevice(AudioDevice, &audio);
  return FAILED(hr) ? hr : engine_->AssignAudioDevice(audio);
}

namespace {

// A new reference to the sub-object's interface; E_FAIL when it was not made.
template <class I>
HRESULT HandOut(IUnknown* part, REFIID iid, I** out) {
  // The result is nulled before anything can fail, so a client that ignores the HRESULT does not
  // go on to use a stale pointer. QueryInterface adds the reference, which the client must
  // release.
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!part) return E_FAIL;
  return part->QueryInterface(iid, reinterpret_cast<void**>(out));
}

}  // namespace

STDMETHODIMP Recorder::get_Channels(IChannels** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!channels_object_) return E_FAIL;
  // Without a channel list (no tuner, no inputs) nothing is handed out.
  LONG current = 0;
  // Only the HRESULT matters here; the current channel number is discarded. A failure is passed on
  // unchanged, with *pVal already null.
  const HRESULT hr = channels_object_->get_Current(&current);
  if (FAILED(hr)) return hr;
  return HandOut(channels_object_, IID_IChannels, pVal);
}

STDMETHODIMP Recorder::get_Inputs(IInputs** pVal) { return HandOut(inputs_object_, IID_IInputs, pVal); }

STDMETHODIMP Recorder::get_VideoControls(IVideoControls** pVal) {
  return HandOut(video_controls_object_, IID_IVideoControls, pVal);
}

STDMETHODIMP Recorder::get_Presets(IPresets** pVal) { return HandOut(presets_object_, IID_IPresets, pVal); }

STDMETHODIMP Recorder::get_AudioMixer(IAudioMixer** pVal) {
  return HandOut(audio_mixer_object_, IID_IAudioMixer, pVal);
}

STDMETHODIMP Recorder::get_AudioSources(IDevices** pVal) {
  return HandOut(audio_sources_object_, IID_IDevices, pVal);
}

STDMETHODIMP Recorder::Run(LONG Show, LONG Record) { return engine_ ? engine_->Run(Show, Record) : E_FAIL; }

// Either pointer may be null, and that index is then not looked up. The result is S_OK whenever
// there is an engine, so success does not show that a device was found.
STDMETHODIMP Recorder::GetLastDevIndexes(LONG* plVideoDevIndex, LONG* plAudioDevIndex) {
  if (!engine_) return E_FAIL;
  if (plVideoDevIndex) *plVideoDevIndex = FindVideoDeviceIndexByPath(engine_->GetLastVideoDevicePath());
  if (plAudioDevIndex) *plAudioDevIndex = FindDeviceIndexByPath(engine_, engine_->GetLastAudioDevicePath());
  return S_OK;
}

STDMETHODIMP Recorder::RunJobFile(BSTR bstrJobFilePath) {
  if (!engine_) return E_FAIL;
  // Quotes are removed so that a path copied from a command line, such as "C:\jobs\a.job" with its
  // quotes, can still be opened.
  const std::string path = kiv::StripQuotes(com::AnsiFromBstr(bstrJobFilePath));
  // The task is freed when this method returns, so the engine must not keep the pointer beyond
  // RunTask.
  std::unique_ptr<kiv::TaskSettings> task(new (std::nothrow) kiv::TaskSettings(path));
  if (!task) return E_UNEXPECTED;
  // A job file that cannot be read runs nothing (a task of defaults would
  // record for ten minutes into the default file).
  if (!task->loaded()) {
    // Asked only to learn why loading failed. A missing file, for example, gives error 2 and so
    // the result 0x80070002.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      // HRESULT_FROM_WIN32(0) is S_OK, so an error code of zero is replaced; otherwise a job that
      // never ran would be reported as a success.
      return HRESULT_FROM_WIN32(error ? error : ERROR_FILE_NOT_FOUND);
    }
    // The file exists but could not be loaded: ERROR_READ_FAULT is 30, which the client sees as
    // 0x8007001E.
    return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
  }
  return engine_->RunTask(task.get());
}

STDMETHODIMP Recorder::GrabFrame(LONG* plBufferSize, LONG* plBuffer, _AMMediaType* pmt) {
  if (!engine_) return E_FAIL;
  // The cast converts nothing, so _AMMediaType must keep exactly the memory layout of
  // AM_MEDIA_TYPE.
  return engine_->GrabFrame(plBufferSize, plBuffer, reinterpret_cast<AM_MEDIA_TYPE*>(pmt));
}

STDMETHODIMP Recorder::get_ActiveRecordLine(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetActiveRecordLine();
  return S_OK;
}

STDMETHODIMP Recorder::put_ActiveRecordLine(LONG value) {
  return engine_ ? engine_->SetActiveRecordLine(value) : E_FAIL;
}

STDMETHODIMP Recorder::get_RecordLineName(LONG lIndex, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  return com::ReturnString(engine_->GetRecordLineName(lIndex), pVal);
}

STDMETHODIMP Recorder::get_RecordLinesCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetRecordLinesCount();
  return S_OK;
}

// Runs the settings held by the client's task object itself, not a copy made here, and leaves them
// alive afterwards, unlike RunJobFile, which owns its task.
STDMETHODIMP Recorder::RunTask(IPersistTask* Task) {
  if (!engine_) return E_FAIL;
  kiv::TaskSettings* task = nullptr;
  const HRESULT hr = ResolveTask(Task, &task);
  return FAILED(hr) ? hr : engine_->RunTask(task);
}

STDMETHODIMP Recorder::LoadFromTask(IPersistTask* Task) {
  if (!engine_) return E_FAIL;
  kiv::TaskSettings* task = nullptr;
  const HRESULT hr = ResolveTask(Task, &task);
  return FAILED(hr) ? hr : engine_->LoadFromTask(task);
}

STDMETHODIMP Recorder::get_AdDetectorActive(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetAdDetectorActive();
  return S_OK;
}

STDMETHODIMP Recorder::put_AdDetectorActive(LONG value) {
  if (!engine_) return E_FAIL;
  // The engine's setter gives no result to pass on, so S_OK says only that an engine was there to
  // take the value. put_BorderThreshold works the same way.
  engine_->SetAdDetectorActive(value);
  return S_OK;
}

STDMETHODIMP Recorder::get_AvailableDiskTime(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetAvailableDiskTime();
  return S_OK;
}

STDMETHODIMP Recorder::get_BorderCheck(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetBorderCheck();
  return S_OK;
}

// The border check is read-only for clients: the value is ignored and the engine is not consulted.
STDMETHODIMP Recorder::put_BorderCheck(LONG) { return E_NOTIMPL; }

STDMETHODIMP Recorder::get_BorderThreshold(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetBorderThreshold();
  return S_OK;
}

STDMETHODIMP Recorder::put_BorderThreshold(LONG value) {
  if (!engine_) return E_FAIL;
  engine_->SetBorderThreshold(value);
  return S_OK;
}

STDMETHODIMP Recorder::get_GetCarryAudioPins(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetCarryAudioPins();
  return S_OK;
}

STDMETHODIMP Recorder::get_PreviewDeinterlace(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetPreviewDeinterlace();
  return S_OK;
}

STDMETHODIMP Recorder::put_PreviewDeinterlace(LONG value) {
  return engine_ ? engine_->SetPreviewDeinterlace(value) : E_FAIL;
}

STDMETHODIMP Recorder::get_CaptureDuration(ULONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!engine_) return E_FAIL;
  *pVal = engine_->GetCaptureDuration();
  return S_OK;
}

STDMETHODIMP Recorder::put_CaptureDuration(ULONG value) {
  // The engine's own HRESULT is returned, so a client can tell when a duration was refused.
  return engine_ ? engine_->SetCaptureDuration(value) : E_FAIL;
}

}  // namespace kiv::engine
