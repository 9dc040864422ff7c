/*
 * Builds, runs and takes down a filter graph whose filters come straight from their module files,
 * and supplies the file and picture-comparison helpers that the tests use around it. The
 * constructor loads the modules and makes the graph manager, Build creates and links the filters
 * from the reader down to the sinks, and the destructor undoes both. Errors travel as null
 * pointers or HRESULTs, so a module that did not load first shows up as a failed Build.
 */
#include "playback_graph.h"

#include <uuids.h>

#include <cmath>
#include <cstdio>

#include "outside_filters.h"

// Turns the slashed build path into a Windows one on drive Z:, so "/a/b" becomes "Z:\a\b". Each
// char is widened on its own, which suits ASCII paths only.
std::wstring StreamFolder() {
  std::string s = KIV_STREAM_FOLDER;
  std::wstring w = L"Z:";
  for (char c : s) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return w;
}

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers check
// the size.
std::vector<uint8_t> ReadAll(const std::wstring& path) {
  std::vector<uint8_t> v;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return v;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
  fclose(f);
  return v;
}

void WriteAll(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Expects even sizes and rows without padding. Mean squared error runs over luma plus both chroma
// planes: 2.0 per sample gives about 45 dB, 65 gives 30 dB. Identical pictures return 99, which
// avoids dividing by zero.
double PsnrYuy2(const uint8_t* yuy2, const uint8_t* ref, int w, int h) {
  const uint8_t* ry = ref;
  const uint8_t* ru = ref + w * h;
  const uint8_t* rv = ru + (w / 2) * (h / 2);
  double se = 0;
  size_t n = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = yuy2 + size_t(y) * w * 2;
    for (int x = 0; x < w; ++x, ++n) se += std::pow(double(row[2 * x]) - ry[y * w + x], 2);
    if (y & 1) continue;
    for (int x = 0; x < w / 2; ++x, n += 2) {
      se += std::pow(double(row[4 * x + 1]) - ru[(y / 2) * (w / 2) + x], 2);
      se += std::pow(double(row[4 * x + 3]) - rv[(y / 2) * (w / 2) + x], 2);
    }
  }
  if (se == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 * double(n) / se);
}

PlaybackGraph::PlaybackGraph() {
  CoInitialize(nullptr);
  audfetch_ = LoadLibraryA("Audfetch.ax");
  splitpress_ = LoadLibraryA("Splitpress.ax");
  decodra_ = LoadLibraryA("Decodra.ax");
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                   reinterpret_cast<void**>(&graph));
  if (graph) graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
}

// Stopping comes first so that no filter is streaming while it is removed, and CoUninitialize
// last, after the interfaces are released.
PlaybackGraph::~PlaybackGraph() {
  if (control) {
    control->Stop();
    control->Release();
  }
  for (IBaseFilter* f : {reader, splitter, vdec, adec})
    if (f) {
      if (graph) graph->RemoveFilter(f);
      f->Release();
    }
  for (TestSink* s : {vsink, asink})
    if (s) {
      if (graph) graph->RemoveFilter(s);
      s->Release();
    }
  if (graph) graph->Release();
  CoUninitialize();
  // The modules stay loaded: the graph manager may still hold class objects.
}

// Asks the module's own DllGetClassObject for the class factory, which is why no registration is
// needed. Null means failure at some step.
IBaseFilter* PlaybackGraph::Create(HMODULE module, REFCLSID clsid) {
  if (!module) return nullptr;
  auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  if (!get) return nullptr;
  IClassFactory* factory = nullptr;
  if (get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) return nullptr;
  IBaseFilter* f = nullptr;
  factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&f));
  factory->Release();
  return f;
}

// The index counts down only on pins of the wanted direction: for output 1, the first output
// lowers it to 0 and the second matches. The match keeps the reference that Next gave.
IPin* PlaybackGraph::Pin(IBaseFilter* f, PIN_DIRECTION dir, int index) {
  IEnumPins* pins = nullptr;
  if (!f || FAILED(f->EnumPins(&pins))) return nullptr;
  IPin* pin = nullptr;
  IPin* found = nullptr;
  while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION d;
    pin->QueryDirection(&d);
    if (d == dir && index-- == 0) found = pin;
    else pin->Release();
  }
  pins->Release();
  return found;
}

