/*
 * Runs recording and preview on a capture graph and hands playback to a time-shift player, with
 * the state word deciding which of the two receives a call. Run sets the show and record bits,
 * Pause and Continue toggle the pause bit and use the others to find their target, and Stop clears
 * them all. Assigning a video device matters first, because its path names the settings file that
 * ReadConfig, WriteConfig and the mixer use. Presets are passed around as plain pointers into the
 * list or to a task's private copy, so the graph must let go of one before it is freed. Reports
 * from graph and player come back through the listener methods and are passed on.
 */
#include "recorder_engine.h"

#include "avi_capture_graph.h"
#include "engine/core/file_system.h"
#include "engine/core/path_utils.h"
#include "engine/library/presets/preset.h"
#include "engine/library/presets/preset_list.h"
#include "engine/library/tasks/task_settings.h"
#include "engine_state.h"
#include "localized_text.h"
#include "timeshift_player.h"

namespace kiv {

namespace {
constexpr LONG kNextSegmentEvent = 0x8407;  // the system encoder began a new segment file
// The six RecorderState bits together: 1 + 2 + 4 + 8 + 16 + 32 = 63 = 0x3F. A new state bit must
// be added here too, or Stop will leave it set.
constexpr LONG kAllStateBits = 0x3F;
// Graph times are counted in units of 100 ns, so one second is 10,000,000 of them.
constexpr ULONGLONG kUnitsPerSecond = 10000000;
}  // namespace

RecorderEngine::RecorderEngine() {
  presets_ = std::make_unique<PresetList>();
  // The nothrow form yields null instead of an exception, so the object can exist without a graph.
  // That is why the other methods test capture_graph_ before using it; the preset list is made
  // earlier and exists either way.
  capture_graph_.reset(new (std::nothrow) AviCaptureGraph());
  if (!capture_graph_) return;
  capture_graph_->SetListener(this);
  // Without its player the recorder cannot time-shift and has no folder.
  timeshift_player_.reset(new (std::nothrow) TimeshiftPlayer());
  // A player that was made but is not ready is dropped, so the rest of the class needs to test
  // only for null.
  if (timeshift_player_ && !timeshift_player_->ready()) timeshift_player_.reset();
  if (timeshift_player_) {
    timeshift_player_->SetListener(this);
    time_shift_folder_ = ".\\timeshift\\";
  }
  std::unique_ptr<ConfigFile> common(OpenConfigFile(CommonIniPath()));
  // Leaving here keeps video_device_path_ empty, which makes a later ReadConfig do nothing until a
  // device is assigned.
  if (!common) return;
  common->Load();
  video_device_path_ = common->GetString("Devices", "Video", "");
  preview_deinterlace_ = common->GetInt("Settings", "PreviewDeinterlace", 0);
  // Only read: deleting an unchanged file writes nothing.
}

RecorderEngine::~RecorderEngine() {
  // Both calls need the graph and the player alive, so they come before any reset. The 0 asks for
  // no preview restart.
  CancelTimeshift(0);
  Stop();
  // Detached before the graph is destroyed, so that its teardown cannot report into an object that
  // is itself going away. The graph also goes before presets_ and task_preset_, since it may still
  // point at a preset owned by either.
  if (capture_graph_) capture_graph_->SetListener(nullptr);
  capture_graph_.reset();
  timeshift_player_.reset();
  presets_.reset();
  mixer_.reset();
  audio_sources_.reset();
  task_preset_.reset();
}

// Settings

HRESULT RecorderEngine::ReadConfig() {
  if (video_device_path_.empty()) return S_OK;
  set_ini_file_name(DevicePathToIniName(video_device_path_));
  return EngineObject::ReadConfig();
}

HRESULT RecorderEngine::WriteConfig() {
  // The path comes from the graph, not from video_device_path_, so settings are written only for a
  // device that is really assigned. A path merely remembered from "common.ini" writes nothing.
  const std::string path = capture_graph_ ? capture_graph_->GetVideoDevicePath() : std::string();
  if (path.empty()) return S_OK;
  set_ini_file_name(DevicePathToIniName(path));
  const HRESULT hr = EngineObject::WriteConfig();
  std::unique_ptr<ConfigFile> common(OpenConfigFile(CommonIniPath()));
  if (common) {
    common->Load();
    common->PutString("Devices", "Video", path, true);
    common->PutInt("Settings", "PreviewDeinterlace", preview_deinterlace_, true);
    common->Save();
  }
  // The result is that of the per-device file; the outcome of saving "common.ini" is not part of
  // it.
  return hr;
}

HRESULT RecorderEngine::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  // The presets are loaded first because the "PresetIndex" read further down is resolved against
  // this list.
  presets_->LoadSettings(config);
  if (capture_graph_) capture_graph_->LoadSettings(config);
  if (mixer_) mixer_->LoadSettings(config);
  if (timeshift_player_) timeshift_player_->LoadSettings(config);
  LONGLONG value = 0;
  // The value is read into a local and copied only on success, so a missing entry leaves the
  // member as it was.
  if (config->GetBinary("Settings", "SegmentSize", &value, sizeof value)) segment_size_ = value;
  value = 0;
  if (config->GetBinary("Settings", "CaptureDuration", &value, sizeof value)) stored_capture_duration_ = value;
  audio_device_path_ = config->GetString("Devices", "Audio", "");
  int index = config->GetInt("CommonSettings", "PresetIndex", 0);
  if (index < 0) index = 0;
  // If the index yields no item, SetPreset answers E_POINTER and the current preset stays; that
  // result is not passed on, and loading still ends with S_OK.
  SetPreset(presets_->GetItem(index));
  return S_OK;
}

