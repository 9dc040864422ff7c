// CaptureGraph: the recorder's DirectShow graph. It holds one video and one
// audio capture device (copies of their records, bound to their filters by
// name and path), finds their pins and the audio filter's record lines, and
// on every Run builds the chain behind the capture pins for the current mode
// (preview, recording, or both); every Stop removes that chain again.
// Output filters are the subclass's (AviCaptureGraph); this class never
// creates one.
//
// Modes (previewEnabled, recordEnabled): (1, 0) live preview, (1, 1)
// recording with preview, (0, 1) recording without preview (time-shift),
// (0, 0) stopped.
//
// Threads: the client's thread calls everything; the event thread calls
// OnGraphEvent (advertisement marks) and OnTick (the duration check, which
// may Stop). Stop and the marks run under the graph's lock, so a mark never
// meets a cut list that Stop is writing or freeing; the running-time fields
// are read and written under it too.
//
// The graph owns the three managers that work on the video capture filter
// (crossbar inputs, picture controls, channels and tuner): StartManagers
// makes them whenever the video filter is bound, they share the graph's
// listener, configuration folder and per-device file, and they go with the
// capture filter in DestroyGraph.
#ifndef KIV_ENGINE_MEDIA_CAPTURE_CAPTURE_GRAPH_H
#define KIV_ENGINE_MEDIA_CAPTURE_CAPTURE_GRAPH_H

#include <windows.h>
#include <strmif.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/library/cutlist/cut_range_list.h"
#include "engine/media/controls/channel_list.h"
#include "engine/media/controls/inputs_manager.h"
#include "engine/media/controls/procamp_manager.h"
#include "engine/media/devices/capture_device.h"
#include "graph_base.h"

namespace kiv {

class Preset;

// The named event that tells the film archive a recording ended.
inline constexpr char kFilmArchiveChangedEvent[] = "BcKivFaChangedEvent";

class CaptureGraph : public GraphBase {
 public:
  CaptureGraph();
  // Deletes the device copies and destroys the graph.
  ~CaptureGraph() override;

  // Section "CommonSettings": "ForceYV12", "RecordLineIndex",
  // "UseAdDetector", "DoBorderCheck", "BorderThreshold", then the managers'
  // own sections in the same file. S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;
  // Also handed to the managers.
  HRESULT SetConfigFolder(const std::string& folder) override;
  void SetListener(EngineListener* listener) override;
  // The base's, then the channel list's current channel tuned again.
  HRESULT BeforeRun() override;
  // Advertisement marks (event 0x80C9) into the cut list, then the base's.
  HRESULT OnGraphEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;
  // Clears the record lines, the base's graph, then binds the devices.
  // E_FAIL without a video device.
  HRESULT CreateGraph() override;
  // Stop, record line restored, pins, cut list and capture filters gone,
  // then the base's.
  HRESULT DestroyGraph() override;
  // The chain for the current mode (capture_build.cpp).
  HRESULT BuildGraph() override;
  // Everything downstream of the capture filters leaves the graph.
  HRESULT ReleaseGraph() override;
  // Running time in milliseconds; frozen while the recording is paused.
  LONG GetPosition() override;
  void OnTick() override;
  // Stops the graph, writes the cut list ("<file>.cutl", when it holds a
  // pair), pulses BcKivFaChangedEvent after a recording, clears the mode,
  // normal priority, state 0.
  HRESULT Stop() override;
  // Builds ("Render call" on failure), high priority while recording, runs
  // ("Run call" on failure), state 16.
  HRESULT Run() override;
  HRESULT SetPreviewDeinterlace(LONG value) override;

