#include "playback_graph.h"

#include <uuids.h>
#include <amvideo.h>
#include <vfwmsgs.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <new>

#include "dshow_utils.h"
#include "file_system.h"
#include "mpeg_media_types.h"
#include "filter_factory.h"
#include "path_utils.h"

namespace kiv {

namespace {

HRESULT UseFormat(IMediaSeeking* seeking, const GUID& format) {
  GUID current = GUID_NULL;
  if (SUCCEEDED(seeking->GetTimeFormat(&current)) && IsEqualGUID(current, format)) return S_OK;
  return seeking->SetTimeFormat(&format);
}

// A position in the seeking's current time format, brought into the media's
// range: not before the start, not past the duration (when seeking knows
// one), and never beyond what a millisecond count in a LONG can say.
LONGLONG ClampToMedia(IMediaSeeking* seeking, LONGLONG position) {
  constexpr LONGLONG kLongestMediaTime = static_cast<LONGLONG>(LONG_MAX) * 10000;
  if (position < 0) return 0;
  LONGLONG duration = 0;
  if (SUCCEEDED(seeking->GetDuration(&duration)) && duration > 0 && position > duration) position = duration;
  return std::min(position, kLongestMediaTime);
}

HRESULT SeekTo(IMediaSeeking* seeking, LONGLONG position) {
  position = ClampToMedia(seeking, position);
  return seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

// Whether the output pin that a render from source starts at (its first
// unconnected output pin) offers a media type. A decoder that has not
// understood its input offers none; the capture graph builder must not be
// asked to choose a renderer for such a pin, as it would read a media type
// that was never filled in. VFW_E_CANNOT_RENDER when no type is offered.
HRESULT CheckRenderable(ICaptureGraphBuilder2* builder, IBaseFilter* source) {
  if (!builder || !source) return E_FAIL;
  IPin* pin = nullptr;
  HRESULT hr = builder->FindPin(source, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, &pin);
  if (FAILED(hr) || !pin) return FAILED(hr) ? hr : VFW_E_CANNOT_RENDER;
  IEnumMediaTypes* types = nullptr;
  hr = pin->EnumMediaTypes(&types);
  pin->Release();
  if (FAILED(hr) || !types) return FAILED(hr) ? hr : VFW_E_CANNOT_RENDER;
  AM_MEDIA_TYPE* first = nullptr;
  ULONG got = 0;
  hr = types->Next(1, &first, &got);
  types->Release();
  if (hr != S_OK || got != 1 || !first) return VFW_E_CANNOT_RENDER;
  DeleteMediaType(first);
  return S_OK;
}

// RenderStream (no category, no media type) from source through via to sink;
// without a sink only from a pin that offers a media type.
HRESULT Render(ICaptureGraphBuilder2* builder, IBaseFilter* source, IBaseFilter* via, IBaseFilter* sink) {
  if (!builder || !source) return E_FAIL;
  if (!sink) {
    HRESULT hr = CheckRenderable(builder, source);
    if (FAILED(hr)) return hr;
  }
  return builder->RenderStream(nullptr, nullptr, source, via, sink);
}

// Byte offset of AvgTimePerFrame in VIDEOINFOHEADER and VIDEOINFOHEADER2
// (and so in MPEG1VIDEOINFO and MPEG2VIDEOINFO, which begin with them).
constexpr size_t kAvgTimePerFrameOffset = 40;

// The time per frame of a connected pin's media type; 0 when the pin is not
// connected, its format is not a video header or it says none.
LONGLONG ConnectionTimePerFrame(IPin* pin) {
  AM_MEDIA_TYPE mt = {};
  if (!pin || FAILED(pin->ConnectionMediaType(&mt))) return 0;
  const bool video_format = IsEqualGUID(mt.formattype, FORMAT_VideoInfo) ||
                            IsEqualGUID(mt.formattype, FORMAT_VideoInfo2) ||
                            IsEqualGUID(mt.formattype, FORMAT_MPEGVideo) ||
                            IsEqualGUID(mt.formattype, KIV_FORMAT_MPEG2Video);
  LONGLONG t = 0;
  // A short format block has no time per frame to read.
  if (video_format && mt.pbFormat && mt.cbFormat >= kAvgTimePerFrameOffset + sizeof(LONGLONG))
    memcpy(&t, mt.pbFormat + kAvgTimePerFrameOffset, sizeof t);
  FreeMediaType(mt);
  return t > 0 ? t : 0;
}

// A position in media time as a frame number: the whole frames before it. A
// position up to a millisecond short of a frame's start (a millisecond
// position's rounding) counts as that frame.
LONGLONG MediaTimeToFrame(LONGLONG position, LONGLONG time_per_frame) {
  constexpr LONGLONG kRoundingSlack = 10000;  // 1 ms
  if (position <= 0) return 0;
  return (position + kRoundingSlack) / time_per_frame;
}

}  // namespace

PlaybackGraph::PlaybackGraph() = default;

PlaybackGraph::~PlaybackGraph() {
  // Our Stop and ReleaseGraph must run while this part of the object exists.
  ShutDown();
  ReleaseRef(audio_out_);
  ReleaseRef(audio_renderer_pin_);
  ReleaseRef(splitter_params_);
  ReleaseRef(video_params_);
  ReleaseRef(reader_params_);
}

HRESULT PlaybackGraph::LoadSettings(ConfigFile*) { return S_OK; }
HRESULT PlaybackGraph::SaveSettings(ConfigFile*) { return S_OK; }

HRESULT PlaybackGraph::CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE*) {
  std::string path;
  if (!module_path) {
    path = FilterModulePath(clsid);
    if (!path.empty()) module_path = path.c_str();
  }
  return GraphBase::CreateFilter(clsid, filter, module_path, nullptr);
}

HRESULT PlaybackGraph::BeforeRender() { return S_OK; }

bool PlaybackGraph::HasFilters() {
  IGraphBuilder* graph = graph_builder();
  if (!graph) return false;
  IEnumFilters* filters = nullptr;
  if (FAILED(graph->EnumFilters(&filters)) || !filters) return false;
  IBaseFilter* f = nullptr;
  bool any = filters->Next(1, &f, nullptr) == S_OK;
  if (f) f->Release();
  filters->Release();
  return any;
}

HRESULT PlaybackGraph::OpenFileName(const std::string& name, LONG run) {
  ClearStateBits(kPlayError);
  // Whatever an earlier file left (playing, paused, built, or a failed
  // build's filters) goes first: the new file's filters must not join it.
  if ((state_ & kPlayRunning) || built() || HasFilters()) Stop();
  file_name_ = name;
  HRESULT hr = BuildGraph();
  if (SUCCEEDED(hr)) hr = InitVideoWindow();
  if (SUCCEEDED(hr) && run) hr = Run();
  if (FAILED(hr)) {
    // Nothing of a failed open stays in the graph: half-connected filters
    // would be what the next open trips on.
    GraphBase::Stop();
    SetStateBits(kPlayError);
  }
  return hr;
}

HRESULT PlaybackGraph::BuildGraph() {
  time_per_frame_ = 0;
  ReleaseRef(splitter_params_);
  ReleaseRef(video_params_);
  IGraphBuilder* graph = graph_builder();
  if (!graph) return E_FAIL;

  std::string ext = PathExtension(file_name_);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  IBaseFilter *reader = nullptr, *splitter = nullptr, *vdec = nullptr, *adec = nullptr, *arend = nullptr;
  if (ext == ".MPEG" || ext == ".MPG") {
    HRESULT hr = AddFilter(CLSID_BcAsyncReader, &reader, L"BC asinc reader");
    if (SUCCEEDED(hr)) {
      ReleaseRef(reader_params_);
      if (SUCCEEDED(reader->QueryInterface(IID_IBcAsyncReaderParams, reinterpret_cast<void**>(&reader_params_))))
        reader_params_->SetLiveFile(live_file_);
      else
        reader_params_ = nullptr;
    } else {
      Error(hr, "AsyncReader can not be created");
    }
    if (FAILED(hr = AddFilter(CLSID_BcMpegSplitter, &splitter, L"BC MPEG Splitter")))
      Error(hr, "MPEG Splitter can not be created");
    if (FAILED(hr = AddFilter(CLSID_BcMpegVideoDecoder, &vdec, L"BC MPEG Video Decoder")))
      Error(hr, "MPEG Video Decoder can not be created");
    if (FAILED(hr = AddFilter(CLSID_BcMpegAudioDecoder, &adec, L"BC MPEG Audio Decoder")))
      Error(hr, "MPEG Audio Decoder can not be created");
    AddFilter(CLSID_DSoundRender, &arend, L"Audio Renderer");

    if (live_file_ && splitter) {
      std::string adx = ReplaceExtension(file_name_, ".adx");
      std::string vdx = ReplaceExtension(file_name_, ".vdx");
      if (FileExists(adx) && FileExists(vdx) &&
          SUCCEEDED(splitter->QueryInterface(IID_IBcSplitterParams, reinterpret_cast<void**>(&splitter_params_)))) {
        HRESULT a = splitter_params_->SetParam(BC_SPLITTER_AUDIO_INDEX, reinterpret_cast<LONG_PTR>(adx.c_str()));
        HRESULT v = splitter_params_->SetParam(BC_SPLITTER_VIDEO_INDEX, reinterpret_cast<LONG_PTR>(vdx.c_str()));
        if (SUCCEEDED(a) && SUCCEEDED(v)) splitter_params_->SetParam(BC_SPLITTER_LIVE, 1);
      }
    }
  }

  BeforeRender();

  HRESULT hr = S_OK;
  ICaptureGraphBuilder2* builder = capture_builder();
  Lock();  // the event thread leaves the graph alone while it is built
  if (reader) {
    hr = LoadSourceFile(reader, file_name_);
    if (SUCCEEDED(hr)) hr = Render(builder, reader, nullptr, splitter);
    if (SUCCEEDED(hr)) hr = Render(builder, splitter, nullptr, vdec);
    if (SUCCEEDED(hr)) {
      if (vdec && SUCCEEDED(vdec->QueryInterface(IID_IBcVideoDecoderParams, reinterpret_cast<void**>(&video_params_)))) {
        video_params_->SetParam(BC_VDEC_PARAM_10, 0);
        video_params_->SetParam(BC_VDEC_DEINTERLACE, GetPreviewDeinterlace() ? 1 : 0);
        video_params_->SetParam(BC_VDEC_PARAM_41, 1);
      } else {
        video_params_ = nullptr;
      }
      hr = Render(builder, vdec, nullptr, nullptr);
    }
    if (SUCCEEDED(hr)) hr = Render(builder, splitter, adec, arend);
  } else {
    std::wstring wide = AnsiToWide(file_name_);
    hr = graph->RenderFile(wide.c_str(), nullptr);
  }
  Unlock();

  if (SUCCEEDED(hr)) {
    if (adec) HoldAudioDecoder(adec);
    if (vdec) {
      // The decoder's output first; else the stream it decodes, whose type
      // the splitter fills from the sequence header's frame rate.
      for (PIN_DIRECTION direction : {PINDIR_OUTPUT, PINDIR_INPUT}) {
        IPin* pin = nullptr;
        if (time_per_frame_ == 0 && SUCCEEDED(builder->FindPin(vdec, direction, nullptr, nullptr, FALSE, 0, &pin)) && pin) {
          time_per_frame_ = ConnectionTimePerFrame(pin);
          pin->Release();
        }
      }
    }
  }
  for (IBaseFilter* f : {reader, splitter, vdec, adec, arend})
    if (f) f->Release();
  if (SUCCEEDED(hr)) {
    if (break_audio_) SetBreakAudio(break_audio_);
    GraphBase::BuildGraph();
    hr = S_OK;
  }

  if (time_per_frame_ == 0) {
    IBasicVideo* basic = nullptr;
    if (SUCCEEDED(graph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&basic))) && basic) {
      REFTIME avg = 0.0;
      if (SUCCEEDED(basic->get_AvgTimePerFrame(&avg)) && avg != 0.0)
        time_per_frame_ = static_cast<LONGLONG>(avg * 10000000.0);
      else
        Warning("Zero Average Time Per Frame");
      basic->Release();
    }
  }
  return hr;
}