HRESULT RecorderEngine::SaveSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  config->PutString("Devices", "Audio", capture_graph_ ? capture_graph_->GetAudioDevicePath() : "", true);
  config->PutBinary("Settings", "SegmentSize", &segment_size_, sizeof segment_size_, true);
  config->PutBinary("Settings", "CaptureDuration", &stored_capture_duration_, sizeof stored_capture_duration_, true);
  // The client's choice goes before the graph's preset, because while a task is loaded the graph
  // holds the task's copy, which is not in the list.
  Preset* stored = current_preset_ ? current_preset_ : (capture_graph_ ? capture_graph_->preset() : nullptr);
  if (stored) {
    // Presets are matched by address, not by content. One that is not in the list leaves index at
    // -1, and the stored "PresetIndex" is then not touched.
    long index = -1;
    for (long i = 0; i < presets_->GetCount(); ++i)
      if (presets_->GetItem(i) == stored) index = i;
    if (index >= 0) config->PutInt("CommonSettings", "PresetIndex", index, true);
  }
  if (capture_graph_) capture_graph_->SaveSettings(config);
  presets_->SaveSettings(config);
  if (mixer_) mixer_->SaveSettings(config);
  if (timeshift_player_) timeshift_player_->SaveSettings(config);
  return S_OK;
}

HRESULT RecorderEngine::SetConfigFolder(const std::string& folder) {
  if (capture_graph_) capture_graph_->SetConfigFolder(folder);
  if (timeshift_player_) timeshift_player_->SetConfigFolder(folder);
  presets_->SetConfigFolder(folder);
  return EngineObject::SetConfigFolder(folder);
}

// Devices

void RecorderEngine::AfterAssignment() {
  // The paths are read back from the graph, so they name what it really holds even after a refused
  // assignment. The caller must have checked capture_graph_.
  video_device_path_ = capture_graph_->GetVideoDevicePath();
  audio_device_path_ = capture_graph_->GetAudioDevicePath();
}