  // The output filters; none here.
  virtual IBaseFilter* GetEncoderFilter() { return nullptr; }
  virtual IBaseFilter* GetMultiplexerFilter() { return nullptr; }
  virtual IBaseFilter* GetSinkFilter() { return nullptr; }
  // Names the output file on the sink's IFileSinkFilter. VFW_E_NOT_FOUND
  // without a sink.
  virtual HRESULT SetSinkFileName(const std::string& path);
  // Makes the inputs, picture-control and channel managers over the video
  // capture filter (any that cannot work on it is left out, with a
  // warning). S_OK whatever became of them.
  virtual HRESULT StartManagers();
  virtual BOOL NeedSmartTee();
  virtual HRESULT RenderCapture();
  virtual HRESULT RenderPreview();
  // Intelligent connect from pin to a renderer (IGraphBuilder::Render): the
  // preview branches that end at whatever renderer the system has.
  virtual HRESULT RenderPin(IPin* pin);
  // Stops a recording that has run out its duration.
  virtual void CheckCaptureDuration();
  virtual HRESULT RenderAudio();
  virtual HRESULT RenderAudioTee(IBaseFilter* tee);
  virtual HRESULT RenderVideo();
  virtual HRESULT RenderInterleaved();
  virtual HRESULT BindAudioFilter(LONG flag);
  virtual HRESULT BindVideoFilter();
  // The Smart Tee copies every picture into buffers of its input's own
  // allocator, which only an upstream filter that chose that allocator
  // commits (the system's Sample Grabber in front of it does not, so a
  // preview alone got no pictures). It is sized for the picture and
  // committed once the chain is built; where the tee passes the upstream
  // samples on instead, committing is a no-op.
  void PrepareTeeAllocator();
  virtual HRESULT BeforeRenderPreview() { return S_OK; }
  // A File Writer on the file name. E_INVALIDARG without a file name.
  virtual HRESULT CreateSink();
  virtual HRESULT FindAudioPins();
  virtual HRESULT FindVideoPins();
  // Moves a running recording to another file without a rebuild.
  virtual HRESULT ChangeOutputFile(const std::string& path);
  virtual HRESULT SetRecordEnabled(LONG flag);
  virtual HRESULT SetPreviewEnabled(LONG flag);
  // VFW_E_NOT_FOUND without the pin, VFW_E_NOT_STOPPED while running.
  virtual HRESULT SetCaptureFrameSize(SIZE size);
  virtual HRESULT SetPreviewFrameSize(SIZE size);
  virtual SIZE GetCaptureFrameSize();
  virtual SIZE GetVideoFrameSize();
  // The Sample Grabber's last frame (a null buffer asks for the size).
  // E_UNEXPECTED without a Sample Grabber.
  virtual HRESULT GrabFrame(LONG* size, LONG* buffer, AM_MEDIA_TYPE* media_type);
  // Holds (or lets go) the recorded branches' video services; the running
  // time stops while paused.
  virtual HRESULT SetCapturePaused(LONG pause);
  // Stores the preset (not owned); a running preview restarts with it.
  virtual HRESULT SetPreset(Preset* preset);
  // The inputs manager's audio mute; S_OK whatever it answered,
  // E_NOINTERFACE without the manager.
  virtual HRESULT SetInputsMute(LONG mute);
  virtual HRESULT SetPreviewAudioHeld(LONG hold);
  // Milliseconds of recording that still fit on the output's disk at the
  // rate so far; 0 without a position or bytes.
  virtual LONG GetAvailableDiskTime();
  // fileName = path; the folders made; then ChangeOutputFile.
  virtual HRESULT SetFileName(const std::string& path);
  virtual HRESULT RunGraphOnly();
  // Stop, 100 ms, the new mode, 50 ms, Run. (0, 0) only stops.
  virtual HRESULT FlipTimeshift(LONG preview, LONG record);

  HRESULT AssignDevices(const engine::CaptureDevice* video, const engine::CaptureDevice* audio);
  // Binds the video filter, and the held audio device again (binding the
  // video filter empties the graph).
  HRESULT AssignVideoDevice(const engine::CaptureDevice* video);
  HRESULT AssignAudioDevice(const engine::CaptureDevice* audio);
  std::string GetVideoDevicePath() const;
  std::string GetAudioDevicePath() const;
  std::string GetFileName();

  long GetRecordLinesCount() const { return long(record_lines_.size()); }
  std::string GetRecordLineName(long index) const;
  long GetActiveRecordLine() const { return record_line_index_; }
  HRESULT SetActiveRecordLine(long index, LONG remember);
  long FindEnabledRecordLine();

  LONG GetAdDetectorActive() const { return ad_detector_active_; }
  void SetAdDetectorActive(LONG flag) { ad_detector_active_ = flag; }
  BYTE GetBorderCheck() const { return border_check_; }
  void SetBorderCheck(BYTE check) { border_check_ = check ? 1 : 0; }
  LONG GetBorderThreshold() const { return border_threshold_; }
  void SetBorderThreshold(LONG value) { border_threshold_ = value; }
  // 100-ns units; 0 = unlimited.
  void SetCaptureDuration(LONGLONG duration) { capture_duration_ = duration; }
  // An AnalogVideoStandard bit: the picture controls' standard, or the
  // process-wide default without them.
  long GetTvStandard();

  // The managers, null while the graph has none (not owned by the caller).
  engine::InputsManager* inputs_manager() const { return inputs_manager_.get(); }
  engine::TunerChannelList* channels_manager() const { return channels_manager_.get(); }
  engine::ProcAmpManager* procamp_manager() const { return procamp_manager_.get(); }

