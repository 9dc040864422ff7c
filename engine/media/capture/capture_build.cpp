// The chain behind the capture pins, built on every Run for the current mode
// and removed by every Stop (ReleaseGraph). Filters that are optional (Sample
// Grabber, video services, advertisement detector, deinterlacer, Null
// Renderer) are left out with a report when they cannot be made; the output
// filters, a needed Smart Tee and the connections whose results count end
// the build.
#include "capture_graph.h"

#include <uuids.h>
#include <qedit.h>

#include "capture_formats.h"
#include "dshow_utils.h"
#include "format_text.h"
#include "engine/library/presets/preset.h"
#include "localized_text.h"
#include "outside_filters.h"

namespace kiv {

namespace {

// DV filters of an interleaved capture and the video port's preview filters.
constexpr CLSID kClsidDvSplitter = {0x4EB31670, 0x9FC6, 0x11CF, {0xAF, 0x6E, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}};
constexpr CLSID kClsidDvDecoder = {0xB1B77C00, 0xC3E4, 0x11CF, {0xAF, 0x79, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42}};
// qedit's Sample Grabber and Null Renderer (their CLSIDs are not in the
// import libraries).
constexpr CLSID kClsidSampleGrabber = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID kClsidNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID kClsidOverlayMixer = {0xCD8743A1, 0x3736, 0x11D0, {0x9E, 0x69, 0x00, 0xC0, 0x4F, 0xD7, 0xC1, 0x5B}};

// True when one of from's output pins is connected to a pin of to.
bool IsConnectedTo(IBaseFilter* from, IBaseFilter* to) {
  // FindPinInfo-style lookups hand out references: ConnectedTo gives one on the peer pin and
  // QueryPinInfo one on its filter, so both are given back whatever the comparison says. An
  // unconnected pin fails ConnectedTo and leaves the result false.
  bool connected = false;
  ForEachPin(from, [&](IPin* pin) {
    IPin* peer = nullptr;
    PIN_INFO info = {};
    if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer && SUCCEEDED(peer->QueryPinInfo(&info))) {
      connected = info.pFilter == to;
      if (info.pFilter) info.pFilter->Release();
    }
    ReleaseRef(peer);
    return !connected;
  });
  return connected;
}

}  // namespace

// Video comes before audio because RenderAudio needs what RenderVideo leaves behind: the
// multiplexer made by CreateSink, the advertisement detector and, for an interleaved source, the
// DV splitter. The steps after the two renders work on finished connections: the tee's allocator
// exists once its input is connected, and the deinterlacer and the multiplexer can be asked for
// their interfaces.
HRESULT CaptureGraph::BuildGraph() {
  HRESULT hr = RenderVideo();
  Error(hr, LocalizedText(msg::kRenderVideoCall));
  if (FAILED(hr)) return hr;
  hr = RenderAudio();
  Error(hr, LocalizedText(msg::kRenderAudioCall));
  if (FAILED(hr)) return hr;
  Info(LocalizedText(msg::kGraphBuildingComplete));
  PrepareTeeAllocator();
  SetPreviewDeinterlace(GetPreviewDeinterlace());
  UseMuxSeeking();
  GraphBase::BuildGraph();
  return hr;
}

// Makes sure the allocator on the Smart Tee's input holds at least two buffers, each large enough
// for a picture. With a picture of 829440 bytes, one buffer of that size leads to a request for
// three, while four buffers of that size stay as they are. Without a tee nothing happens.
void CaptureGraph::PrepareTeeAllocator() {
  if (!smart_tee_ || !Builder()) return;
  IPin* in = nullptr;
  if (FAILED(Builder()->FindPin(smart_tee_, PINDIR_INPUT, nullptr, nullptr, FALSE, 0, &in))) return;
  IMemInputPin* mem = nullptr;
  IMemAllocator* allocator = nullptr;
  AM_MEDIA_TYPE mt = {};
  if (SUCCEEDED(in->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&mem))) &&
      SUCCEEDED(mem->GetAllocator(&allocator)) && SUCCEEDED(in->ConnectionMediaType(&mt))) {
    // The sample size of the media type is the first guess; for FORMAT_VideoInfo the header's
    // image size replaces it. A result of 0 leaves the buffers alone, since there is no size to
    // ask for.
    long picture = long(mt.lSampleSize);
    if (IsEqualGUID(mt.formattype, FORMAT_VideoInfo) && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER))
      picture = long(reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader.biSizeImage);
    ALLOCATOR_PROPERTIES have = {};
    allocator->GetProperties(&have);
    if (picture > 0 && (have.cBuffers < 2 || have.cbBuffer < picture)) {
      ALLOCATOR_PROPERTIES want = {3, picture, 1, 0}, actual = {};
      allocator->SetProperties(&want, &actual);
    }
    // The commit has to follow SetProperties, because an allocator refuses new properties once it
    // is committed.
    allocator->Commit();
  }
  FreeMediaType(mt);
  ReleaseRef(allocator);
  ReleaseRef(mem);
  in->Release();
}

