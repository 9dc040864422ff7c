/*
 * Scans a recording for advertisements by running it through a filter graph without showing it.
 * DoAdDetection resets the state, has BuildGraph connect reader, splitter, decoders and detector,
 * and starts the run. The detector's finds arrive as events in OnGraphEvent, which collects them
 * in marks_ and at completion updates the .cutl file beside the recording. Both methods use marks_
 * and cutl_path_ under Lock. Progress is read from the scan sink, and the length from the
 * splitter.
 */
#include "cut_list_scan_graph.h"

#include <uuids.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/library/cutlist/cut_range_list.h"
#include "dshow_utils.h"
#include "outside_filters.h"
#include "path_utils.h"
#include "scan_sink.h"

namespace kiv {

namespace {

// The system's Null Renderer (made through COM: it has no module stem).
constexpr CLSID kClsidNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr DWORD kFourccYuy2 = 0x32595559;
constexpr LONG kEcComplete = 1;

// The extension is compared in upper case with its dot, so film.mpg and FILM.MPG both match. The
// unsigned char parameter matters because toupper is undefined for negative values.
bool IsMpegName(const std::string& name) {
  std::string ext = PathExtension(name);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext == ".MPEG" || ext == ".MPG";
}

// Lets the decoder offer YUY2 only. E_NOINTERFACE without the format
// interface; otherwise the answer that ended the enumeration when it is a
// failure, else S_OK.
HRESULT OfferYuy2Only(IBaseFilter* decoder) {
  IBcVideoDecoderFormats* formats = nullptr;
  HRESULT hr = decoder->QueryInterface(IID_IBcVideoDecoderFormats, reinterpret_cast<void**>(&formats));
  if (FAILED(hr) || !formats) return FAILED(hr) ? hr : E_NOINTERFACE;
  DWORD fourcc = 0;
  for (LONG i = 0;; ++i) {
    hr = formats->GetFormat(i, &fourcc);
    // S_FALSE also ends the loop; being a success code, it is returned as S_OK.
    if (hr != S_OK) break;
    formats->EnableFormat(fourcc, fourcc == kFourccYuy2 ? 1 : 0);
  }
  formats->Release();
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace

CutListScanGraph::CutListScanGraph() : marks_(new engine::CutRangeList()) {}

CutListScanGraph::~CutListScanGraph() {
  // Stop the scan while the marks and the detector are still ours.
  ShutDown();
  marks_.reset();
  ReleaseRef(detector_);
  ReleaseScanReferences();
}

HRESULT CutListScanGraph::OpenFileName(const std::string&, LONG) { return E_NOTIMPL; }

// Only stores the values; DoAdDetection hands them to the detector, so a change made during a scan
// waits for the next one.
HRESULT CutListScanGraph::SetBorderCheck(BYTE check, LONG threshold) {
  border_check_ = check;
  border_threshold_ = threshold;
  return S_OK;
}

// Locked because OnGraphEvent may be appending; during a scan this is the number found so far.
LONG CutListScanGraph::GetCutsCount() {
  Lock();
  LONG n = marks_ ? marks_->Count() : 0;
  Unlock();
  return n;
}

HRESULT CutListScanGraph::DoAdDetection(const std::string& file_name, ICutList* cut_list, LONG pass) {
  if (pass != 1 && pass != 2) return E_INVALIDARG;
  ClearStateBits(kPlayError);
  Lock();
  if (marks_) marks_->Clear();
  // Emptied before Stop so that a late completion event from the previous scan finds no path. With
  // the marks just cleared, it would otherwise delete that recording's stored list.
  cutl_path_.clear();
  Unlock();
  pass_ = pass;

  Stop();

  SetFileName(file_name);
  Lock();
  cutl_path_ = ReplaceExtension(file_name, ".cutl");
  Unlock();
  HRESULT hr = BuildGraph();
  if (FAILED(hr)) {
    SetStateBits(kPlayError);
    return hr;
  }

  IMediaFilter* media_filter = nullptr;
  hr = graph_builder()->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&media_filter));
  if (FAILED(hr) || !media_filter) return FAILED(hr) ? hr : E_NOINTERFACE;
  // Without a reference clock the graph runs as fast as its filters can work, not at playback
  // speed.
  media_filter->SetSyncSource(nullptr);
  media_filter->Release();