// Expects the caller to have reset mixer_, since a null audio device returns without touching it.
// video_device_path_ must be up to date as well, because the mixer's settings are read from the
// file named after the video device.
void RecorderEngine::BindMixer(const engine::CaptureDevice* audio) {
  if (!audio) return;
  mixer_ = engine::FindMixerByName(audio->GetFriendlyName(), this);
  if (!mixer_ || video_device_path_.empty()) return;
  set_ini_file_name(DevicePathToIniName(video_device_path_));
  mixer_->ReadConfig(GetConfigPath());
}

HRESULT RecorderEngine::AssignDevices(const engine::CaptureDevice* video, const engine::CaptureDevice* audio) {
  if (!capture_graph_) return E_UNEXPECTED;
  mixer_.reset();
  const HRESULT hr = capture_graph_->AssignDevices(video, audio);
  // A null video device keeps the earlier copy here, whereas AssignVideoDevice(nullptr) clears it.
  // RefreshAudioSources compares paths before it offers the copy, so an outdated one is not
  // listed.
  if (SUCCEEDED(hr) && video) video_record_ = std::make_unique<engine::CaptureDevice>(*video);
  AfterAssignment();
  BindMixer(audio);
  return hr;
}

HRESULT RecorderEngine::AssignVideoDevice(const engine::CaptureDevice* video) {
  if (!capture_graph_) return E_UNEXPECTED;
  const HRESULT hr = capture_graph_->AssignVideoDevice(video);
  if (SUCCEEDED(hr)) video_record_.reset(video ? new engine::CaptureDevice(*video) : nullptr);
  video_device_path_ = capture_graph_->GetVideoDevicePath();
  // Comes after video_record_ is updated, because the list may take its extra entry from that
  // copy.
  RefreshAudioSources();
  return hr;
}

HRESULT RecorderEngine::AssignAudioDevice(const engine::CaptureDevice* audio) {
  if (!capture_graph_) return E_UNEXPECTED;
  mixer_.reset();
  const HRESULT hr = capture_graph_->AssignAudioDevice(audio);
  audio_device_path_ = capture_graph_->GetAudioDevicePath();
  BindMixer(audio);
  return hr;
}

HRESULT RecorderEngine::RefreshAudioSources() {
  if (!audio_sources_)
    audio_sources_ = std::make_unique<engine::AudioSourceList>();
  else
    audio_sources_->ClearAndRefresh();
  // The video device counts as a sound source only if its filter carries audio and the kept copy
  // is still the device in the graph.
  if (capture_graph_ && capture_graph_->video_filter_has_audio() && video_record_ &&
      video_record_->GetDevicePath() == capture_graph_->GetVideoDevicePath()) {
    // Guards against a double entry when the system already lists an audio input with the same
    // friendly name as the video device.
    bool listed = false;
    for (int i = 0; i < audio_sources_->Count(); ++i)
      if (audio_sources_->GetItem(i)->GetFriendlyName() == video_record_->GetFriendlyName()) listed = true;
    if (!listed) audio_sources_->AddCopy(video_record_.get());
  }
  return S_OK;
}

// Running

HRESULT RecorderEngine::SetPreset(Preset* preset) {
  if (!preset) return E_POINTER;
  const HRESULT hr = capture_graph_ ? capture_graph_->SetPreset(preset) : E_UNEXPECTED;
  // Remembered even when the graph refuses the preset or does not exist; Run offers it again when
  // the graph's preset differs. The pointer is not owned and must stay valid while it is kept.
  current_preset_ = preset;
  return hr;
}

// Asks the graph rather than current_preset_, so while a task's copy is in use the answer is -1.
long RecorderEngine::GetCurrentPresetIndex() {
  Preset* p = capture_graph_ ? capture_graph_->preset() : nullptr;
  for (long i = 0; p && i < presets_->GetCount(); ++i)
    if (presets_->GetItem(i) == p) return i;
  return -1;
}