HRESULT PlaybackGraph::Connect(IBaseFilter* from, int out_index, IBaseFilter* to) {
  IPin* out = Pin(from, PINDIR_OUTPUT, out_index);
  IPin* in = Pin(to, PINDIR_INPUT, 0);
  HRESULT hr = out && in ? graph->ConnectDirect(out, in, nullptr) : E_NOINTERFACE;
  if (out) out->Release();
  if (in) in->Release();
  return hr;
}

// Live mode is set before Load, and the reader is joined to the splitter before the splitter's
// outputs are used: output 0 is video, output 1 audio. After a failure the destructor releases
// what was made.
HRESULT PlaybackGraph::Build(const std::wstring& path, bool video, bool audio, bool live) {
  if (!graph || !control) return E_FAIL;
  reader = Create(audfetch_, CLSID_BcAsyncReader);
  splitter = Create(splitpress_, CLSID_BcMpegSplitter);
  if (!reader || !splitter) return E_FAIL;
  HRESULT hr = graph->AddFilter(reader, KIV_GRAPH_NAME_READER);
  if (SUCCEEDED(hr)) hr = graph->AddFilter(splitter, KIV_GRAPH_NAME_SPLITTER);
  if (FAILED(hr)) return hr;
  IBcAsyncReaderParams* rp = nullptr;
  reader->QueryInterface(IID_IBcAsyncReaderParams, reinterpret_cast<void**>(&rp));
  if (!rp) return E_NOINTERFACE;
  rp->SetLiveFile(live ? 1 : 0);
  rp->Release();
  IBcSplitterParams* sp = nullptr;
  splitter->QueryInterface(IID_IBcSplitterParams, reinterpret_cast<void**>(&sp));
  if (!sp) return E_NOINTERFACE;
  sp->SetParam(BC_SPLITTER_LIVE, live ? 1 : 0);
  sp->Release();
  IFileSourceFilter* src = nullptr;
  reader->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&src));
  if (!src) return E_NOINTERFACE;
  hr = src->Load(path.c_str(), nullptr);
  src->Release();
  if (FAILED(hr)) return hr;
  if (FAILED(hr = Connect(reader, 0, splitter))) return hr;
  if (video) {
    vdec = Create(decodra_, CLSID_BcMpegVideoDecoder);
    vsink = new TestSink([](const CMediaType& mt) { return IsEqualGUID(mt.subtype, MEDIASUBTYPE_YUY2) != 0; });
    vsink->AddRef();
    if (!vdec) return E_FAIL;
    graph->AddFilter(vdec, KIV_GRAPH_NAME_VIDEO_DECODER);
    graph->AddFilter(vsink, L"Video sink");
    if (FAILED(hr = Connect(splitter, 0, vdec))) return hr;
    if (FAILED(hr = Connect(vdec, 0, vsink))) return hr;
  }
  if (audio) {
    adec = Create(decodra_, CLSID_BcMpegAudioDecoder);
    asink = new TestSink([](const CMediaType& mt) { return IsEqualGUID(mt.subtype, MEDIASUBTYPE_PCM) != 0; });
    asink->AddRef();
    if (!adec) return E_FAIL;
    graph->AddFilter(adec, KIV_GRAPH_NAME_AUDIO_DECODER);
    graph->AddFilter(asink, L"Audio sink");
    if (FAILED(hr = Connect(splitter, 1, adec))) return hr;
    if (FAILED(hr = Connect(adec, 0, asink))) return hr;
  }
  return S_OK;
}

HRESULT PlaybackGraph::Run() { return control->Run(); }
HRESULT PlaybackGraph::Pause() { return control->Pause(); }
HRESULT PlaybackGraph::Stop() { return control->Stop(); }

// Null when the graph was built without video, because Pin accepts a null filter.
IMediaSeeking* PlaybackGraph::VideoSeeking() {
  IPin* out = Pin(vdec, PINDIR_OUTPUT, 0);
  IMediaSeeking* s = nullptr;
  if (out) {
    out->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&s));
    out->Release();
  }
  return s;
}
