// RecorderEngine: the engine object behind the recorder unit. It owns the
// capture graph, the encoder presets and the audio sources, keeps the unit's
// state word (DsStateType bits), the recording's file name and the last used
// devices, and passes every report of what it owns on to its own listener
// with the sender kept. It owns the time-shift player too, which plays the
// time-shift segments (or a recording while it is written); window calls go
// to the player or the capture graph by the state word. The mixer is the
// sound device's mixer whose name is the audio device's; without one the
// capture-line mute holds back the graph's previewed sound. The card's
// managers are the capture graph's: the channels, inputs and video-controls
// objects reach them through this object (ControlsOwner), the audio-mixer
// object the mixer (MixerOwner). The time-shift operations are in
// recorder_timeshift.cpp.
//
// Settings: "common.ini" [Devices] "Video", [Settings] "PreviewDeinterlace";
// the per-device file (named after the video device's path) [Devices]
// "Audio", [Settings] "SegmentSize" / "CaptureDuration" (8 bytes as hex
// text), [CommonSettings] "PresetIndex", plus the graph's and the presets'
// own sections.
//
// Threads: the client's thread makes every call; the graph's event thread
// reports through the listener operations, which only relay.
#ifndef KIV_ENGINE_MEDIA_RECORDER_RECORDER_ENGINE_H
#define KIV_ENGINE_MEDIA_RECORDER_RECORDER_ENGINE_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/media/controls/controls_objects.h"
#include "engine/media/devices/device_objects.h"
#include "engine/library/presets/preset_objects.h"
#include "engine/media/mixer/mixer_objects.h"
#include "engine_listener.h"
#include "owned_object.h"

