// PlaybackGraph: the graph that plays one recording file. An MPEG program
// stream (".MPEG", ".MPG") goes through the maker's reader, splitter and
// decoders (made from their module files) into the system's renderers; any
// other file is rendered by the filter graph manager. Seeks in milliseconds
// and frames, frame steps, playback rate (the audio branch is cut away while
// the rate is not 1), the decoder's deinterlace switch, growing (live) files,
// and a progress report to the listener about once a second.
//
// State word: the DsStateType bits kPlayError, kPlayRunning, kPlayPaused.
// Threads: OnTick and graph events run on the event thread, everything else
// on the caller's thread; the state word is the only field both read.
#ifndef KIV_ENGINE_MEDIA_PLAYBACK_PLAYBACK_GRAPH_H
#define KIV_ENGINE_MEDIA_PLAYBACK_PLAYBACK_GRAPH_H

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include <atomic>
#include <string>

#include "graph_base.h"
#include "outside_filters.h"

namespace kiv {

constexpr LONG kPlayError = 1;    // dsStateError
constexpr LONG kPlayRunning = 2;  // dsStatePlay
constexpr LONG kPlayPaused = 4;   // dsStatePause

class PlaybackGraph : public GraphBase {
 public:
  PlaybackGraph();
  ~PlaybackGraph() override;

  // The graph has no settings: nothing read or written, S_OK.
  HRESULT LoadSettings(ConfigFile* config) override;
  HRESULT SaveSettings(ConfigFile* config) override;
  // Without a module path, a CLSID of the filter-module table is made from
  // its module file in the host program's folder (the module joins the
  // graph's module list); other CLSIDs through COM.
  HRESULT CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE* module) override;
  // Renders the file. E_FAIL without graph; a maker's filter that cannot be
  // made is reported and the build goes on; the first failing connection
  // ends it (its filters stay until the next Stop). A renderer is chosen only
  // for a pin that offers a media type (else VFW_E_CANNOT_RENDER).
  HRESULT BuildGraph() override;
  // Releases the held pins and parameter interfaces, removes every filter,
  // then the base's work; drops the video window.
  HRESULT ReleaseGraph() override;
  // Progress report while the state is exactly kPlayRunning.
  void OnTick() override;
  // Only from playing (not paused): sets kPlayPaused. Otherwise S_OK.
  HRESULT Pause() override;
  // Stops, empties the graph, clears the state; reports position = duration
  // when a duration is known.
  HRESULT Stop() override;
  // From the start at rate 1.0; kPlayRunning and a progress report at 0 on
  // success, kPlayError on failure.
  HRESULT Run() override;
  // Also hands the switch to the video decoder while the graph is built.
  HRESULT SetPreviewDeinterlace(LONG value) override;

  // After the filters are added, before anything is connected. S_OK.
  virtual HRESULT BeforeRender();
  // Resumes after Pause; S_OK when not paused.
  virtual HRESULT Continue();
  // Stores the name, builds, attaches the video window and, with run, runs.
  // A graph left with a file (playing, paused or only built) is stopped
  // first, so the new file never joins the old one's filters. A failed open
  // leaves the graph stopped and empty, with kPlayError set.
  virtual HRESULT OpenFileName(const std::string& name, LONG run);
  virtual HRESULT Close();
  // Cuts the audio branch away (flag != 0) or renders it again (0); a
  // restore that fails leaves the flag at 1.
  virtual HRESULT SetBreakAudio(LONG flag);

  std::string GetFileName() const { return file_name_; }
  // Milliseconds; always S_OK.
  HRESULT SetPosition(LONG ms);
  // Frame positions and counts. Where the graph's seeking refuses the frame
  // format (Wine's graph manager takes media time only), they go through
  // media time at the stream's time per frame, with the same results: a seek
  // lands on frame x time per frame, a position counts the whole frames
  // before it, the count is the whole frames of the duration. Without seeking
  // E_FAIL; with neither the frame format nor a time per frame the seeking's
  // refusal comes back as it is.
  HRESULT SetPositionFrames(LONG frame);
  // The current frame; -1 on failure.
  LONG GetPositionFrames() override;
  // Frames of the file; 0 on failure.
  LONG GetFramesCount();
  // 100 ns units: the decoder's output type, else the frame rate of the
  // stream it decodes, else the video renderer's; 0 when none gives one.
  LONGLONG GetTimePerFrame() const { return time_per_frame_; }
  // 0 changes nothing (S_OK); any other rate is handed to seeking, with the
  // audio cut away unless it is 1.0. E_FAIL without seeking.
  HRESULT SetPlaybackRate(double rate);
  double GetPlaybackRate();
  HRESULT StepNextFrame();
  HRESULT StepPreviousFrame();
  void SetLiveFile(LONG live);

  LONG state() const { return state_; }
  LONG break_audio() const { return break_audio_; }
  LONG duration() const { return duration_; }
  LONG live_file() const { return live_file_; }

 protected:
  IPin* audio_output_pin() const { return audio_out_; }
  // Held in live-file mode when both index files exist; null otherwise.
  IBcSplitterParams* splitter_params() const { return splitter_params_; }
  IPin* audio_renderer_pin() const { return audio_renderer_pin_; }
  // For graphs that build their own chain (the scan graph): the file that
  // the next BuildGraph uses, and the state bits.
  void SetFileName(const std::string& name) { file_name_ = name; }
  void SetStateBits(LONG bits) { state_ |= bits; }
  void ClearStateBits(LONG bits) { state_ &= ~bits; }
  // Holds the audio decoder's output pin and the pin it is connected to (for
  // SetBreakAudio); a decoder without an output pin is removed from the graph.
  void HoldAudioDecoder(IBaseFilter* decoder);

 private:
  HRESULT StepBy(bool forward);
  // Puts seeking into frames, or into media time when it refuses frames and
  // a time per frame is known (*converted true: frames are converted).
  HRESULT UseFrameUnits(IMediaSeeking* seeking, bool* converted);
  bool HasFilters();

  std::string file_name_;
  std::atomic<LONG> state_{0};
  LONG duration_ = 0;
  IPin* audio_out_ = nullptr;
  IPin* audio_renderer_pin_ = nullptr;
  LONG break_audio_ = 0;
  LONG live_file_ = 0;
  LONGLONG time_per_frame_ = 0;
  IBcSplitterParams* splitter_params_ = nullptr;
  IBcVideoDecoderParams* video_params_ = nullptr;
  IBcAsyncReaderParams* reader_params_ = nullptr;
};

// A new playback graph whose CreateGraph succeeded, or null (the object is
// deleted again when CreateGraph fails). The caller owns it, sets its
// listener and deletes it.
PlaybackGraph* NewPlayerGraph();

}  // namespace kiv

#endif
