/*
 * Takes one picture out of an MPEG file by building a filter chain, running it until the Sample
 * Grabber has buffered a frame, and turning a copy of that frame into a bitmap. GrabFrame drives
 * the sequence: BuildGraph connects the chain and leaves the grabber's interface in grabber_, Run
 * starts it, the buffer is polled and copied, Stop ends playback, and MakeBitmap converts the
 * copy. The connected media type travels beside the sample, since it alone says how the bytes are
 * laid out. grabber_ is the state these steps share.
 */
#include "frame_grab_graph.h"

#include <amvideo.h>
#include <qedit.h>
#include <uuids.h>

#include <algorithm>
#include <cctype>
#include <new>

#include "dshow_utils.h"
#include "outside_filters.h"
#include "path_utils.h"

namespace kiv {

namespace {

// The system's Null Renderer (made through COM).
constexpr CLSID kClsidNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
// The system's Sample Grabber (qedit).
constexpr CLSID kClsidSampleGrabber = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
// How long the graph runs before the grabber's sample is taken.
constexpr DWORD kGrabWaitMs = 40;
// How long it waits at most for a first sample, looking every kGrabPollMs.
constexpr DWORD kGrabTimeoutMs = 3000;
constexpr DWORD kGrabPollMs = 10;

// The extension is upper-cased first, so "clip.mpg" and "clip.MPG" both match. The lambda takes
// unsigned char because toupper is undefined for negative values, which a plain char above 127 may
// be.
bool IsMpegName(const std::string& name) {
  std::string ext = PathExtension(name);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext == ".MPEG" || ext == ".MPG";
}

// The format block is read as a VIDEOINFOHEADER only if its GUID, pointer and length all agree.
// Otherwise the layout stays zeroed with video_info false, which PlanBitmap answers with E_FAIL. A
// negative biHeight (a top-down frame) is passed on unchanged and refused there too.
FrameLayout LayoutOf(const AM_MEDIA_TYPE& type) {
  FrameLayout l;
  l.video_info = IsEqualGUID(type.formattype, FORMAT_VideoInfo) && type.pbFormat &&
                 type.cbFormat >= sizeof(VIDEOINFOHEADER);
  if (!l.video_info) return l;
  const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  l.width = bih.biWidth;
  l.height = bih.biHeight;
  l.compression = bih.biCompression;
  l.bit_count = bih.biBitCount;
  return l;
}

}  // namespace

FrameGrabGraph* CreateFrameGrabGraph() {
  FrameGrabGraph* graph = new (std::nothrow) FrameGrabGraph();
  if (graph && FAILED(graph->CreateGraph())) {
    delete graph;
    graph = nullptr;
  }
  return graph;
}

FrameGrabGraph::FrameGrabGraph() = default;

// ReleaseRef clears the slot, so the second release does nothing if the shutdown has already
// emptied grabber_.
FrameGrabGraph::~FrameGrabGraph() {
  ShutDown();
  ReleaseRef(grabber_);
}

// grabber_ is a separate reference to a filter inside the graph, so it is dropped before the base
// class lets the graph go.
HRESULT FrameGrabGraph::ReleaseGraph() {
  ReleaseRef(grabber_);
  return PlaybackGraph::ReleaseGraph();
}

HRESULT FrameGrabGraph::BuildGraph() {
  IGraphBuilder* graph = graph_builder();
  if (!graph) return E_FAIL;
  const std::string name = GetFileName();

  IBaseFilter *reader = nullptr, *splitter = nullptr, *vdec = nullptr, *grabber = nullptr, *null_renderer = nullptr;
  if (IsMpegName(name)) {
    HRESULT hr = AddFilter(CLSID_BcAsyncReader, &reader, L"BC asinc reader");
    if (FAILED(hr) || !reader) Error(hr, "AsyncReader can not be created");
    if (FAILED(hr = AddFilter(CLSID_BcMpegSplitter, &splitter, L"BC MPEG Splitter")))
      Error(hr, "MPEG Splitter can not be created");
    if (FAILED(hr = AddFilter(CLSID_BcMpegVideoDecoder, &vdec, L"BC MPEG Video Decoder")))
      Error(hr, "MPEG Video Decoder can not be created");
    if (SUCCEEDED(AddFilter(kClsidSampleGrabber, &grabber, L"Sample Grabber"))) {
      ReleaseRef(grabber_);
      if (SUCCEEDED(grabber->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber_))) && grabber_) {
        // The type has to be set before the pins connect, because the grabber uses it to choose
        // which connection it accepts. GUID_NULL leaves the format type open; LayoutOf checks what
        // was really agreed.
        AM_MEDIA_TYPE mt = {};
        mt.majortype = MEDIATYPE_Video;
        mt.subtype = MEDIASUBTYPE_RGB24;
        mt.formattype = GUID_NULL;
        grabber_->SetMediaType(&mt);
      } else {
        grabber_ = nullptr;
      }
    }
  }

  BeforeRender();

  // Each step runs only if the previous one succeeded, so hr keeps the first failure, and the
  // later builder calls are reached only once builder is known to be non-null.
  HRESULT hr = S_OK;
  ICaptureGraphBuilder2* builder = capture_builder();
  if (reader) {
    hr = LoadSourceFile(reader, name);
    if (SUCCEEDED(hr)) hr = builder ? builder->RenderStream(nullptr, nullptr, reader, nullptr, splitter) : E_FAIL;
    if (SUCCEEDED(hr)) hr = builder->RenderStream(nullptr, nullptr, splitter, nullptr, vdec);
    if (SUCCEEDED(hr)) {
      IBcVideoDecoderParams* params = nullptr;
      if (vdec && SUCCEEDED(vdec->QueryInterface(IID_IBcVideoDecoderParams, reinterpret_cast<void**>(&params))) &&
          params) {
        params->SetParam(BC_VDEC_PARAM_10, 0);
        params->SetParam(BC_VDEC_DEINTERLACE, 1);
        params->Release();
      }
      AddFilter(kClsidNullRenderer, &null_renderer, L"Null Renderer");
      // The grabber goes in as the intermediate filter. If it is null the decoder connects
      // straight to the renderer, and GrabFrame notices the empty grabber_ afterwards.
      hr = builder->RenderStream(nullptr, nullptr, vdec, grabber, null_renderer);
    }
  } else {
    hr = graph->RenderFile(AnsiToWide(name).c_str(), nullptr);
  }
  // These are the local references only. The filter graph holds its own on the filters added to
  // it, so they are released on success and failure alike.
  for (IBaseFilter* f : {reader, splitter, vdec, grabber, null_renderer})
    if (f) f->Release();
  if (FAILED(hr)) return hr;
  GraphBase::BuildGraph();
  return S_OK;
}