namespace kiv {

class AviCaptureGraph;
class Preset;
class PresetList;
class TaskSettings;
class TimeshiftPlayer;

// The DsStateType bits of the state word.
enum RecorderState : LONG {
  kStateError = 1,
  kStatePlay = 2,
  kStatePause = 4,
  kStateShow = 8,
  kStateRecord = 16,
  kStateTimeshift = 32,
};

class RecorderEngine : public OwnedObject,
                       public EngineListener,
                       public engine::AudioSourceOwner,
                       public engine::ControlsOwner,
                       public engine::MixerOwner,
                       public engine::PresetsOwner {
 public:
  // Makes the presets and the capture graph and reads "common.ini" at the
  // configuration root (which the client sets before creating the unit).
  RecorderEngine();
  // Stops, then deletes the graph, the presets, the sources and the task preset.
  ~RecorderEngine() override;

  // Settings of the assigned video device; S_OK and nothing read or written
  // without one.
  HRESULT ReadConfig() override;
  HRESULT WriteConfig() override;
  using EngineObject::ReadConfig;
  using EngineObject::WriteConfig;
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;
  HRESULT SetConfigFolder(const std::string& folder) override;

  // Devices (either may be null); each returns the graph's assignment result.
  HRESULT AssignDevices(const engine::CaptureDevice* video, const engine::CaptureDevice* audio);
  // Also rebuilds the audio sources.
  HRESULT AssignVideoDevice(const engine::CaptureDevice* video);
  HRESULT AssignAudioDevice(const engine::CaptureDevice* audio);
  const std::string& GetLastVideoDevicePath() const { return video_device_path_; }
  const std::string& GetLastAudioDevicePath() const { return audio_device_path_; }
  // The audio inputs, plus the video device when its filter delivers sound.
  HRESULT RefreshAudioSources();
  engine::AudioSourceList* GetAudioSources() override { return audio_sources_.get(); }

  HRESULT SetFileName(const std::string& name) {
    file_name_ = name;
    return S_OK;
  }
  const std::string& GetFileName() const { return file_name_; }
  HRESULT Run(LONG show, LONG record);
  // Stops the graph; a recording ended here loses its ".adx" / ".vdx" index
  // files. Clears the state word.
  HRESULT Stop();
  HRESULT Pause();
  HRESULT Continue();
  // The task's devices, settings, preset (a copy), channel, duration and file.
  HRESULT LoadFromTask(TaskSettings* task);
  HRESULT RunTask(TaskSettings* task);

  // Seconds; not stored (the stored "CaptureDuration" is only carried).
  HRESULT SetCaptureDuration(ULONG seconds);
  ULONG GetCaptureDuration() const { return capture_duration_; }
  // E_POINTER for null.
  HRESULT SetPreset(Preset* preset) override;
  // The index of the graph's preset in the list, -1 without one.
  long GetCurrentPresetIndex() override;
  PresetList* GetPresetList() const override { return presets_.get(); }

  LONG GetPosition();
  LONG GetAvailableDiskTime();
  HRESULT GrabFrame(LONG* size, LONG* buffer, AM_MEDIA_TYPE* media_type);
  // Seeking belongs to time-shift playback: E_FAIL while nothing is shown.
  HRESULT SetPosition(LONG milliseconds);
  // Stored with one trailing backslash; the folder is prepared (made) and
  // that result returned. An empty folder would name the drive's root:
  // E_INVALIDARG, and the folder stays as it was.
  HRESULT SetTimeShiftFolder(const std::string& folder);
  const std::string& GetTimeShiftFolder() const { return time_shift_folder_; }

  // The video window.
  HRESULT SetParentHwnd(HWND window);
  HRESULT HandleParentSizeChanged();
  HRESULT GetVideoWindowVisible(LONG* visible);
  HRESULT SetVideoWindowVisible(LONG visible);
  HRESULT GetTrueWindowSize(LONG* width, LONG* height);
  HRESULT HideCursor(LONG hide);
  HRESULT QueryGraphInterface(REFIID riid, void** object);
  HRESULT SetPreviewDeinterlace(LONG value);
  LONG GetPreviewDeinterlace() const { return preview_deinterlace_; }

  // Forwarders to the capture graph.
  long GetRecordLinesCount();
  std::string GetRecordLineName(long index);
  long GetActiveRecordLine();
  HRESULT SetActiveRecordLine(long index);
  LONG GetAdDetectorActive();
  void SetAdDetectorActive(LONG flag);
  LONG GetBorderCheck();
  LONG GetBorderThreshold();
  void SetBorderThreshold(LONG value);
  LONG GetCarryAudioPins();

  // Through the mixer's capture line; without a mixer the graph holds back
  // its previewed sound.
  void SetCaptureLineMute(LONG mute);

  // The capture graph's managers and the mixer; null without them.
  engine::InputsManager* GetInputsManager() override;
  engine::ProcAmpManager* GetProcAmpManager() override;
  engine::TunerChannelList* GetChannelList() override;
  engine::MixerEngine* GetMixer() override { return mixer_.get(); }
  // Time-shift (recorder_timeshift.cpp). Each answers E_FAIL without the
  // time-shift player or the capture graph.
  // Stops what runs, then records without preview into "~kivts.mpeg" of the
  // time-shift folder in segments of 40 % of the free space; E_OUTOFMEMORY
  // below 300 MiB free. Record and Timeshift stay set also on failure.
  HRESULT StartTimeshift();
  // Plays the time-shift recording from its first segment, or the recording
  // in progress paused 3 s behind the live edge (E_FAIL for an AVI preset).
  HRESULT ShowTimeshift();
  // Stops the player (both graphs) and, when time-shifting, the recording;
  // deletes the engine's time-shift files; restarts the preview when
  // showMustGoOn and it ran before StartTimeshift.
  HRESULT CancelTimeshift(LONG show_must_go_on);
  // On the capture graph's event thread at a new segment (event 0x8407).
  HRESULT OpenNextSegment();
  // The folder + "~kivts%04d.mpeg" of the next segment counter.
  std::string NextSegmentName();
  // Reads the free bytes for the caller and the total bytes of a folder;
  // false when that cannot be read. GetDiskFreeSpaceExA unless replaced.
  using DiskSpaceReader = std::function<bool(const std::string& folder, ULONGLONG* free_bytes, ULONGLONG* total_bytes)>;
  void SetDiskSpaceReader(DiskSpaceReader reader) { disk_space_ = std::move(reader); }

  LONG state() const { return state_; }
  AviCaptureGraph* capture_graph() const { return capture_graph_.get(); }
  // Null when the player could not be made.
  EngineObject* timeshift_player() const;
  TimeshiftPlayer* player() const { return timeshift_player_.get(); }

  // EngineListener: every report passed on with its sender; 0 without a
  // listener of our own.
  HRESULT OnState(LONG state, EngineObject* sender) override;
  HRESULT OnDsEvent(LONG code, LONG param1, LONG param2, EngineObject* sender) override;
  HRESULT OnMessage(LONG kind, const char* text, EngineObject* sender) override;
  HRESULT OnProgress(LONG begin, LONG end, LONG pos, EngineObject* sender) override;

 private:
  void AfterAssignment();
  // The mixer named like the audio device (none for null), with its
  // settings from the per-device file.
  void BindMixer(const engine::CaptureDevice* audio);
  // An AVI preset is chosen (time-shift files are always MPEG).
  bool AviPresetChosen() const;

  std::unique_ptr<engine::AudioSourceList> audio_sources_;
  std::string file_name_;
  std::string time_shift_folder_;
  std::string video_device_path_;
  std::string audio_device_path_;
  std::unique_ptr<AviCaptureGraph> capture_graph_;
  // A copy of the video device last assigned, offered as an audio source.
  std::unique_ptr<engine::CaptureDevice> video_record_;
  std::unique_ptr<TimeshiftPlayer> timeshift_player_;
  LONG state_ = 0;
  LONG state_before_timeshift_ = 0;
  HWND parent_window_ = nullptr;
  Preset* current_preset_ = nullptr;
  std::unique_ptr<Preset> task_preset_;
  std::unique_ptr<PresetList> presets_;
  std::unique_ptr<engine::MixerEngine> mixer_;
  LONGLONG segment_size_ = 0;
  LONGLONG stored_capture_duration_ = 0;
  ULONG capture_duration_ = 0;
  LONG preview_deinterlace_ = 0;
  // Counted on the client's thread and on the capture graph's event thread.
  std::atomic<LONG> segment_counter_{0};
  DiskSpaceReader disk_space_;
};

}  // namespace kiv

#endif
