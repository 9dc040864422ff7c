/*
 * Runs a capture graph from device to file: it binds the video and audio devices, finds their
 * pins, and starts, pauses, stops and dismantles the chain. Devices stay bound between runs, while
 * the chain behind the pins is rebuilt on each Run from the record and preview flags. Stop clears
 * both flags, so they are set again before the next Run, as FlipTimeshift does. The cut list, the
 * flags and the tick counts are shared with the event thread, which delivers the detector's marks
 * and checks the recording time, and are guarded by the lock.
 */
#include "capture_graph.h"

#include <uuids.h>
#include <qedit.h>
#include <evcode.h>

#include <algorithm>

#include "capture_formats.h"
#include "disk_time.h"
#include "dshow_utils.h"
#include "engine/library/presets/preset.h"
#include "file_system.h"
#include "localized_text.h"
#include "outside_filters.h"
#include "path_utils.h"

namespace kiv {

namespace {

// The graph's own event that Stop posts behind the detector's last marks,
// and how long it waits for the event thread to reach it.
constexpr LONG kEventBarrier = EC_USER + 0xF01;
// An upper bound for Stop: if the event thread does not get to the barrier in time, the stop goes
// on without it.
constexpr DWORD kBarrierWaitMs = 3000;

// How long a recording runs before its duration is checked at all.
constexpr ULONGLONG kDurationGraceMs = 3000;
// How long a run that answered S_FALSE may take to settle.
constexpr LONG kRunSettleMs = 2000;

std::string Upper(std::string s) {
  // The lambda takes unsigned char because toupper is undefined for negative values, which plain
  // char can give for accented letters in device names.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(toupper(c)); });
  return s;
}

// The first output pin of the filter that FindPin finds, or null.
IPin* FindOutputPin(ICaptureGraphBuilder2* builder, IBaseFilter* filter, const GUID* category, const GUID* type,
                    BOOL unconnected) {
  // The pin comes with a reference that the caller has to release.
  IPin* pin = nullptr;
  if (FAILED(builder->FindPin(filter, PINDIR_OUTPUT, category, type, unconnected, 0, &pin))) return nullptr;
  return pin;
}

// The pin's IAMAudioInputMixer, or null.
IAMAudioInputMixer* LineMixer(IBaseFilter* filter, const std::string& line) {
  IPin* pin = nullptr;
  if (FAILED(FindPinByName(filter, &pin, line))) return nullptr;
  IAMAudioInputMixer* mixer = nullptr;
  if (FAILED(pin->QueryInterface(IID_IAMAudioInputMixer, reinterpret_cast<void**>(&mixer)))) mixer = nullptr;
  pin->Release();
  return mixer;
}

}  // namespace

// A manual-reset event, not signalled at first. It stays set once the barrier arrives, so
// WaitForQueuedEvents resets it before each use.
CaptureGraph::CaptureGraph() : barrier_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CaptureGraph::~CaptureGraph() {
  // The graph is shut down before the barrier handle is closed, since OnGraphEvent signals that
  // handle.
  ShutDown();
  if (barrier_) CloseHandle(barrier_);
  video_device_.reset();
  audio_device_.reset();
}

// ---- settings ----

HRESULT CaptureGraph::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  const char* s = "CommonSettings";
  force_yv12_ = config->GetInt(s, "ForceYV12", 0);
  record_line_index_ = config->GetInt(s, "RecordLineIndex", int(record_line_index_));
  ad_detector_active_ = config->GetInt(s, "UseAdDetector", 0);
  border_check_ = config->GetInt(s, "DoBorderCheck", 0) ? 1 : 0;
  border_threshold_ = config->GetInt(s, "BorderThreshold", 0);
  // The managers exist only after a video filter was bound. Earlier calls read the graph's own
  // values and skip the managers' settings.
  if (procamp_manager_) procamp_manager_->LoadSettings(config);
  if (inputs_manager_) inputs_manager_->LoadSettings(config);
  if (channels_manager_) channels_manager_->LoadSettings(config);
  return S_OK;
}

HRESULT CaptureGraph::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  const char* s = "CommonSettings";
  config->PutInt(s, "ForceYV12", int(force_yv12_), true);
  config->PutInt(s, "RecordLineIndex", int(record_line_index_), true);
  config->PutInt(s, "UseAdDetector", int(ad_detector_active_), true);
  config->PutInt(s, "DoBorderCheck", border_check_ ? 1 : 0, true);
  config->PutInt(s, "BorderThreshold", int(border_threshold_), true);
  if (inputs_manager_) inputs_manager_->SaveSettings(config);
  if (channels_manager_) channels_manager_->SaveSettings(config);
  if (procamp_manager_) procamp_manager_->SaveSettings(config);
  return S_OK;
}

HRESULT CaptureGraph::SetConfigFolder(const std::string& folder) {
  if (inputs_manager_) inputs_manager_->SetConfigFolder(folder);
  if (channels_manager_) channels_manager_->SetConfigFolder(folder);
  return GraphBase::SetConfigFolder(folder);
}