HRESULT RecorderEngine::Run(LONG show, LONG record) {
  state_ &= ~kStateError;
  // A running time-shift must be cancelled first. The error bit has already been cleared by then,
  // even though the call is refused.
  if (state_ & kStateTimeshift) return VFW_E_NOT_STOPPED;
  if (!capture_graph_) {
    // Without a graph the result is still S_OK; the error bit in the state word is what tells the
    // caller that nothing runs.
    state_ |= kStateError;
    return S_OK;
  }
  // Without stored settings no preset was chosen yet: the first of the list
  // is the one a missing "PresetIndex" stands for.
  if (!task_preset_ && !current_preset_ && !capture_graph_->preset() && presets_->GetItem(0))
    SetPreset(presets_->GetItem(0));
  // Hands the client's preset over again if the graph holds a different one. With a task's preset
  // loaded this is skipped, or it would replace the task's copy.
  if (!task_preset_ && current_preset_ && current_preset_ != capture_graph_->preset())
    SetPreset(current_preset_);
  // Live television before any recording has no file to prepare.
  HRESULT hr = record || !file_name_.empty() ? capture_graph_->SetFileName(file_name_) : S_OK;
  if (FAILED(hr)) {
    state_ |= kStateError;
    Error(hr, "SetFileName(" + file_name_ + ") method call failed");
    return hr;
  }
  SetCaptureLineMute(0);
  // Bits are added before the graph starts, and none is removed here. Run(1, 1) from an empty
  // state gives 8 + 16 = 24; if the start then fails, the error bit makes it 25 and the other two
  // stay until Stop.
  if (show) state_ |= kStateShow;
  if (record) state_ |= kStateRecord;
  capture_graph_->SetInputsMute(0);
  capture_graph_->segment_size = segment_size_;
  capture_graph_->segment_flag = 1;
  capture_graph_->SetPreviewDeinterlace(preview_deinterlace_);
  hr = capture_graph_->FlipTimeshift(show, record);
  if (FAILED(hr)) {
    // Takes back the unmuting done before the start, so a failed run leaves the inputs silent, as
    // Stop does.
    capture_graph_->SetInputsMute(1);
    state_ |= kStateError;
  }
  return hr;
}

HRESULT RecorderEngine::Stop() {
  if (capture_graph_) {
    if (capture_graph_->IsRunning()) {
      // Taken before the stop, while the graph still has the recording's name. For
      // "D:\tv\show.mpg" the files deleted are "D:\tv\show.adx" and "D:\tv\show.vdx"; a file that
      // does not exist only makes DeleteFileA fail, which is ignored.
      const std::string name = capture_graph_->GetFileName();
      capture_graph_->Stop();
      DeleteFileA(ReplaceExtension(name, ".adx").c_str());
      DeleteFileA(ReplaceExtension(name, ".vdx").c_str());
    }
    // Once the graph has stopped, on our call or at the end of its duration,
    // the task's preset is no longer needed; the graph gets the client's
    // preset back first so that it never keeps a pointer to the freed copy.
    if (task_preset_ && !capture_graph_->IsRunning()) {
      if (capture_graph_->preset() == task_preset_.get()) {
        if (current_preset_)
          capture_graph_->SetPreset(current_preset_);
        else
          capture_graph_->SetPreset(nullptr);
      }
      task_preset_.reset();
    }
    capture_graph_->SetInputsMute(1);
  }
  if (timeshift_player_) timeshift_player_->Stop();
  // Cleared whatever the calls above returned, including the pause and error bits, so the next Run
  // starts from 0.
  state_ &= ~kAllStateBits;
  return S_OK;
}

HRESULT RecorderEngine::Pause() {
  if (state_ & kStatePause) return S_OK;
  HRESULT hr = S_OK;
  if (state_ & kStatePlay) {
    // With no target the call succeeds without setting the pause bit, so a later Continue has
    // nothing to undo.
    if (!timeshift_player_) return S_OK;
    hr = timeshift_player_->Pause();
  } else {
    if (!capture_graph_) return S_OK;
    // A recording is paused through the capture switch, a mere preview by pausing the graph.
    // Continue makes the same test on the record bit to undo the matching kind, so the two must be
    // changed together.
    hr = (state_ & kStateRecord) ? capture_graph_->SetCapturePaused(1) : capture_graph_->Pause();
  }
  if (SUCCEEDED(hr)) state_ |= kStatePause;
  return hr;
}