void PlaybackGraph::HoldAudioDecoder(IBaseFilter* decoder) {
  ReleaseRef(audio_out_);
  ReleaseRef(audio_renderer_pin_);
  ICaptureGraphBuilder2* builder = capture_builder();
  if (builder && SUCCEEDED(builder->FindPin(decoder, PINDIR_OUTPUT, nullptr, nullptr, FALSE, 0, &audio_out_)) &&
      audio_out_) {
    if (FAILED(audio_out_->ConnectedTo(&audio_renderer_pin_))) audio_renderer_pin_ = nullptr;
  } else {
    audio_out_ = nullptr;
    if (graph_builder()) graph_builder()->RemoveFilter(decoder);
  }
}

HRESULT PlaybackGraph::ReleaseGraph() {
  ReleaseRef(audio_out_);
  ReleaseRef(audio_renderer_pin_);
  ReleaseRef(splitter_params_);
  ReleaseRef(reader_params_);
  ReleaseRef(video_params_);
  RemoveAllFilters();
  HRESULT hr = GraphBase::ReleaseGraph();
  ReleaseVideoWindow();
  return hr;
}

void PlaybackGraph::OnTick() {
  if (state_ != kPlayRunning || !listener() || !media_seeking()) return;
  Progress(0, duration_, GetPosition());
}