void CaptureGraph::SetListener(EngineListener* listener) {
  GraphBase::SetListener(listener);
  if (channels_manager_) channels_manager_->SetListener(listener);
  if (inputs_manager_) inputs_manager_->SetListener(listener);
}

HRESULT CaptureGraph::BeforeRun() {
  const HRESULT hr = GraphBase::BeforeRun();
  // A rebuilt chain starts on the channel the list holds as current.
  if (SUCCEEDED(hr) && channels_manager_ && channels_manager_->GetCurrentIndex() >= 0)
    channels_manager_->Activate(channels_manager_->GetCurrentIndex());
  return hr;
}

// ---- devices ----

HRESULT CaptureGraph::SetVideoDevice(const engine::CaptureDevice* video) {
  // Nothing held and nothing given is no change. Otherwise the flag is set even for the same
  // device, so the next CreateGraph binds the video filter anew. The graph keeps an object of its
  // own made from name and path, not the caller's pointer.
  if (!video_device_ && !video) return S_OK;
  video_device_.reset();
  if (video) {
    Info(LocalizedText(msg::kVideoDevice) + video->GetFriendlyName() + "[" + video->GetDevicePath() + "]");
    video_device_ = std::make_unique<engine::SupportedVideoDevice>(video->GetFriendlyName(), video->GetDevicePath());
  }
  video_device_changed_ = 1;
  return S_OK;
}

HRESULT CaptureGraph::SetAudioDevice(const engine::CaptureDevice* audio) {
  if (!audio_device_ && !audio) return S_OK;
  audio_device_changed_ = 1;
  // The same device path keeps the held object and its USB mark, but the changed flag is already
  // set, so CreateGraph still binds the filter again.
  if (audio && audio_device_ && audio->GetDevicePath() == audio_device_->GetDevicePath()) return S_OK;
  audio_device_.reset();
  usb_audio_ = 0;
  if (audio) {
    Info(LocalizedText(msg::kAudioDevice) + audio->GetFriendlyName());
    audio_device_ = std::make_unique<engine::AudioCaptureDevice>(audio->GetFriendlyName(), audio->GetDevicePath());
    // The search ignores case, so "Usb Audio" counts as well. RenderAudio uses the mark to let
    // such a device be heard in the preview.
    usb_audio_ = Upper(audio->GetFriendlyName()).find("USB") != std::string::npos;
  }
  return S_OK;
}

HRESULT CaptureGraph::AssignDevices(const engine::CaptureDevice* video, const engine::CaptureDevice* audio) {
  Info("AssignDevices:");
  SetVideoDevice(video);
  SetAudioDevice(audio);
  const HRESULT hr = CreateGraph();
  Error(hr, LocalizedText(msg::kInitGraphCall));
  return hr;
}

HRESULT CaptureGraph::AssignVideoDevice(const engine::CaptureDevice* video) {
  SetVideoDevice(video);
  record_lines_.clear();
  HRESULT hr = GraphBase::CreateGraph();
  if (FAILED(hr)) return hr;
  hr = BindVideoFilter();
  // Binding the video filter emptied the graph: the held audio device goes
  // back in, so its pins belong to a filter of this graph.
  if (SUCCEEDED(hr) && audio_device_) BindAudioFilter(0);
  return hr;
}

HRESULT CaptureGraph::AssignAudioDevice(const engine::CaptureDevice* audio) {
  HRESULT hr = SetAudioDevice(audio);
  if (FAILED(hr)) return hr;
  // Without a graph there is nothing to bind into; the device is bound with
  // the next video binding.
  if (!graph_builder()) return E_FAIL;
  // The line that was enabled before binding is switched on again while the old filter and its
  // list of names are still there. This must come before the list is cleared, because
  // SetActiveRecordLine looks the index up in it. The 0 keeps the remembered choice unchanged.
  if (audio_capture_filter_ && record_line_at_bind_ >= 0) {
    SetActiveRecordLine(record_line_at_bind_, 0);
    record_line_at_bind_ = -1;
  }
  record_lines_.clear();
  return BindAudioFilter(0);
}

std::string CaptureGraph::GetVideoDevicePath() const { return video_device_ ? video_device_->GetDevicePath() : ""; }
std::string CaptureGraph::GetAudioDevicePath() const { return audio_device_ ? audio_device_->GetDevicePath() : ""; }

// Binds just the devices whose changed flag is set. Video goes first because its binding empties
// the graph, and because the audio binding checks whether it can share the video filter. Without a
// video device the call fails.
HRESULT CaptureGraph::CreateGraph() {
  record_lines_.clear();
  HRESULT hr = GraphBase::CreateGraph();
  if (FAILED(hr)) return hr;
  if (!video_device_) return E_FAIL;
  if (video_device_changed_) {
    hr = BindVideoFilter();
    if (FAILED(hr)) return hr;
  }
  if (audio_device_changed_) hr = BindAudioFilter(0);
  return hr;
}