HRESULT RecorderEngine::Continue() {
  if (!(state_ & kStatePause)) return S_OK;
  HRESULT hr = S_OK;
  if (state_ & kStatePlay) {
    if (timeshift_player_) hr = timeshift_player_->Continue();
  } else if (capture_graph_) {
    hr = (state_ & kStateRecord) ? capture_graph_->SetCapturePaused(0) : capture_graph_->RunGraphOnly();
  }
  // A refused continue leaves the unit paused.
  if (SUCCEEDED(hr)) state_ &= ~kStatePause;
  return hr;
}

HRESULT RecorderEngine::LoadFromTask(TaskSettings* task) {
  if (!task) return E_FAIL;
  // Fails with E_UNEXPECTED when there is no graph, which is why the code below can use
  // capture_graph_ without a test.
  HRESULT hr = AssignDevices(task->GetVideoDevice(), task->GetAudioDevice());
  if (FAILED(hr)) return hr;
  // Must follow the assignment, which sets the path that names the file, and precede the task's
  // preset: LoadSettings puts the stored preset on the graph and would otherwise override the
  // task's.
  ReadConfig();
  // The graph must not point at the old copy while it goes.
  Preset* copy = task->GetPreset() ? CopyPreset(task->GetPreset()) : nullptr;
  if (capture_graph_->preset() == task_preset_.get() && task_preset_) capture_graph_->SetPreset(copy);
  // Frees the previous copy, which the graph has just exchanged for the new one or for null.
  task_preset_.reset(copy);
  hr = capture_graph_->SetPreset(task_preset_.get());
  if (FAILED(hr)) return hr;
  engine::TunerChannelList* channels = GetChannelList();
  const HRESULT tuned = channels && task->GetChannel() ? channels->ActivateChannel(task->GetChannel()) : E_FAIL;
  // A failed channel change is reported to the listener but does not stop the task; the method
  // returns the preset's result.
  if (FAILED(tuned)) Error(tuned, "Channels interface not present or failed");
  capture_duration_ = ULONG(task->GetDuration());
  // Widened to 64 bits before multiplying: a 90-minute task is 5,400 s, or 54,000,000,000 units,
  // while 32 bits would already overflow after about 429 s.
  capture_graph_->SetCaptureDuration(LONGLONG(task->GetDuration()) * LONGLONG(kUnitsPerSecond));
  file_name_ = task->GetFileNameToRecord();
  return hr;
}

HRESULT RecorderEngine::RunTask(TaskSettings* task) {
  const HRESULT hr = LoadFromTask(task);
  if (FAILED(hr)) return hr;
  // The task decides only about the preview; recording is always on. The file name set by
  // LoadFromTask reaches the graph inside Run.
  return Run(task->GetNeedPreview(), 1);
}

HRESULT RecorderEngine::SetCaptureDuration(ULONG seconds) {
  capture_duration_ = seconds;
  // The largest ULONG, about 4.29 billion seconds, gives roughly 4.3e16 units, which still fits a
  // signed 64-bit value.
  if (capture_graph_) capture_graph_->SetCaptureDuration(LONGLONG(ULONGLONG(seconds) * kUnitsPerSecond));
  return S_OK;
}

LONG RecorderEngine::GetPosition() { return capture_graph_ ? capture_graph_->GetPosition() : 0; }

LONG RecorderEngine::GetAvailableDiskTime() { return capture_graph_ ? capture_graph_->GetAvailableDiskTime() : 0; }