// The old seeking interface goes first, so a chain without a multiplexer does not keep the one
// from an earlier build. Byte format makes positions read through this interface count written
// bytes instead of time.
void CaptureGraph::UseMuxSeeking() {
  ReplaceMediaSeeking(nullptr);
  IBaseFilter* mux = GetMultiplexerFilter();
  IMediaSeeking* seeking = nullptr;
  if (mux && SUCCEEDED(mux->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)))) {
    ReplaceMediaSeeking(seeking);
    seeking->SetTimeFormat(&TIME_FORMAT_BYTE);
    seeking->Release();
  }
}

// Needs a preset; RenderVideo checks for one before the call. Size and frame duration are written
// first, and a refusal there ends the build. The subtype follows as a second write on the same
// view, so an accepted size is already in force on the pin when the new subtype is tried.
HRESULT CaptureGraph::StreamConfigVideo(long standard) {
  preset_->SetListener(listener());
  VideoFormatView view(video_capture_pin_);
  long width = 0, height = 0;
  preset_->GetFrameSize(standard, &width, &height);
  view.SetFrameSize(SIZE{width, height});
  view.SetAvgTimePerFrame(preset_->GetFrameDuration(standard));
  Info(LocalizedText(msg::kCurrentVideoFormat) + view.GetSubtypeName());
  HRESULT hr = view.ApplyFormat(0);
  if (FAILED(hr)) {
    Error(hr, LocalizedText(msg::kStreamConfigVideoFailed));
    return hr;
  }
  // Decides whether the subtype is replaced. With force_yv12_ off, YV12 becomes YUY2 and another
  // FOURCC such as UYVY stays. With it on, YV12 stays and another FOURCC becomes YV12. A subtype
  // that is not a FOURCC, RGB24 for example, is replaced in both cases.
  bool change = true;
  if (view.IsFourccSubtype()) {
    const bool yv12 = view.GetSubtypeName() == "YV12";
    change = force_yv12_ ? !yv12 : yv12;
  }
  if (!change) return S_OK;
  view.SetSubtypeFourcc(force_yv12_ ? kFourccYV12 : kFourccYUY2);
  Info(LocalizedText(msg::kTrySetVideoFormat) + view.GetSubtypeName() + "...");
  hr = view.ApplyFormat(0);
  if (FAILED(hr))
    Warning(LocalizedText(msg::kFail));
  else
    Info(LocalizedText(msg::kSuccess));
  // A refused subtype is logged as a warning, yet its code goes back to RenderVideo, which ends
  // the build on it.
  return hr;
}

// Both writes are attempts whose results are ignored. Going in two steps keeps an accepted size on
// the pin even if the pin then refuses YUY2.
void CaptureGraph::ConfigurePreviewPin(long standard) {
  VideoFormatView view(video_preview_pin_);
  long width = 0, height = 0;
  preset_->GetFrameSize(standard, &width, &height);
  view.SetFrameSize(SIZE{width, height});
  view.ApplyFormat(0);
  view.SetSubtypeFourcc(kFourccYUY2);
  view.ApplyFormat(0);
}