HRESULT CaptureGraph::BindVideoFilter() {
  RemoveFilter(&video_capture_filter_);
  RemoveAllFilters();
  if (!video_device_) return E_FAIL;
  HRESULT hr = video_device_->GetFilter(&video_capture_filter_);
  if (FAILED(hr)) return hr;
  hr = graph_builder()->AddFilter(video_capture_filter_, nullptr);
  if (FAILED(hr)) {
    // A filter that did not get into the graph is not kept, so a set video_capture_filter_ means
    // one that was added.
    ReleaseRef(video_capture_filter_);
    return hr;
  }
  hr = FindVideoPins();
  if (FAILED(hr)) return hr;
  hr = StartManagers();
  // Looks for an audio pin of whatever category. BindAudioFilter needs the answer to tell whether
  // the video filter can supply the sound itself.
  IPin* audio = FindOutputPin(Builder(), video_capture_filter_, nullptr, &MEDIATYPE_Audio, FALSE);
  video_filter_has_audio_ = audio ? 1 : 0;
  ReleaseRef(audio);
  // Cleared only here, so a binding that failed earlier stays due and the next CreateGraph tries
  // it again.
  video_device_changed_ = 0;
  return hr;
}

// When audio and video share one filter, only the audio reference is dropped; removing the filter
// would take the video source out of the graph too. A filter of its own is removed.
HRESULT CaptureGraph::BindAudioFilter(LONG) {
  if (video_capture_filter_ && audio_capture_filter_ == video_capture_filter_)
    ReleaseRef(audio_capture_filter_);
  else
    RemoveFilter(&audio_capture_filter_);
  if (audio_device_) {
    // A device with the same friendly name as the video device, whose filter has an audio pin, is
    // taken to be the same hardware. The video filter is then used for both, and AddRef gives the
    // audio member a reference it can release independently.
    if (video_filter_has_audio_ && video_device_ &&
        video_device_->GetFriendlyName() == audio_device_->GetFriendlyName()) {
      audio_capture_filter_ = video_capture_filter_;
      audio_capture_filter_->AddRef();
    } else {
      HRESULT hr = audio_device_->GetFilter(&audio_capture_filter_);
      if (FAILED(hr)) return hr;
      hr = graph_builder() ? graph_builder()->AddFilter(audio_capture_filter_, nullptr) : E_FAIL;
      if (FAILED(hr)) {
        ReleaseRef(audio_capture_filter_);
        return hr;
      }
    }
  }
  const HRESULT hr = FindAudioPins();
  audio_device_changed_ = 0;
  return hr;
}

HRESULT CaptureGraph::FindVideoPins() {
  ReleaseRef(video_capture_pin_);
  ReleaseRef(video_preview_pin_);
  preview_pin_category_ = GUID_NULL;
  capture_type_ = GUID_NULL;
  ICaptureGraphBuilder2* b = Builder();
  if (!video_capture_filter_ || !b) return S_OK;
  // Interleaved DV is tried first, as it carries picture and sound on one pin. If it is found, the
  // search ends with no preview pin and the category left at GUID_NULL, and RenderVideo takes the
  // interleaved path.
  video_capture_pin_ = FindOutputPin(b, video_capture_filter_, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, TRUE);
  if (video_capture_pin_) {
    capture_type_ = MEDIATYPE_Interleaved;
    return S_OK;
  }
  video_capture_pin_ = FindOutputPin(b, video_capture_filter_, &PIN_CATEGORY_CAPTURE, nullptr, FALSE);
  if (!video_capture_pin_) return E_FAIL;
  // A preview pin is preferred to a video port pin. The category stored here steers NeedSmartTee
  // and RenderPreview, and having neither pin is not an error, since a Smart Tee can supply the
  // preview.
  if ((video_preview_pin_ = FindOutputPin(b, video_capture_filter_, &PIN_CATEGORY_PREVIEW, nullptr, FALSE))) {
    preview_pin_category_ = PIN_CATEGORY_PREVIEW;
    Info(LocalizedText(msg::kPreviewPinFound));
  } else if ((video_preview_pin_ = FindOutputPin(b, video_capture_filter_, &PIN_CATEGORY_VIDEOPORT, nullptr, FALSE))) {
    preview_pin_category_ = PIN_CATEGORY_VIDEOPORT;
    Info(LocalizedText(msg::kVideoPortPinFound));
  } else {
    Info(LocalizedText(msg::kNoPreviewPins));
  }
  return S_OK;
}