  LONG video_filter_has_audio() const { return video_filter_has_audio_; }
  LONG record_enabled() const { return record_enabled_; }
  LONG preview_enabled() const { return preview_enabled_; }
  LONG capture_paused() const { return capture_paused_; }
  Preset* preset() const { return preset_; }
  // Written by the recorder before a recording or time-shift run.
  LONGLONG segment_size = 0;
  LONG segment_flag = 0;

 protected:
  // The capture graph builder every pin search and RenderStream goes
  // through: the graph's own (a test puts a scripted one here).
  virtual ICaptureGraphBuilder2* Builder() { return capture_builder(); }
  IBaseFilter* video_capture_filter() const { return video_capture_filter_; }
  IBaseFilter* audio_capture_filter() const { return audio_capture_filter_; }
  IBaseFilter* file_writer() const { return file_writer_; }
  IBaseFilter*& file_writer_slot() { return file_writer_; }
  IBaseFilter* sample_grabber() const { return sample_grabber_; }
  IPin* video_capture_pin() const { return video_capture_pin_; }
  const std::string& file_name() const { return file_name_; }

 private:
  HRESULT SetVideoDevice(const engine::CaptureDevice* video);
  HRESULT SetAudioDevice(const engine::CaptureDevice* audio);
  void ReleaseChain();
  void DeleteManagers();
  // Returns once the event thread has handled every event queued so far
  // (or after a few seconds).
  void WaitForQueuedEvents();
  // Build steps (capture_build.cpp).
  HRESULT StreamConfigVideo(long standard);
  void ConfigurePreviewPin(long standard);
  void ApplyAudioSampleRate();
  HRESULT ConnectAudioToMux(IPin* source, IBaseFilter* service);
  // Media seeking of the mux, counting bytes.
  void UseMuxSeeking();

  std::unique_ptr<engine::SupportedVideoDevice> video_device_;
  std::unique_ptr<engine::AudioCaptureDevice> audio_device_;
  LONG video_device_changed_ = 0;
  LONG audio_device_changed_ = 0;
  GUID preview_pin_category_ = GUID_NULL;
  GUID capture_type_ = GUID_NULL;
  LONG record_enabled_ = 0;
  LONG preview_enabled_ = 0;
  LONG force_yv12_ = 0;
  LONG ad_detector_active_ = 0;
  LONG video_filter_has_audio_ = 0;
  std::unique_ptr<engine::CutRangeList> cut_list_;
  LONG capture_paused_ = 0;
  LONG usb_audio_ = 0;
  LONGLONG capture_duration_ = 0;
  std::vector<std::string> record_lines_;
  long record_line_index_ = -1;
  long record_line_at_bind_ = -1;
  // The tick count when recording was switched on: the duration check counts
  // monotonic milliseconds (the unsigned difference of two tick counts), so
  // setting the system clock back neither wraps nor jumps it.
  DWORD record_start_tick_ = 0;
  LONG record_started_ = 0;
  DWORD run_start_tick_ = 0;
  DWORD pause_start_tick_ = 0;
  LONG last_elapsed_ = 0;
  BYTE border_check_ = 0;
  LONG border_threshold_ = 0;
  IBaseFilter* video_capture_filter_ = nullptr;
  IBaseFilter* audio_capture_filter_ = nullptr;
  IBaseFilter* smart_tee_ = nullptr;
  IBaseFilter* file_writer_ = nullptr;
  IBaseFilter* sample_grabber_ = nullptr;
  IBaseFilter* video_service_ = nullptr;
  IBaseFilter* audio_capture_service_ = nullptr;
  IBaseFilter* audio_preview_service_ = nullptr;
  IBaseFilter* dv_splitter_ = nullptr;
  IBaseFilter* dv_decoder_ = nullptr;
  IBaseFilter* ad_detector_ = nullptr;
  IBaseFilter* deinterlacer_ = nullptr;
  IPin* video_capture_pin_ = nullptr;
  IPin* video_preview_pin_ = nullptr;
  IPin* audio_capture_pin_ = nullptr;
  IPin* audio_preview_pin_ = nullptr;
  // The video chain's current end while it is built (pin or filter, not owned).
  IUnknown* chain_end_ = nullptr;
  std::string file_name_;
  std::string output_folder_;
  Preset* preset_ = nullptr;
  // The channel list refers to the other two: it goes first.
  std::unique_ptr<engine::InputsManager> inputs_manager_;
  std::unique_ptr<engine::ProcAmpManager> procamp_manager_;
  std::unique_ptr<engine::TunerChannelList> channels_manager_;
  HANDLE barrier_ = nullptr;  // set by the event thread at the barrier event
};

}  // namespace kiv

#endif