HRESULT PlaybackGraph::Run() {
  ClearStateBits(kPlayPaused);
  if (state_ & kPlayRunning) {
    HRESULT hr = Stop();
    if (FAILED(hr)) return hr;
  }
  if (IMediaSeeking* seeking = media_seeking()) {
    seeking->SetRate(1.0);
    SeekTo(seeking, 0);
  }
  HRESULT hr = GraphBase::Run();
  if (SUCCEEDED(hr)) {
    SetStateBits(kPlayRunning);
    if (listener()) {
      duration_ = GetDuration();
      Progress(0, duration_, 0);
    }
  } else {
    SetStateBits(kPlayError);
  }
  return hr;
}

HRESULT PlaybackGraph::Pause() {
  if ((state_ & kPlayRunning) && !(state_ & kPlayPaused)) {
    SetStateBits(kPlayPaused);
    return GraphBase::Pause();
  }
  return S_OK;
}

HRESULT PlaybackGraph::Continue() {
  if ((state_ & kPlayRunning) && (state_ & kPlayPaused)) {
    ClearStateBits(kPlayPaused);
    return media_control() ? media_control()->Run() : E_FAIL;
  }
  return S_OK;
}

HRESULT PlaybackGraph::Stop() {
  HRESULT hr = GraphBase::Stop();
  ClearStateBits(kPlayError | kPlayRunning | kPlayPaused);
  if (listener() && duration_ != 0) Progress(0, duration_, duration_);
  return hr;
}