HRESULT CaptureGraph::FindAudioPins() {
  ReleaseRef(audio_capture_pin_);
  ReleaseRef(audio_preview_pin_);
  if (!audio_capture_filter_) return E_FAIL;
  ICaptureGraphBuilder2* b = Builder();
  if (!b) return S_OK;
  // On a shared filter the media type must be given, or the search could return a video pin. If
  // there is no capture-category audio pin, an audio pin of another category will do.
  if (audio_capture_filter_ == video_capture_filter_) {
    audio_capture_pin_ = FindOutputPin(b, audio_capture_filter_, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, FALSE);
    if (audio_capture_pin_)
      audio_preview_pin_ = FindOutputPin(b, audio_capture_filter_, &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, FALSE);
    else
      audio_capture_pin_ = FindOutputPin(b, audio_capture_filter_, nullptr, &MEDIATYPE_Audio, FALSE);
    return audio_capture_pin_ ? S_OK : E_FAIL;
  }
  audio_capture_pin_ = FindOutputPin(b, audio_capture_filter_, &PIN_CATEGORY_CAPTURE, nullptr, FALSE);
  const HRESULT hr = audio_capture_pin_ ? S_OK : E_FAIL;
  ListPinNames(audio_capture_filter_, &record_lines_, PINDIR_INPUT);
  // Has to be read before a line is switched on below; it is what AssignAudioDevice and
  // DestroyGraph restore later.
  record_line_at_bind_ = FindEnabledRecordLine();
  if (record_line_index_ >= 0) {
    SetActiveRecordLine(record_line_index_, 1);
  } else {
    // Without a remembered choice the first line whose name begins with "Line In" is taken: "Line
    // In 2" matches, "CD Line In" does not. The pick is remembered and so becomes the stored
    // choice.
    for (size_t i = 0; i < record_lines_.size(); ++i)
      if (record_lines_[i].rfind("Line In", 0) == 0) {
        SetActiveRecordLine(long(i), 1);
        break;
      }
  }
  return hr;
}

// ---- record lines ----

std::string CaptureGraph::GetRecordLineName(long index) const {
  if (index < 0 || index >= GetRecordLinesCount()) return "";
  return record_lines_[size_t(index)];
}

HRESULT CaptureGraph::SetActiveRecordLine(long index, LONG remember) {
  if (index < 0 || index >= GetRecordLinesCount()) return E_INVALIDARG;
  // The choice is stored before the pin is touched, so it is kept for later bindings and for
  // SaveSettings even if enabling the line fails now.
  if (remember) record_line_index_ = index;
  if (!audio_capture_filter_) return E_FAIL;
  IPin* pin = nullptr;
  HRESULT hr = FindPinByName(audio_capture_filter_, &pin, record_lines_[size_t(index)]);
  if (FAILED(hr)) return hr;
  IAMAudioInputMixer* mixer = nullptr;
  hr = pin->QueryInterface(IID_IAMAudioInputMixer, reinterpret_cast<void**>(&mixer));
  if (SUCCEEDED(hr)) {
    mixer->put_Enable(TRUE);
    mixer->Release();
  }
  pin->Release();
  return hr;
}

long CaptureGraph::FindEnabledRecordLine() {
  if (!audio_capture_filter_) return -1;
  // Lines without a mixer interface are skipped, and the first enabled one wins. The -1 for none
  // tells the restoring code that there is nothing to put back.
  for (size_t i = 0; i < record_lines_.size(); ++i) {
    IAMAudioInputMixer* mixer = LineMixer(audio_capture_filter_, record_lines_[i]);
    if (!mixer) continue;
    BOOL enabled = FALSE;
    const bool on = SUCCEEDED(mixer->get_Enable(&enabled)) && enabled;
    mixer->Release();
    if (on) return long(i);
  }
  return -1;
}

// ---- managers ----

void CaptureGraph::DeleteManagers() {
  // The channel list goes first because StartManagers gave it plain pointers to the other two.
  channels_manager_.reset();
  procamp_manager_.reset();
  inputs_manager_.reset();
}

// Replaces all three managers for the newly bound filter. Each becomes a member only if its Init
// succeeds; a failure is a warning and leaves a null pointer, which the other methods test for.
// The channel list comes last because it is handed the other two, null or not.
HRESULT CaptureGraph::StartManagers() {
  DeleteManagers();
  if (!video_capture_filter_) return S_OK;
  Info(LocalizedText(msg::kInputsInitStart));
  auto inputs = std::make_unique<engine::InputsManager>();
  inputs->SetListener(listener());
  inputs->SetConfigFolder(config_folder());
  if (SUCCEEDED(inputs->Init(Builder(), video_capture_filter_))) {
    inputs_manager_ = std::move(inputs);
    Info(LocalizedText(msg::kInputsManagerInitialized));
  } else {
    Warning(LocalizedText(msg::kInputsManagerNotCreated));
  }
  Info(LocalizedText(msg::kProcAmpInitStart));
  auto procamp = std::make_unique<engine::ProcAmpManager>();
  if (SUCCEEDED(procamp->Init(video_capture_filter_))) {
    procamp_manager_ = std::move(procamp);
    Info(LocalizedText(msg::kProcAmpInitialized));
  } else {
    Warning(LocalizedText(msg::kProcAmpNotCreated));
  }
  Info(LocalizedText(msg::kChannelsInitStart));
  auto channels = std::make_unique<engine::TunerChannelList>();
  channels->SetListener(listener());
  channels->SetConfigFolder(config_folder());
  if (SUCCEEDED(channels->Init(Builder(), video_capture_filter_, procamp_manager_.get(), inputs_manager_.get()))) {
    channels_manager_ = std::move(channels);
    Info(LocalizedText(msg::kChannelsInitialized));
  } else {
    Warning(LocalizedText(msg::kChannelsNotCreated));
  }
  return S_OK;
}