// Builds the video side as a line that grows at chain_end_: capture pin, DV decoding for an
// interleaved source, Sample Grabber, then for a recording the video service and the detector.
// Behind that the line may split at a Smart Tee, the preview is rendered, and the sink and the
// capture branch come last.
HRESULT CaptureGraph::RenderVideo() {
  HRESULT result = S_OK;
  // chain_end_ borrows its pointer and holds no reference. It is valid as long as the member it
  // was copied from, which is why ReleaseChain sets it to null.
  chain_end_ = video_capture_pin_;
  const long standard = GetTvStandard();
  ICaptureGraphBuilder2* b = Builder();
  if (!b) return E_UNEXPECTED;
  if (preset_) {
    if (!video_capture_pin_) return E_FAIL;
    result = StreamConfigVideo(standard);
    if (FAILED(result)) return result;
  }
  if (IsEqualGUID(capture_type_, MEDIATYPE_Interleaved)) result = RenderInterleaved();
  if (FAILED(result)) return result;

  HRESULT hr = AddFilter(kClsidSampleGrabber, &sample_grabber_, nullptr);
  if (FAILED(hr)) {
    Error(hr, LocalizedText(msg::kSampleGrabberFailed));
  } else {
    result = b->RenderStream(nullptr, nullptr, chain_end_, nullptr, sample_grabber_);
    if (SUCCEEDED(result)) {
      ISampleGrabber* grabber = nullptr;
      if (SUCCEEDED(sample_grabber_->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber)))) {
        // GrabFrame reads the picture with GetCurrentBuffer, which works only while the grabber
        // keeps copies of its samples.
        grabber->SetBufferSamples(TRUE);
        grabber->Release();
      }
    }
    chain_end_ = sample_grabber_;
  }
  if (FAILED(result)) return result;

  if (record_enabled_) {
    // An interleaved source already has its video service: RenderInterleaved put it between the
    // capture pin and the tee.
    if (!IsEqualGUID(capture_type_, MEDIATYPE_Interleaved)) {
      hr = AddFilter(CLSID_BcVideoService, &video_service_, nullptr);
      if (SUCCEEDED(hr)) {
        result = b->RenderStream(nullptr, nullptr, chain_end_, nullptr, video_service_);
        chain_end_ = video_service_;
      } else {
        Error(hr, LocalizedText(msg::kVideoServiceFailed));
      }
    }
    if (ad_detector_active_) {
      if (FAILED(result)) return result;
      // The list is shared with OnGraphEvent, which appends marks on the event thread, so it is
      // replaced under the lock. It exists exactly when a detector does: if the detector cannot be
      // made it is dropped again, and Stop then has no marks to collect or save.
      Lock();
      cut_list_ = std::make_unique<engine::CutRangeList>();
      Unlock();
      hr = AddFilter(CLSID_BcAdDetector, &ad_detector_, nullptr);
      if (SUCCEEDED(hr)) {
        result = b->RenderStream(nullptr, nullptr, chain_end_, nullptr, ad_detector_);
        chain_end_ = ad_detector_;
      } else {
        Lock();
        cut_list_.reset();
        Unlock();
        Warning(LocalizedText(msg::kAdDetectorFailed));
      }
    }
  }
  if (FAILED(result)) return result;

  const bool interleaved = IsEqualGUID(capture_type_, MEDIATYPE_Interleaved);
  if (!interleaved && NeedSmartTee()) {
    if (!video_capture_pin_) return E_UNEXPECTED;
    hr = AddFilter(CLSID_SmartTee, &smart_tee_, nullptr);
    if (FAILED(hr)) {
      Error(hr, LocalizedText(msg::kSmartTeeFailed));
      return hr;
    }
    // chain_end_ stays in front of the tee on purpose. RenderPreview and RenderCapture fetch the
    // tee's "Preview" and "Capture" pins by name when smart_tee_ is set.
    result = b->RenderStream(nullptr, nullptr, chain_end_, nullptr, smart_tee_);
  } else {
    if (preset_ && IsEqualGUID(preview_pin_category_, PIN_CATEGORY_PREVIEW)) ConfigurePreviewPin(standard);
    // Without a recording nothing follows the grabber, so its output ends in a Null Renderer and
    // pictures keep flowing through it. If that filter cannot be made, RenderStream without a
    // target takes the default renderer.
    if (sample_grabber_ && !record_enabled_) {
      IBaseFilter* null_renderer = nullptr;
      if (SUCCEEDED(AddFilter(kClsidNullRenderer, &null_renderer, nullptr))) {
        result = b->RenderStream(nullptr, nullptr, chain_end_, nullptr, null_renderer);
        null_renderer->Release();
      } else {
        result = b->RenderStream(nullptr, nullptr, chain_end_, nullptr, nullptr);
      }
    }
  }

  // A video port pin is rendered even with the preview switched off. The interleaved preview was
  // already connected in RenderInterleaved. In a recording the preview's result does not end the
  // build, because CreateSink's result takes its place.
  if ((preview_enabled_ || IsEqualGUID(preview_pin_category_, PIN_CATEGORY_VIDEOPORT)) && !interleaved) {
    BeforeRenderPreview();
    result = RenderPreview();
  }
  if (!record_enabled_) return result;
  if (!video_capture_pin_) return E_FAIL;
  // The sink has to exist before RenderCapture, which asks for the multiplexer, the sink and the
  // encoder to find where the branch ends.
  result = CreateSink();
  if (FAILED(result)) return result;
  return RenderCapture();
}