HRESULT PlaybackGraph::Close() { return Stop(); }

HRESULT PlaybackGraph::SetPosition(LONG ms) {
  IMediaSeeking* seeking = media_seeking();
  if (seeking && SUCCEEDED(UseFormat(seeking, TIME_FORMAT_MEDIA_TIME))) {
    const LONGLONG target = ClampToMedia(seeking, static_cast<LONGLONG>(ms) * 10000);
    SeekTo(seeking, target);
    if (listener()) Progress(0, duration_, static_cast<LONG>(target / 10000));
  }
  return S_OK;
}

HRESULT PlaybackGraph::UseFrameUnits(IMediaSeeking* seeking, bool* converted) {
  *converted = false;
  HRESULT hr = UseFormat(seeking, TIME_FORMAT_FRAME);
  if (SUCCEEDED(hr) || time_per_frame_ <= 0) return hr;
  if (FAILED(UseFormat(seeking, TIME_FORMAT_MEDIA_TIME))) return hr;
  *converted = true;
  return S_OK;
}

HRESULT PlaybackGraph::SetPositionFrames(LONG frame) {
  IMediaSeeking* seeking = media_seeking();
  if (!seeking) return E_FAIL;
  bool converted = false;
  HRESULT hr = UseFrameUnits(seeking, &converted);
  if (FAILED(hr)) return hr;
  const LONGLONG target = static_cast<LONGLONG>(frame);  // SeekTo keeps it inside the file
  return SeekTo(seeking, converted ? target * time_per_frame_ : target);
}

LONG PlaybackGraph::GetPositionFrames() {
  IMediaSeeking* seeking = media_seeking();
  bool converted = false;
  if (!seeking || FAILED(UseFrameUnits(seeking, &converted))) return -1;
  LONGLONG position = 0;
  if (FAILED(seeking->GetCurrentPosition(&position))) return -1;
  return static_cast<LONG>(converted ? MediaTimeToFrame(position, time_per_frame_) : position);
}