long CaptureGraph::GetTvStandard() {
  // Without a ProcAmp manager the default standard stands in, so frame size and duration can still
  // be looked up in the preset.
  return procamp_manager_ ? procamp_manager_->GetTvStandard() : engine::DefaultTvStandard();
}

HRESULT CaptureGraph::SetInputsMute(LONG mute) {
  if (!inputs_manager_) return E_NOINTERFACE;
  inputs_manager_->SetMute(mute != 0);
  return S_OK;
}

// ---- running ----

HRESULT CaptureGraph::Run() {
  // The chain is built anew for the current flags, so a change of preset or mode takes effect
  // here. A failed build is returned before the graph is started.
  HRESULT hr = BuildGraph();
  if (FAILED(hr)) {
    Error(hr, LocalizedText(msg::kRenderCall));
    return hr;
  }
  Info(LocalizedText(msg::kRenderSuccess));
  // The higher priority applies to the whole process and lasts until Stop sets it back to normal.
  if (record_enabled_) SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  Lock();
  capture_paused_ = 0;
  pause_start_tick_ = 0;
  Unlock();
  hr = GraphBase::Run();
  if (FAILED(hr)) {
    Error(hr, "Run call");
    return hr;
  }
  // A preview renderer still waiting for its first picture makes the media
  // control answer S_FALSE (the graph goes on to run by itself). The graph
  // is running once it says so, or says a live source cannot cue: the
  // caller gets S_OK as for any other run.
  if (hr == S_FALSE && media_control()) {
    OAFilterState state = State_Stopped;
    const HRESULT settled = media_control()->GetState(kRunSettleMs, &state);
    if ((settled == S_OK || settled == VFW_S_CANT_CUE) && state == State_Running) hr = S_OK;
  }
  Lock();
  // The starting point for GetPosition, taken after the graph has started, so building and
  // settling do not count as recorded time.
  run_start_tick_ = GetTickCount();
  Unlock();
  State(16);
  return hr;
}

HRESULT CaptureGraph::Stop() {
  // The graph stops before anything is collected, since the detector posts its last marks while
  // stopping. The wait for the event thread comes before the lock: that thread needs the lock to
  // append a mark, and waiting with it held would block both until the time limit.
  const HRESULT hr = GraphBase::Stop();
  // The detector posts the blocks it has not settled yet while it stops.
  // They belong to this recording: a barrier event posted behind them comes
  // back once the event thread has handled them; called on the event thread
  // itself (the duration stop), the queue is emptied here instead.
  if (cut_list_ && event_thread() && GetCurrentThreadId() != event_thread_id()) WaitForQueuedEvents();
  // The duration check may stop the graph on the event thread while the
  // client does too, and marks arrive on the event thread: one at a time.
  Lock();
  if (cut_list_ && media_event()) {
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // A timeout of 0 makes GetEvent return at once when the queue is empty, which ends the loop.
    // The parameters are freed for each event taken, as some event codes carry allocated data.
    while (media_event()->GetEvent(&code, &param1, &param2, 0) == S_OK) {
      OnGraphEvent(code, param1, param2);
      media_event()->FreeEventParams(code, param1, param2);
    }
  }
  // Saved beside the recording under the same name, "show.avi" giving "show.cutl". Without marks
  // no file is written.
  if (cut_list_ && cut_list_->Count() > 0) cut_list_->SaveToFile(ReplaceExtension(file_name_, ".cutl"));
  cut_list_.reset();
  // Must be tested before the flag is cleared below. If no process has created the event,
  // OpenEvent returns null and nobody is told.
  if (record_enabled_) {
    if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, kFilmArchiveChangedEvent)) {
      PulseEvent(event);
      CloseHandle(event);
    }
  }
  record_enabled_ = 0;
  preview_enabled_ = 0;
  Unlock();
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
  State(0);
  return hr;
}

HRESULT CaptureGraph::FlipTimeshift(LONG preview, LONG record) {
  // Stop comes first because it clears both flags; setting them earlier would lose them. With
  // neither mode wanted, this is a plain stop.
  HRESULT hr = Stop();
  Sleep(100);
  if (!preview && !record) return hr;
  if (FAILED(hr = SetPreviewEnabled(preview))) return hr;
  if (FAILED(hr = SetRecordEnabled(record))) return hr;
  if (record) {
    Lock();
    // The duration check counts from this tick, so the time Run needs to build the graph is part
    // of the recording's duration.
    record_start_tick_ = GetTickCount();
    record_started_ = 1;
    Unlock();
  }
  Sleep(50);
  return Run();
}

// Starts the existing graph through the media control, without building it or touching flags,
// times and priority as Run does.
HRESULT CaptureGraph::RunGraphOnly() {
  if (!media_control()) return S_OK;
  return media_control()->Run();
}