// Leads the DV stream through the video service into a Smart Tee, renders the tee's "Preview" pin
// if wanted, and runs the other branch through splitter and decoder. chain_end_ finishes at the
// decoder, so the grabber and the detector behind it get decoded pictures. The splitter stays in
// dv_splitter_ as RenderAudio's sound source.
HRESULT CaptureGraph::RenderInterleaved() {
  ICaptureGraphBuilder2* b = Builder();
  RemoveFilter(&smart_tee_);
  AddFilter(CLSID_BcVideoService, &video_service_, nullptr);
  HRESULT hr = AddFilter(CLSID_SmartTee, &smart_tee_, nullptr);
  if (FAILED(hr)) return hr;
  hr = b->RenderStream(nullptr, nullptr, chain_end_, video_service_, smart_tee_);
  if (FAILED(hr)) return hr;
  chain_end_ = smart_tee_;
  if (preview_enabled_) {
    IPin* pin = nullptr;
    if (FAILED(hr = smart_tee_->FindPin(L"Preview", &pin))) return hr;
    // The deinterlacer is put into the graph unconnected. Render tries filters already in the
    // graph before others, so it can be taken into the preview path, and the preview still works
    // without it.
    AddFilter(CLSID_BcDeinterlacer, &deinterlacer_, KIV_GRAPH_NAME_DEINTERLACER);
    hr = RenderPin(pin);
    pin->Release();
    if (FAILED(hr)) return hr;
  }
  if (FAILED(hr = AddFilter(kClsidDvSplitter, &dv_splitter_, nullptr))) return hr;
  if (FAILED(hr = AddFilter(kClsidDvDecoder, &dv_decoder_, nullptr))) return hr;
  hr = b->RenderStream(nullptr, nullptr, smart_tee_, dv_splitter_, dv_decoder_);
  if (SUCCEEDED(hr)) chain_end_ = dv_decoder_;
  return hr;
}

// Decides whether the capture pin must also feed the preview. Recording alone never needs that, a
// missing preview pin does, and a video port pin does not. With a real preview pin the heights
// decide: in a 525-line standard, preview 240 and capture 480 need the tee because 480 exceeds
// 240, while 240 and 240 do not.
BOOL CaptureGraph::NeedSmartTee() {
  if (record_enabled_ && !preview_enabled_) return FALSE;
  BOOL need = FALSE;
  if (!video_preview_pin_) {
    need = TRUE;
  } else if (!IsEqualGUID(preview_pin_category_, PIN_CATEGORY_PREVIEW)) {
    return FALSE;
  } else {
    const LONG limit = Is525LineStandard(GetTvStandard()) ? 240 : 288;
    LONG preview_height = 0, capture_height = 0;
    {
      VideoFormatView view(video_preview_pin_);
      preview_height = view.GetHeight();
    }
    if (preview_height > limit) {
      need = TRUE;
    } else if (video_capture_pin_) {
      VideoFormatView view(video_capture_pin_);
      capture_height = view.GetHeight();
      need = capture_height > limit;
    }
  }
  if (need) Info(LocalizedText(msg::kSmartTeeUsed));
  return need;
}