  if (cut_list && detector_) {
    IBcAdDetectorParams* params = nullptr;
    if (SUCCEEDED(detector_->QueryInterface(IID_IBcAdDetectorParams, reinterpret_cast<void**>(&params))) && params) {
      // The second pass works from the given list; the first pass passes null so that none is
      // used.
      params->SetFirstPassList(pass == 2 ? cut_list : nullptr);
      params->SetBorderCheck(border_check_, border_threshold_);
      params->Release();
    }
  }
  return Run();
}

HRESULT CutListScanGraph::BuildGraph() {
  IGraphBuilder* graph = graph_builder();
  if (!graph) return E_FAIL;

  ReleaseRef(detector_);
  HRESULT hr = AddFilter(CLSID_BcAdDetector, &detector_, nullptr);
  if (FAILED(hr)) return hr;
  IBaseFilter* null_audio = nullptr;
  if (FAILED(hr = AddFilter(kClsidNullRenderer, &null_audio, nullptr))) return hr;
  // The video ends in our sink, which tells how far the scan has come.
  ReleaseScanReferences();
  sink_ = new ScanSink();
  // This reference belongs to sink_ and lasts beyond this method for GetPosition. The one added
  // through null_video is local and is released with the other filters below.
  sink_->AddRef();
  IBaseFilter* null_video = sink_;
  null_video->AddRef();
  if (FAILED(hr = graph->AddFilter(null_video, nullptr))) {
    null_video->Release();
    null_audio->Release();
    return hr;
  }

  IBaseFilter *reader = nullptr, *splitter = nullptr, *vdec = nullptr, *adec = nullptr;
  const std::string name = GetFileName();
  // Other extensions get no reader, so the build ends in E_FAIL below.
  if (IsMpegName(name)) {
    AddFilter(CLSID_BcAsyncReader, &reader, nullptr);
    AddFilter(CLSID_BcMpegSplitter, &splitter, nullptr);
    AddFilter(CLSID_BcMpegVideoDecoder, &vdec, nullptr);
    AddFilter(CLSID_BcMpegAudioDecoder, &adec, nullptr);
  }

  ICaptureGraphBuilder2* builder = capture_builder();
  if (!reader) {
    hr = E_FAIL;
  } else if (!builder) {
    hr = E_FAIL;
  } else {
    hr = LoadSourceFile(reader, name);
    // Each connection is tried only if the one before succeeded, and hr keeps the first failure
    // for the return.
    if (SUCCEEDED(hr)) hr = builder->RenderStream(nullptr, nullptr, reader, nullptr, splitter);
    if (SUCCEEDED(hr)) hr = builder->RenderStream(nullptr, &MEDIATYPE_Video, splitter, nullptr, vdec);
    // The formats must be limited before the decoder's output is connected in the next step,
    // because that connection settles the format.
    if (SUCCEEDED(hr)) hr = vdec ? OfferYuy2Only(vdec) : E_FAIL;
    if (SUCCEEDED(hr)) hr = builder->RenderStream(nullptr, &MEDIATYPE_Video, vdec, detector_, null_video);
    if (SUCCEEDED(hr)) hr = builder->RenderStream(nullptr, &MEDIATYPE_Audio, splitter, nullptr, adec);
    // Audio goes through the same detector instance as the video, so it sees both streams.
    if (SUCCEEDED(hr)) hr = builder->RenderStream(nullptr, &MEDIATYPE_Audio, adec, detector_, null_audio);
  }

  if (SUCCEEDED(hr) && adec) HoldAudioDecoder(adec);
  // The recording's length comes from the splitter: the renderers cannot
  // tell it through the detector.
  if (SUCCEEDED(hr)) {
    IPin* video_out = nullptr;
    // FALSE accepts a pin that is already connected, as this one is by now.
    if (SUCCEEDED(builder->FindPin(splitter, PINDIR_OUTPUT, nullptr, &MEDIATYPE_Video, FALSE, 0, &video_out)) &&
        video_out) {
      if (FAILED(video_out->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&source_seeking_))))
        source_seeking_ = nullptr;
      video_out->Release();
    }
  }
  // Runs on success and failure alike. The graph holds its own references to the filters added to
  // it, so only the local ones go here.
  for (IBaseFilter* f : {reader, splitter, vdec, adec, null_audio, null_video})
    if (f) f->Release();
  if (FAILED(hr)) return hr;
  GraphBase::BuildGraph();
  return S_OK;
}

// Our own references go first, before the base class releases the graph.
HRESULT CutListScanGraph::ReleaseGraph() {
  ReleaseRef(detector_);
  ReleaseScanReferences();
  return PlaybackGraph::ReleaseGraph();
}

void CutListScanGraph::ReleaseScanReferences() {
  ReleaseRef(source_seeking_);
  if (sink_) {
    sink_->Release();
    sink_ = nullptr;
  }
}

// Media time is in 100 ns units, so dividing by 10000 gives milliseconds: 36000000000 becomes
// 3600000, one hour. Another time format, a failed call or a length of zero leaves the answer to
// the base class.
LONG CutListScanGraph::GetDuration() {
  LONGLONG length = 0;
  GUID format = GUID_NULL;
  if (source_seeking_ && SUCCEEDED(source_seeking_->GetTimeFormat(&format)) &&
      IsEqualGUID(format, TIME_FORMAT_MEDIA_TIME) && SUCCEEDED(source_seeking_->GetDuration(&length)) && length > 0)
    return static_cast<LONG>(std::min<LONGLONG>(length / 10000, LONG_MAX));
  return PlaybackGraph::GetDuration();
}

LONG CutListScanGraph::GetPosition() {
  if (!sink_) return PlaybackGraph::GetPosition();
  const LONGLONG reached = sink_->Position();
  if (reached <= 0) return 0;
  const LONG duration = GetDuration();
  const LONG ms = static_cast<LONG>(std::min<LONGLONG>(reached / 10000, LONG_MAX));
  // The position is held to a known length: 600500 ms reached in a 600000 ms recording is reported
  // as 600000. A duration of zero or less sets no limit.
  return duration > 0 && ms > duration ? duration : ms;
}

HRESULT CutListScanGraph::OnGraphEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
  if (code == BC_EC_ADVERTISEMENT) {
    Lock();
    // The detector's frame numbers are signed 32-bit.
    if (marks_) marks_->Append(static_cast<LONG>(param1), static_cast<LONG>(param2));
    Unlock();
  } else if (code == kEcComplete) {
    // Only a scan that ran to its end speaks for the whole recording; an
    // aborted one leaves the stored list as it was.
    Lock();
    if (!cutl_path_.empty() && marks_) {
      // A full scan that found nothing removes the list an earlier scan may have stored.
      if (marks_->Count() == 0)
        DeleteFileA(cutl_path_.c_str());
      else
        marks_->SaveToFile(cutl_path_);
    }
    Unlock();
  }
  return GraphBase::OnGraphEvent(code, param1, param2);
}

}  // namespace kiv