LONG PlaybackGraph::GetFramesCount() {
  IMediaSeeking* seeking = media_seeking();
  bool converted = false;
  if (!seeking || FAILED(UseFrameUnits(seeking, &converted))) return 0;
  LONGLONG length = 0;
  if (FAILED(seeking->GetDuration(&length))) return 0;
  // A duration counts only whole frames: one that ends inside a frame's time
  // (a longer sound track) gives no frame that cannot be shown.
  return static_cast<LONG>(converted ? length / time_per_frame_ : length);
}

HRESULT PlaybackGraph::SetPlaybackRate(double rate) {
  IMediaSeeking* seeking = media_seeking();
  if (!seeking) return E_FAIL;
  if (rate == 0.0) return S_OK;
  SetBreakAudio(rate == 1.0 ? 0 : 1);
  return seeking->SetRate(rate);
}

double PlaybackGraph::GetPlaybackRate() {
  IMediaSeeking* seeking = media_seeking();
  double rate = 1.0;
  if (!seeking || FAILED(seeking->GetRate(&rate))) return 1.0;
  return rate;
}

HRESULT PlaybackGraph::SetBreakAudio(LONG flag) {
  break_audio_ = flag;
  IMediaControl* control = media_control();
  IGraphBuilder* graph = graph_builder();
  if (!control || !graph) return S_OK;
  HRESULT hr = S_OK;
  OAFilterState before = State_Stopped;
  if (flag && audio_out_ && audio_renderer_pin_) {
    control->GetState(500, &before);
    hr = control->Stop();
    if (SUCCEEDED(hr)) hr = audio_out_->Disconnect();
    if (SUCCEEDED(hr)) hr = audio_renderer_pin_->Disconnect();
    if (SUCCEEDED(hr)) {
      PIN_INFO info = {};
      hr = audio_renderer_pin_->QueryPinInfo(&info);
      if (SUCCEEDED(hr) && info.pFilter) {
        graph->RemoveFilter(info.pFilter);
        info.pFilter->Release();
      }
      if (SUCCEEDED(hr)) ReleaseRef(audio_renderer_pin_);
    }
  } else if (!flag && !audio_renderer_pin_ && audio_out_) {
    control->GetState(500, &before);
    hr = control->Stop();
    if (SUCCEEDED(hr)) hr = graph->Render(audio_out_);
    if (SUCCEEDED(hr)) {
      if (FAILED(audio_out_->ConnectedTo(&audio_renderer_pin_))) audio_renderer_pin_ = nullptr;
    } else {
      break_audio_ = 1;
    }
  } else {
    return S_OK;
  }
  if (before == State_Running)
    control->Run();
  else if (before == State_Paused)
    control->Pause();
  return hr;
}

HRESULT PlaybackGraph::StepBy(bool forward) {
  HRESULT paused = Pause();
  if (FAILED(paused)) return paused;
  IMediaSeeking* seeking = media_seeking();
  HRESULT hr = UseFormat(seeking, TIME_FORMAT_MEDIA_TIME);
  if (FAILED(hr)) return hr;
  LONGLONG position = 0;
  seeking->GetCurrentPosition(&position);
  LONGLONG target = forward ? position + time_per_frame_ : position - time_per_frame_;
  if (target >= 0) {
    SeekTo(seeking, target);
    if (listener()) Progress(0, duration_, GetPosition());
  }
  return paused;
}

HRESULT PlaybackGraph::StepNextFrame() {
  if (!media_seeking()) return E_FAIL;
  return StepBy(true);
}

HRESULT PlaybackGraph::StepPreviousFrame() {
  Pause();
  if (!media_seeking()) return E_FAIL;
  return StepBy(false);
}

HRESULT PlaybackGraph::SetPreviewDeinterlace(LONG value) {
  HRESULT hr = S_OK;
  if (video_params_) hr = video_params_->SetParam(BC_VDEC_DEINTERLACE, value ? 1 : 0);
  GraphBase::SetPreviewDeinterlace(value);
  return hr;
}

void PlaybackGraph::SetLiveFile(LONG live) {
  live_file_ = live;
  if (reader_params_) reader_params_->SetLiveFile(live);
  if (splitter_params_) splitter_params_->SetParam(BC_SPLITTER_LIVE, live);
}

PlaybackGraph* NewPlayerGraph() {
  PlaybackGraph* graph = new (std::nothrow) PlaybackGraph();
  if (!graph) return nullptr;
  if (FAILED(graph->CreateGraph())) {
    delete graph;
    return nullptr;
  }
  return graph;
}

}  // namespace kiv