// Performs none of PlanBitmap's checks: target must already be at least 1 and no larger than frame
// in both directions. A 48 x 40 target yields 54 + 5760 = 5814 bytes.
ULONG FrameGrabGraph::BuildBmpFile(const BYTE* pixels, const FrameSize& frame, BYTE** bitmap,
                                   const FrameSize& target) {
  const size_t bytes = BmpFileSize(target);
  *bitmap = static_cast<BYTE*>(CoTaskMemAlloc(bytes));
  if (!*bitmap) return 0;
  FrameLayout rgb;
  rgb.video_info = true;
  rgb.width = frame.width;
  rgb.height = frame.height;
  rgb.compression = kCompressionRgb;
  rgb.bit_count = 24;
  // The result can be ignored because only the YUV conversion buffer can fail, and RGB input needs
  // none.
  WriteBitmapImage(rgb, pixels, target, *bitmap);
  return static_cast<ULONG>(bytes);
}

HRESULT FrameGrabGraph::MakeBitmap(const AM_MEDIA_TYPE& type, const BYTE* buffer, ULONG buffer_size, BYTE** bitmap,
                                   ULONG* size, FrameSize* target) {
  *size = 0;
  const FrameLayout layout = LayoutOf(type);
  // Must come before the allocation, since it replaces a target of 0 with the frame's size and
  // BmpFileSize depends on that.
  HRESULT hr = PlanBitmap(layout, buffer_size, target);
  if (FAILED(hr)) return hr;
  BYTE* image = static_cast<BYTE*>(CoTaskMemAlloc(BmpFileSize(*target)));
  if (!image) return E_OUTOFMEMORY;
  if (!WriteBitmapImage(layout, buffer, *target, image)) {
    CoTaskMemFree(image);
    return E_OUTOFMEMORY;
  }
  *bitmap = image;
  *size = static_cast<ULONG>(BmpFileSize(*target));
  return S_OK;
}