// The tee has priority over the device's own preview pin, as NeedSmartTee may choose it although
// such a pin exists. Otherwise the pin's category selects the path, and E_FAIL means there is no
// pin to show a preview from.
HRESULT CaptureGraph::RenderPreview() {
  ICaptureGraphBuilder2* b = Builder();
  if (smart_tee_) {
    IPin* pin = nullptr;
    HRESULT hr = smart_tee_->FindPin(L"Preview", &pin);
    if (FAILED(hr)) return hr;
    AddFilter(CLSID_BcDeinterlacer, &deinterlacer_, KIV_GRAPH_NAME_DEINTERLACER);
    hr = RenderPin(pin);
    pin->Release();
    return hr;
  }
  if (IsEqualGUID(preview_pin_category_, PIN_CATEGORY_PREVIEW)) {
    if (!video_preview_pin_) return E_FAIL;
    HRESULT hr = b->RenderStream(nullptr, nullptr, video_preview_pin_, nullptr, nullptr);
    if (FAILED(hr))
      hr = b->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Interleaved, video_capture_filter_, nullptr, nullptr);
    return hr;
  }
  if (IsEqualGUID(preview_pin_category_, PIN_CATEGORY_VIDEOPORT) && video_preview_pin_) {
    IBaseFilter *mixer = nullptr, *renderer = nullptr;
    HRESULT hr = AddFilter(kClsidOverlayMixer, &mixer, nullptr);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = AddFilter(CLSID_VideoRenderer, &renderer, nullptr))) {
      RemoveFilter(&mixer);
      return hr;
    }
    hr = b->RenderStream(nullptr, nullptr, video_preview_pin_, mixer, renderer);
    // The two filters leave the graph before the plain Render, so the second attempt starts
    // without leftovers from the first.
    if (FAILED(hr)) {
      RemoveFilter(&mixer);
      RemoveFilter(&renderer);
      hr = RenderPin(video_preview_pin_);
    }
    ReleaseRef(mixer);
    ReleaseRef(renderer);
    return hr;
  }
  return E_FAIL;
}

HRESULT CaptureGraph::RenderPin(IPin* pin) { return graph_builder()->Render(pin); }

// Connects the end of the video line to the output. If the multiplexer is its own sink, last is
// the multiplexer and between is null. If multiplexer and File Writer are separate and not yet
// connected, last is the writer and between the multiplexer. CreateSink must have run.
HRESULT CaptureGraph::RenderCapture() {
  if (!video_capture_pin_) return E_UNEXPECTED;
  ICaptureGraphBuilder2* b = Builder();
  IUnknown* source = chain_end_;
  // The extra reference puts a borrowed chain_end_ on the same footing as the tee pin, which
  // FindPin returns with a reference, so one release at the end fits both.
  if (source) source->AddRef();
  IBaseFilter* mux = GetMultiplexerFilter();
  IBaseFilter* sink = GetSinkFilter();
  IBaseFilter* encoder = GetEncoderFilter();
  // A multiplexer that writes its own file (the system encoder, the AVI
  // mux) or is already connected to its sink is where the branch ends.
  if (mux && (mux == sink || (sink && IsConnectedTo(mux, sink)))) sink = nullptr;
  IBaseFilter* last = sink ? sink : mux;
  IBaseFilter* between = sink ? mux : nullptr;
  if (smart_tee_ && !IsEqualGUID(capture_type_, MEDIATYPE_Interleaved)) {
    IPin* pin = nullptr;
    const HRESULT hr = smart_tee_->FindPin(L"Capture", &pin);
    ReleaseRef(source);
    if (FAILED(hr)) return hr;
    source = pin;
  }
  HRESULT result;
  // An encoder that already is the target or the middle filter, as when encoder and multiplexer
  // are one filter, must not be connected a second time.
  if (encoder && encoder != last && encoder != between) {
    // A compressor of its own ahead of the multiplexer.
    result = b->RenderStream(nullptr, nullptr, source, nullptr, encoder);
    if (SUCCEEDED(result)) result = b->RenderStream(nullptr, nullptr, encoder, between, last);
  } else {
    result = b->RenderStream(nullptr, nullptr, source, between, last);
  }
  ReleaseRef(source);
  return result;
}

// With a detector in the graph the sound passes through it as well as the picture, so it can judge
// both, and goes on to the multiplexer from there. The service is the filter in between.
HRESULT CaptureGraph::ConnectAudioToMux(IPin* source, IBaseFilter* service) {
  ICaptureGraphBuilder2* b = Builder();
  IBaseFilter* mux = GetMultiplexerFilter();
  if (ad_detector_) {
    HRESULT hr = b->RenderStream(nullptr, &MEDIATYPE_Audio, source, service, ad_detector_);
    if (FAILED(hr)) return hr;
    return b->RenderStream(nullptr, &MEDIATYPE_Audio, ad_detector_, nullptr, mux);
  }
  return b->RenderStream(nullptr, &MEDIATYPE_Audio, source, service, mux);
}

