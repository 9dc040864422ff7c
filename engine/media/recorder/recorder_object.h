// Recorder: the recorder unit behind IKivComEngine::CreateUnit(ukRecorder). A
// thin COM face over one RecorderEngine ("KIV Recorder"), which it owns from
// Construct to its last release. The engine's reports become _ICommonEvents /
// _IDsEvents events on the reporting thread; progress reaches the client only
// when nobody sent it (the engine's own) or the time-shift player sent it
// (always as OnProgressBegin); the channel list's state and progress go to
// the channels object's sinks. The channels, inputs, video-controls, audio
// sources, presets and audio-mixer objects are made with the unit and read
// through the engine. Not creatable by CLSID; takes no lock.
#pragma once
#include "engine/comsupport/event_listener.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv {
class RecorderEngine;
}

namespace kiv::engine {

class AudioDevices;
class AudioMixer;
class Channels;
class Inputs;
class Presets;
class VideoControls;

class Recorder : public com::ObjectBase,
                 public com::Dual<IRecorder>,
                 public IUnit,
                 public com::ConnectionPointContainer {
 public:
  explicit Recorder(IUnknown* outer);
  ~Recorder() override;

  KIV_DELEGATING_IUNKNOWN

  // The engine, named "KIV Recorder", then the sub-objects. E_FAIL without
  // engine; a sub-object's failure releases what was made.
  HRESULT Construct() override;

  // IUnit
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  STDMETHODIMP SaveSettings() override;
  STDMETHODIMP LoadSettings() override;

  // IUnitDs
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP get_ParentHwnd(LONG* pVal) override;
  STDMETHODIMP put_ParentHwnd(LONG value) override;
  STDMETHODIMP HandleParentSizeChanged() override;
  STDMETHODIMP get_StateDs(DsStateType* pVal) override;
  STDMETHODIMP get_VideoWindowVisible(LONG* pVal) override;
  STDMETHODIMP put_VideoWindowVisible(LONG value) override;
  STDMETHODIMP QueryGraphInterface(GUID* riid, void** ppvObject) override;
  STDMETHODIMP GetTrueWindowSize(LONG* Width, LONG* Height) override;
  STDMETHODIMP get_Position(LONG* pVal) override;
  STDMETHODIMP put_Position(LONG value) override;
  STDMETHODIMP Continue() override;
  STDMETHODIMP HideCursor(LONG HideCursor) override;

  // IRecorder
  STDMETHODIMP StartTimeshift() override;
  STDMETHODIMP ShowTimeshift() override;
  STDMETHODIMP CancelTimeshift(LONG lShowMustGoOn) override;
  STDMETHODIMP get_FileName(BSTR* pVal) override;
  STDMETHODIMP put_FileName(BSTR value) override;
  STDMETHODIMP get_TimeShiftFolder(BSTR* pVal) override;
  STDMETHODIMP put_TimeShiftFolder(BSTR value) override;
  STDMETHODIMP AssignDevices(IDevice* VideoDevice, IDevice* AudioDevice) override;
  STDMETHODIMP get_Channels(IChannels** pVal) override;
  STDMETHODIMP get_Inputs(IInputs** pVal) override;
  STDMETHODIMP Run(LONG Show, LONG Record) override;
  STDMETHODIMP GetLastDevIndexes(LONG* plVideoDevIndex, LONG* plAudioDevIndex) override;
  STDMETHODIMP get_VideoControls(IVideoControls** pVal) override;
  STDMETHODIMP get_Presets(IPresets** pVal) override;
  STDMETHODIMP get_AudioMixer(IAudioMixer** pVal) override;
  STDMETHODIMP RunJobFile(BSTR bstrJobFilePath) override;
  STDMETHODIMP GrabFrame(LONG* plBufferSize, LONG* plBuffer, _AMMediaType* pmt) override;
  STDMETHODIMP get_ActiveRecordLine(LONG* pVal) override;
  STDMETHODIMP put_ActiveRecordLine(LONG value) override;
  STDMETHODIMP get_RecordLineName(LONG lIndex, BSTR* pVal) override;
  STDMETHODIMP get_RecordLinesCount(LONG* pVal) override;
  STDMETHODIMP RunTask(IPersistTask* Task) override;
  STDMETHODIMP LoadFromTask(IPersistTask* Task) override;
  STDMETHODIMP get_AdDetectorActive(LONG* pVal) override;
  STDMETHODIMP put_AdDetectorActive(LONG value) override;
  STDMETHODIMP get_AvailableDiskTime(LONG* pVal) override;
  STDMETHODIMP get_BorderCheck(LONG* pVal) override;
  STDMETHODIMP put_BorderCheck(LONG value) override;
  STDMETHODIMP get_BorderThreshold(LONG* pVal) override;
  STDMETHODIMP put_BorderThreshold(LONG value) override;
  STDMETHODIMP get_GetCarryAudioPins(LONG* pVal) override;
  STDMETHODIMP get_AudioSources(IDevices** pVal) override;
  STDMETHODIMP AssignVideoDevice(IDevice* VideoDevice) override;
  STDMETHODIMP AssignAudioDevice(IDevice* AudioDevice) override;
  STDMETHODIMP get_PreviewDeinterlace(LONG* pVal) override;
  STDMETHODIMP put_PreviewDeinterlace(LONG value) override;
  STDMETHODIMP get_CaptureDuration(ULONG* pVal) override;
  STDMETHODIMP put_CaptureDuration(ULONG value) override;

  kiv::RecorderEngine* engine() const { return engine_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  // The engine's reports as events; progress by sender.
  class Adaptor : public EventListener {
   public:
    Adaptor(Recorder* owner, com::ConnectionPoint* common, com::ConnectionPoint* ds)
        : EventListener(common, ds), owner_(owner), common_(common) {}
    HRESULT OnState(LONG state, kiv::EngineObject* sender) override;
    HRESULT OnProgress(LONG begin, LONG end, LONG pos, kiv::EngineObject* sender) override;

   private:
    Recorder* owner_;
    com::ConnectionPoint* common_;
  };

  void ReleaseParts();
  HRESULT MakeParts();

  com::ConnectionPoint common_;
  com::ConnectionPoint ds_;
  Adaptor listener_;
  kiv::RecorderEngine* engine_ = nullptr;
  // The sub-objects, one reference each, and their classes (so that they
  // can be cut off from the engine before it goes).
  IChannels* channels_object_ = nullptr;
  Channels* channels_ = nullptr;
  IInputs* inputs_object_ = nullptr;
  Inputs* inputs_ = nullptr;
  IVideoControls* video_controls_object_ = nullptr;
  VideoControls* video_controls_ = nullptr;
  IPresets* presets_object_ = nullptr;
  Presets* presets_ = nullptr;
  IDevices* audio_sources_object_ = nullptr;
  AudioDevices* audio_sources_ = nullptr;
  IAudioMixer* audio_mixer_object_ = nullptr;
  AudioMixer* audio_mixer_ = nullptr;
};

}  // namespace kiv::engine