HRESULT FrameGrabGraph::GrabFrame(const std::string& path, BYTE** bitmap, ULONG* size, FrameSize* target, LONG) {
  if (!bitmap || !size || !target) return E_POINTER;
  ClearStateBits(kPlayError);
  if ((state() & kPlayRunning) && (state() & kPlayPaused)) Stop();
  // Only the MPEG chain has a grabber: any other file would be rendered and
  // shown for nothing.
  if (!IsMpegName(path)) return E_UNEXPECTED;
  SetFileName(path);
  HRESULT hr = BuildGraph();
  if (FAILED(hr)) {
    SetStateBits(kPlayError);
    Stop();  // the filters added so far go
    return hr;
  }
  if (!grabber_) {
    Stop();
    return E_UNEXPECTED;
  }
  // Buffering must be on before the graph runs, or GetCurrentBuffer has nothing to return.
  grabber_->SetBufferSamples(TRUE);
  // GetConnectedMediaType allocates the format block for the caller, so each exit after it
  // succeeds has to call FreeMediaType.
  AM_MEDIA_TYPE type = {};
  hr = grabber_->GetConnectedMediaType(&type);
  if (FAILED(hr)) {
    Stop();
    return hr;
  }
  hr = Run();
  if (FAILED(hr)) {
    Stop();
    FreeMediaType(type);
    return hr;
  }
  Sleep(kGrabWaitMs);
  // A busy machine may not have decoded the first picture yet: wait for it
  // (a while, not for ever) instead of giving up after the first wait.
  long needed = 0;
  // A null buffer asks for the sample's size only.
  hr = grabber_->GetCurrentBuffer(&needed, nullptr);
  // waited starts at the 40 ms already slept and counts sleeping time alone, which gives at most
  // (3000 - 40) / 10 = 296 further polls.
  for (DWORD waited = kGrabWaitMs; (FAILED(hr) || needed <= 0) && waited < kGrabTimeoutMs; waited += kGrabPollMs) {
    Sleep(kGrabPollMs);
    hr = grabber_->GetCurrentBuffer(&needed, nullptr);
  }
  if (FAILED(hr) || needed <= 0) {
    Stop();
    FreeMediaType(type);
    return FAILED(hr) ? hr : S_OK;
  }
  BYTE* sample = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(needed)));
  if (!sample) {
    Stop();
    FreeMediaType(type);
    return E_OUTOFMEMORY;
  }
  // needed goes in as the buffer's capacity and comes back as the sample's size. The copy is made
  // before Stop, so the conversion no longer depends on the graph.
  hr = grabber_->GetCurrentBuffer(&needed, reinterpret_cast<long*>(sample));
  Stop();
  if (SUCCEEDED(hr)) hr = MakeBitmap(type, sample, static_cast<ULONG>(needed), bitmap, size, target);
  CoTaskMemFree(sample);
  FreeMediaType(type);
  return hr;
}

}  // namespace kiv