HRESULT RecorderEngine::GrabFrame(LONG* size, LONG* buffer, AM_MEDIA_TYPE* media_type) {
  if (!capture_graph_) return E_UNEXPECTED;
  return capture_graph_->GrabFrame(size, buffer, media_type);
}

HRESULT RecorderEngine::SetTimeShiftFolder(const std::string& folder) {
  if (RemoveTrailingBackslashes(folder).empty()) return E_INVALIDARG;
  // "D:\shift" and "D:\shift\" are both stored as "D:\shift\", so file names can be appended
  // directly. The member changes before the folder is prepared and keeps the new value if that
  // fails.
  time_shift_folder_ = RemoveTrailingBackslashes(folder) + "\\";
  return PreparePathForWrite(time_shift_folder_, true);
}

// The video window: the time-shift player's while it shows something (or,
// for the window's visibility, while the preview is off), else the capture
// graph's. E_FAIL when the target does not exist.

HRESULT RecorderEngine::SetParentHwnd(HWND window) {
  if (window == parent_window_) return S_OK;
  parent_window_ = window;
  // Both targets get the window, whichever is showing now, because the picture can move between
  // graph and player without another call.
  if (capture_graph_) capture_graph_->SetParentHwnd(window);
  if (timeshift_player_) timeshift_player_->SetParentHwnd(window);
  return S_OK;
}

HRESULT RecorderEngine::HandleParentSizeChanged() {
  if ((state_ & kStatePlay) && (state_ & kStateTimeshift)) {
    if (timeshift_player_) timeshift_player_->HandleParentSizeChanged();
  } else if (capture_graph_) {
    capture_graph_->HandleParentSizeChanged();
  }
  return S_OK;
}

HRESULT RecorderEngine::GetVideoWindowVisible(LONG* visible) {
  if (!(state_ & kStateShow)) return timeshift_player_ ? timeshift_player_->GetVideoWindowVisible(visible) : E_FAIL;
  return capture_graph_ ? capture_graph_->GetVideoWindowVisible(visible) : E_FAIL;
}

HRESULT RecorderEngine::SetVideoWindowVisible(LONG visible) {
  if (!(state_ & kStateShow)) return timeshift_player_ ? timeshift_player_->SetVideoWindowVisible(visible) : E_FAIL;
  return capture_graph_ ? capture_graph_->SetVideoWindowVisible(visible) : E_FAIL;
}

HRESULT RecorderEngine::GetTrueWindowSize(LONG* width, LONG* height) {
  if (state_ & kStatePlay) return timeshift_player_ ? timeshift_player_->GetTrueWindowSize(width, height) : E_FAIL;
  return capture_graph_ ? capture_graph_->GetTrueWindowSize(width, height) : E_FAIL;
}

HRESULT RecorderEngine::HideCursor(LONG hide) {
  if (state_ & kStatePlay) return timeshift_player_ ? timeshift_player_->HideCursor(hide) : E_FAIL;
  return capture_graph_ ? capture_graph_->HideCursor(hide) : E_FAIL;
}

HRESULT RecorderEngine::QueryGraphInterface(REFIID riid, void** object) {
  if (!capture_graph_) return E_FAIL;
  return capture_graph_->QueryGraphInterface(riid, object);
}

HRESULT RecorderEngine::SetPreviewDeinterlace(LONG value) {
  // Stored before the target is chosen, so the value survives an E_FAIL: Run passes it to the
  // graph and WriteConfig saves it.
  preview_deinterlace_ = value;
  if (state_ & kStatePlay) return timeshift_player_ ? timeshift_player_->SetPreviewDeinterlace(value) : E_FAIL;
  return capture_graph_ ? capture_graph_->SetPreviewDeinterlace(value) : E_FAIL;
}

// Forwarders

long RecorderEngine::GetRecordLinesCount() { return capture_graph_ ? capture_graph_->GetRecordLinesCount() : 0; }