// Without a recording, sound is rendered from a preview pin, or from the capture pin if the device
// is the video filter itself or a USB one; other audio devices are left silent with S_OK. A
// recording connects the sound to the multiplexer, and a missing audio pin gives a recording
// without sound, not an error.
HRESULT CaptureGraph::RenderAudio() {
  ICaptureGraphBuilder2* b = Builder();
  const bool from_video = audio_capture_filter_ && audio_capture_filter_ == video_capture_filter_;
  if (!record_enabled_) {
    if (dv_splitter_) return S_OK;
    if (audio_preview_pin_) return b->RenderStream(nullptr, &MEDIATYPE_Audio, audio_preview_pin_, nullptr, nullptr);
    if (audio_capture_pin_ && (from_video || usb_audio_))
      return b->RenderStream(nullptr, &MEDIATYPE_Audio, audio_capture_pin_, nullptr, nullptr);
    return S_OK;
  }
  if (dv_splitter_) return b->RenderStream(nullptr, &MEDIATYPE_Audio, dv_splitter_, nullptr, GetMultiplexerFilter());
  if (!audio_capture_pin_) return S_OK;
  // The rate is set on the unconnected pin first: a format change of a
  // connected pin reconnects only its own link, and filters between it and
  // the mux would keep the old rate. The step after the connections then
  // finds the rate in place.
  ApplyAudioSampleRate();
  HRESULT result = S_OK;
  bool done = false;
  // A preview pin on the video filter gets its own path, whose failures are ignored so they cannot
  // stop the recording. Without that pin, a Smart Tee splits the capture pin, and done keeps the
  // direct connection below from using the same pin again.
  if (preview_enabled_) {
    if (audio_preview_pin_ && from_video) {
      AddFilter(CLSID_BcVideoService, &audio_preview_service_, nullptr);
      b->RenderStream(nullptr, &MEDIATYPE_Audio, audio_preview_pin_, nullptr, audio_preview_service_);
    } else if (!audio_preview_pin_ && (from_video || usb_audio_)) {
      IBaseFilter* tee = nullptr;
      result = AddFilter(CLSID_SmartTee, &tee, nullptr);
      if (FAILED(result)) return result;
      result = b->RenderStream(nullptr, &MEDIATYPE_Audio, audio_capture_pin_, nullptr, tee);
      if (SUCCEEDED(result)) result = RenderAudioTee(tee);
      tee->Release();
      done = true;
    }
  }
  if (!done) {
    AddFilter(CLSID_BcVideoService, &audio_capture_service_, nullptr);
    result = ConnectAudioToMux(audio_capture_pin_, audio_capture_service_);
  }
  if (SUCCEEDED(result)) ApplyAudioSampleRate();
  return result;
}

// The recording branch is connected first and a failure there ends the call before the preview is
// touched. Each FindPin returns a new reference, so pin is released before it is used for the
// second one.
HRESULT CaptureGraph::RenderAudioTee(IBaseFilter* tee) {
  ICaptureGraphBuilder2* b = Builder();
  IPin* pin = nullptr;
  HRESULT hr = tee->FindPin(L"Capture", &pin);
  if (FAILED(hr)) return hr;
  AddFilter(CLSID_BcVideoService, &audio_capture_service_, nullptr);
  // The detector-to-mux connection counts: without it the recording would
  // have no sound and still report success.
  hr = ConnectAudioToMux(pin, audio_capture_service_);
  pin->Release();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = tee->FindPin(L"Preview", &pin))) return hr;
  AddFilter(CLSID_BcVideoService, &audio_preview_service_, nullptr);
  hr = b->RenderStream(nullptr, &MEDIATYPE_Audio, pin, nullptr, audio_preview_service_);
  pin->Release();
  return hr;
}

// A preset rate of 0 means the device's rate is kept; without a preset 48000 is asked for. At a
// current 44100 and a wanted 48000 the format is rewritten, at 48000 nothing is written. A refusal
// is only a warning and the build goes on.
void CaptureGraph::ApplyAudioSampleRate() {
  const DWORD rate = preset_ ? preset_->GetSampleRate() : 48000;
  AudioFormatView view(audio_capture_pin_);
  const DWORD current = view.GetSamplesPerSec();
  if (current != 0) Info(FormatText("Current audio sample rate is %d", int(current)));
  if (current == rate || rate == 0) return;
  view.SetSamplesPerSec(rate);
  const HRESULT hr = view.ApplyFormat(0);
  if (FAILED(hr))
    WarningHr(hr, LocalizedText(msg::kSetSamplesPerSecFailed));
  else
    Info(FormatText("New audio sample rate is %d", int(rate)));
}

}  // namespace kiv