HRESULT CaptureGraph::SetRecordEnabled(LONG flag) {
  // Just a note for the next build; a chain that is already running is not changed by it.
  record_enabled_ = flag;
  return S_OK;
}

HRESULT CaptureGraph::SetPreviewEnabled(LONG flag) {
  preview_enabled_ = flag;
  return S_OK;
}

// Gives back the references held in members and does not take filters out of the graph;
// ReleaseGraph does that first with RemoveDownstream. chain_end_ is only cleared because it never
// held a reference.
void CaptureGraph::ReleaseChain() {
  ReleaseRef(smart_tee_);
  ReleaseRef(file_writer_);
  ReleaseRef(sample_grabber_);
  ReleaseRef(video_service_);
  ReleaseRef(audio_capture_service_);
  ReleaseRef(audio_preview_service_);
  ReleaseRef(dv_splitter_);
  ReleaseRef(dv_decoder_);
  ReleaseRef(ad_detector_);
  ReleaseRef(deinterlacer_);
  chain_end_ = nullptr;
}

HRESULT CaptureGraph::ReleaseGraph() {
  // Removes what was connected behind the devices and leaves the device filters and their pins in
  // place for the next build. A shared filter is handled once.
  RemoveDownstream(video_capture_filter_);
  if (audio_capture_filter_ != video_capture_filter_) RemoveDownstream(audio_capture_filter_);
  ReleaseChain();
  ReplaceMediaSeeking(nullptr);
  return GraphBase::ReleaseGraph();
}

// Takes down the chain and the devices' bindings too. The record line is restored while the audio
// filter still exists, and pins and managers are released before the filters they belong to.
HRESULT CaptureGraph::DestroyGraph() {
  Stop();
  if (audio_capture_filter_ && record_line_at_bind_ >= 0) {
    SetActiveRecordLine(record_line_at_bind_, 0);
    record_line_at_bind_ = -1;
  }
  ReleaseRef(video_capture_pin_);
  ReleaseRef(video_preview_pin_);
  ReleaseRef(audio_capture_pin_);
  ReleaseRef(audio_preview_pin_);
  DeleteManagers();
  Lock();
  cut_list_.reset();
  Unlock();
  // For a shared filter only the audio reference goes here; the next step removes the filter
  // itself.
  if (audio_capture_filter_ == video_capture_filter_)
    ReleaseRef(audio_capture_filter_);
  else
    RemoveFilter(&audio_capture_filter_);
  RemoveFilter(&video_capture_filter_);
  ReleaseChain();
  // The devices stay chosen but are no longer bound, so the flags make the next CreateGraph bind
  // them again.
  video_device_changed_ = video_device_ ? 1 : 0;
  audio_device_changed_ = audio_device_ ? 1 : 0;
  return GraphBase::DestroyGraph();
}

// ---- events and time ----

void CaptureGraph::WaitForQueuedEvents() {
  IMediaEventSink* sink = nullptr;
  if (!graph_builder() || !barrier_ ||
      FAILED(graph_builder()->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink))))
    return;
  // The reset has to come before Notify. Done afterwards, it could wipe out a signal that had
  // already arrived, and left out, the signal of an earlier stop would end the wait at once.
  ResetEvent(barrier_);
  if (SUCCEEDED(sink->Notify(kEventBarrier, 0, 0))) WaitForSingleObject(barrier_, kBarrierWaitMs);
  sink->Release();
}

HRESULT CaptureGraph::OnGraphEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
  // The barrier is the graph's own event and is not passed on to the base class.
  if (code == kEventBarrier) {
    SetEvent(barrier_);
    return S_OK;
  }
  if (code == BC_EC_ADVERTISEMENT) {
    Lock();
    // Each parameter is cut to 32 bits and extended with its sign, so 0xFFFFFFFF becomes -1 in a
    // 64-bit process as well. The list may be gone already, hence the test under the lock.
    if (cut_list_) cut_list_->Append(int64_t(int32_t(param1)), int64_t(int32_t(param2)));
    Unlock();
  }
  return GraphBase::OnGraphEvent(code, param1, param2);
}

void CaptureGraph::OnTick() { CheckCaptureDuration(); }

void CaptureGraph::CheckCaptureDuration() {
  // The lock is held across the call to Stop, which takes it again on the same thread, so it must
  // remain a lock its owner can re-enter.
  Lock();
  if (record_enabled_ && capture_duration_ != 0 && record_started_ && IsRunning()) {
    // A monotonic count: setting the clock back must not end a recording.
    // Paused intervals count.
    const ULONGLONG elapsed_ms = DWORD(GetTickCount() - record_start_tick_);
    // capture_duration_ is in 100-ns units, 10000 to the millisecond: one hour is 36000000000,
    // passed after 3600000 ms. A shorter limit than the grace time ends the recording only after
    // 3000 ms. The DWORD difference survives a wrap of the tick count: from 4294967000 to 704 are
    // 1000 ms.
    if (elapsed_ms > kDurationGraceMs && LONGLONG(elapsed_ms * 10000) > capture_duration_) Stop();
  }
  Unlock();
}