std::string RecorderEngine::GetRecordLineName(long index) {
  return capture_graph_ ? capture_graph_->GetRecordLineName(index) : std::string();
}

long RecorderEngine::GetActiveRecordLine() { return capture_graph_ ? capture_graph_->GetActiveRecordLine() : -1; }

HRESULT RecorderEngine::SetActiveRecordLine(long index) {
  return capture_graph_ ? capture_graph_->SetActiveRecordLine(index, 1) : E_UNEXPECTED;
}

LONG RecorderEngine::GetAdDetectorActive() { return capture_graph_ ? capture_graph_->GetAdDetectorActive() : 0; }

void RecorderEngine::SetAdDetectorActive(LONG flag) {
  if (capture_graph_) capture_graph_->SetAdDetectorActive(flag);
}

LONG RecorderEngine::GetBorderCheck() { return capture_graph_ ? LONG(capture_graph_->GetBorderCheck()) : 0; }

LONG RecorderEngine::GetBorderThreshold() { return capture_graph_ ? capture_graph_->GetBorderThreshold() : 0; }

void RecorderEngine::SetBorderThreshold(LONG value) {
  if (capture_graph_) capture_graph_->SetBorderThreshold(value);
}

// The same flag by which RefreshAudioSources decides whether to offer the video device as a sound
// source.
LONG RecorderEngine::GetCarryAudioPins() { return capture_graph_ ? capture_graph_->video_filter_has_audio() : 0; }

void RecorderEngine::SetCaptureLineMute(LONG mute) {
  if (mixer_) {
    mixer_->SetCaptureLineMute(mute);
    // The method returns nothing, so a mixer failure reaches the client only as an error report.
    // The graph's preview sound is not held back in its place.
    if (mixer_->last_result() != MMSYSERR_NOERROR)
      Error(HRESULT(mixer_->last_result()), LocalizedText(msg::kBadMmrForMute));
    return;
  }
  // Without a mixer the graph holds back the sound it previews instead.
  if (capture_graph_) capture_graph_->SetPreviewAudioHeld(mute);
}

engine::InputsManager* RecorderEngine::GetInputsManager() {
  return capture_graph_ ? capture_graph_->inputs_manager() : nullptr;
}

engine::ProcAmpManager* RecorderEngine::GetProcAmpManager() {
  return capture_graph_ ? capture_graph_->procamp_manager() : nullptr;
}

engine::TunerChannelList* RecorderEngine::GetChannelList() {
  return capture_graph_ ? capture_graph_->channels_manager() : nullptr;
}

// Listener relay

HRESULT RecorderEngine::OnState(LONG state, EngineObject* sender) {
  // The listener is fetched once into a local, so the pointer tested is the pointer called; the
  // other relays do the same.
  EngineListener* l = listener();
  return l ? l->OnState(state, sender) : 0;
}

// The sender test keeps an event with the same code from the player from opening a segment. The
// player is prepared before the client's listener hears of the event.
HRESULT RecorderEngine::OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) {
  // While the time-shift recording is shown, a new segment is prepared in
  // the player; the event is passed on all the same.
  if (code == kNextSegmentEvent && sender == capture_graph_.get() && (state_ & kStatePlay) && (state_ & kStateTimeshift))
    OpenNextSegment();
  EngineListener* l = listener();
  return l ? l->OnDsEvent(code, param1, param2, sender) : 0;
}

HRESULT RecorderEngine::OnMessage(LONG kind, const char* text, EngineObject* sender) {
  EngineListener* l = listener();
  if (!l) return 0;
  // A null text becomes an empty string, so the listener gets a valid pointer. It points into this
  // local copy and is good only until the call returns.
  const std::string copy = text ? text : "";
  return l->OnMessage(kind, copy.c_str(), sender);
}

HRESULT RecorderEngine::OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) {
  EngineListener* l = listener();
  return l ? l->OnProgress(begin, end, pos, sender) : 0;
}

}  // namespace kiv