// Milliseconds since the start without the pauses. During a pause the value of the last call
// before it is returned, and after it the start tick has been moved forward by the pause.
LONG CaptureGraph::GetPosition() {
  Lock();
  if (!capture_paused_) last_elapsed_ = LONG(GetTickCount() - run_start_tick_);
  const LONG elapsed = last_elapsed_;
  Unlock();
  return elapsed;
}

HRESULT CaptureGraph::SetCapturePaused(LONG pause) {
  HRESULT query = S_OK, call = S_OK;
  IBcVideoServiceControl* control = nullptr;
  if (audio_capture_service_) {
    query = audio_capture_service_->QueryInterface(IID_IBcVideoServiceControl, reinterpret_cast<void**>(&control));
    if (SUCCEEDED(query)) {
      call = control->SetBlocked(pause ? TRUE : FALSE);
      ReleaseRef(control);
    }
  }
  if (video_service_) {
    // Results are combined with a bitwise OR, which keeps the sign bit of a failure, so FAILED is
    // true if either query failed. A refused audio query therefore also ends the call here, before
    // the video service is blocked.
    query |= video_service_->QueryInterface(IID_IBcVideoServiceControl, reinterpret_cast<void**>(&control));
    if (FAILED(query)) {
      ReleaseRef(control);
      return call;
    }
    call |= control->SetBlocked(pause ? TRUE : FALSE);
    ReleaseRef(control);
  }
  if (SUCCEEDED(query) && SUCCEEDED(call)) {
    Lock();
    // Repeating the present state changes nothing, so a second pause call does not restart the
    // pause. Started at tick 1000, paused at 5000 and resumed at 8000, the start moves to 4000,
    // and at 9000 the position is 5000.
    if (capture_paused_ != (pause ? 1 : 0)) {
      capture_paused_ = pause ? 1 : 0;
      if (capture_paused_)
        pause_start_tick_ = GetTickCount();
      else
        run_start_tick_ += GetTickCount() - pause_start_tick_;
    }
    Unlock();
  }
  return call;
}

// Blocks the service in the audio preview branch alone; sound on its way to the multiplexer passes
// through another service. Without that branch there is nothing to hold and the answer is S_OK.
HRESULT CaptureGraph::SetPreviewAudioHeld(LONG hold) {
  if (!audio_preview_service_) return S_OK;
  IBcVideoServiceControl* control = nullptr;
  const HRESULT hr =
      audio_preview_service_->QueryInterface(IID_IBcVideoServiceControl, reinterpret_cast<void**>(&control));
  if (SUCCEEDED(hr)) {
    control->SetBlocked(hold ? TRUE : FALSE);
    control->Release();
  }
  return hr;
}

// Estimates from the bytes written so far and the time they took, so it returns 0 until both are
// above zero. An empty output folder makes Windows report the disk of the current directory.
LONG CaptureGraph::GetAvailableDiskTime() {
  const LONG ms = GetPosition();
  LONGLONG bytes = 0;
  if (FAILED(GetBytePosition(&bytes)) || ms <= 0 || bytes <= 0) return 0;
  ULARGE_INTEGER free_bytes;
  if (!GetDiskFreeSpaceExA(output_folder_.empty() ? nullptr : output_folder_.c_str(), &free_bytes, nullptr, nullptr))
    return 0;
  return RemainingRecordingMs(free_bytes.QuadPart, ULONGLONG(ms), ULONGLONG(bytes));
}

// ---- output file and preset ----

HRESULT CaptureGraph::SetFileName(const std::string& path) {
  // The name is stored before the path is prepared, so it is kept even when that fails. CreateSink
  // uses it in the next build.
  file_name_ = path;
  const HRESULT hr = PreparePathForWrite(path, true);
  if (FAILED(hr)) return hr;
  return ChangeOutputFile(path);
}

HRESULT CaptureGraph::ChangeOutputFile(const std::string& path) {
  output_folder_ = PathFolder(path);
  // A running recording is halted through the media control and not through Stop, which would
  // clear the record flag and end the recording. The sink gets the new name while the graph is
  // stopped, and the same chain then runs on.
  if (!record_enabled_ || !IsRunning()) return S_OK;
  HRESULT hr = media_control()->Stop();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = SetSinkFileName(path))) return hr;
  return media_control()->Run();
}

HRESULT CaptureGraph::SetSinkFileName(const std::string& path) {
  IBaseFilter* sink = GetSinkFilter();
  if (!sink) return VFW_E_NOT_FOUND;
  IFileSinkFilter* file_sink = nullptr;
  HRESULT hr = sink->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&file_sink));
  if (FAILED(hr)) return hr;
  hr = file_sink->SetFileName(AnsiToWide(path).c_str(), nullptr);
  file_sink->Release();
  return hr;
}

HRESULT CaptureGraph::CreateSink() {
  // A recording needs a name before Run: an empty one is refused here, and RenderVideo returns the
  // error.
  if (file_name_.empty()) return E_INVALIDARG;
  const HRESULT hr = AddFilter(CLSID_FileWriter, &file_writer_, nullptr);
  if (FAILED(hr)) return hr;
  return SetSinkFileName(file_name_);
}

// The sink is asked first, since the name it really writes to may differ from file_name_, for
// example in its extension. GetCurFile allocates the name, so it is freed after conversion.
// Without a sink or an answer the stored name is returned.
std::string CaptureGraph::GetFileName() {
  IBaseFilter* sink = GetSinkFilter();
  IFileSinkFilter* file_sink = nullptr;
  if (sink && SUCCEEDED(sink->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&file_sink)))) {
    LPOLESTR name = nullptr;
    const HRESULT hr = file_sink->GetCurFile(&name, nullptr);
    file_sink->Release();
    if (SUCCEEDED(hr) && name) {
      std::string text = WideToAnsi(name);
      CoTaskMemFree(name);
      return text;
    }
  }
  return file_name_;
}

HRESULT CaptureGraph::SetPreset(Preset* preset) {
  // Only the pointer is kept, so the preset must outlive its use here or be replaced by another
  // call.
  preset_ = preset;
  if (preset_) preset_->SetListener(listener());
  // A running preview is rebuilt, because the preset's format is written to the pins during a
  // build. A running recording is left alone and the preset's format counts from the next build.
  if (!IsRunning() || !preview_enabled_ || record_enabled_) return S_OK;
  HRESULT hr = Stop();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = FlipTimeshift(1, 0))) return hr;
  return SetVideoWindowVisible(kOaTrue);
}

HRESULT CaptureGraph::SetPreviewDeinterlace(LONG value) {
  HRESULT hr = S_OK;
  IBcDeinterlacerControl* control = nullptr;
  if (deinterlacer_ &&
      SUCCEEDED(deinterlacer_->QueryInterface(IID_IBcDeinterlacerControl, reinterpret_cast<void**>(&control)))) {
    hr = control->SetParam(1, value);
    control->Release();
  }
  // The value is stored even without a deinterlacer in the graph. BuildGraph calls this method
  // with the stored value once the new chain exists.
  GraphBase::SetPreviewDeinterlace(value);
  return hr;
}

// ---- frame sizes ----

HRESULT CaptureGraph::SetCaptureFrameSize(SIZE size) {
  if (!video_capture_pin_) return VFW_E_NOT_FOUND;
  if (IsRunning()) return VFW_E_NOT_STOPPED;
  // There is no explicit ApplyFormat: the view writes the size to the pin when it is destroyed on
  // return. That result is lost, so S_OK does not mean that the pin accepted the size.
  VideoFormatView view(video_capture_pin_);
  view.SetFrameSize(size);
  return S_OK;
}

HRESULT CaptureGraph::SetPreviewFrameSize(SIZE size) {
  if (!video_preview_pin_) return VFW_E_NOT_FOUND;
  if (IsRunning()) return VFW_E_NOT_STOPPED;
  {
    // The inner block ends the first view and so writes the size before the second view fetches
    // the format. With both alive together, the second could write back the old size.
    VideoFormatView view(video_preview_pin_);
    view.SetFrameSize(size);
  }
  VideoFormatView subtype(video_preview_pin_);
  subtype.SetSubtypeFourcc(kFourccYUY2);
  return S_OK;
}

SIZE CaptureGraph::GetCaptureFrameSize() {
  if (!video_capture_pin_) return SIZE{0, 0};
  VideoFormatView view(video_capture_pin_);
  return view.GetFrameSize();
}

SIZE CaptureGraph::GetVideoFrameSize() {
  // With a Smart Tee the preview shows the capture pin's pictures, so that pin's size counts.
  // Otherwise the preview pin's size is used, and a width of 0 falls back to the capture pin.
  if (NeedSmartTee()) return GetCaptureFrameSize();
  SIZE preview = {0, 0};
  if (video_preview_pin_) {
    VideoFormatView view(video_preview_pin_);
    preview = view.GetFrameSize();
  }
  if (preview.cx != 0) return preview;
  if (video_capture_pin_) return GetCaptureFrameSize();
  return preview;
}

// Works while the chain from RenderVideo has its Sample Grabber. GetCurrentBuffer with a null
// buffer reports the needed size, so callers can ask twice. If media_type is given it is filled
// first, and its format block belongs to the caller even when the picture itself then fails.
HRESULT CaptureGraph::GrabFrame(LONG* size, LONG* buffer, AM_MEDIA_TYPE* media_type) {
  if (!sample_grabber_) return E_UNEXPECTED;
  ISampleGrabber* grabber = nullptr;
  HRESULT hr = sample_grabber_->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber));
  if (FAILED(hr)) return hr;
  if (media_type && FAILED(hr = grabber->GetConnectedMediaType(media_type))) {
    grabber->Release();
    return hr;
  }
  hr = grabber->GetCurrentBuffer(size, buffer);
  grabber->Release();
  return hr;
}

}  // namespace kiv
