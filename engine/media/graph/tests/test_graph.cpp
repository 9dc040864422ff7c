/*
 * Builds playback graphs for the tests and records what the graph reports. The helpers walk a
 * graph's filters and pins, releasing the references they take except for a pin handed to the
 * caller. TestGraph creates its filters, loads the file into the reader, connects the pins from
 * reader to renderer and then lets the base build the rest. It keeps a reference of its own to
 * each filter, which ReleaseGraph has to drop before the base's release runs.
 */
#include "test_graph.h"

#include <uuids.h>

#include "dshow_utils.h"
#include "filter_factory.h"
#include "outside_filters.h"
#include "engine_state.h"
#include "module_loader.h"

ComScope::ComScope() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
}

ComScope::~ComScope() { CoUninitialize(); }

std::string BinFile(const char* name) { return ProgramFolder() + name; }

bool ModuleLoaded(const char* file) { return GetModuleHandleA(file) != nullptr; }

int FilterCount(IGraphBuilder* graph) {
  IEnumFilters* filters = nullptr;
  // The result -1 tells a missing graph or a failed enumeration from an empty graph, which gives
  // 0.
  if (!graph || FAILED(graph->EnumFilters(&filters))) return -1;
  int n = 0;
  IBaseFilter* f = nullptr;
  while (filters->Next(1, &f, nullptr) == S_OK) {
    ++n;
    f->Release();
  }
  filters->Release();
  return n;
}

bool HasFilter(IGraphBuilder* graph, IBaseFilter* filter) {
  IEnumFilters* filters = nullptr;
  if (!graph || FAILED(graph->EnumFilters(&filters))) return false;
  bool found = false;
  IBaseFilter* f = nullptr;
  while (!found && filters->Next(1, &f, nullptr) == S_OK) {
    // Only the addresses are compared, so releasing the reference right after is fine.
    found = f == filter;
    f->Release();
  }
  filters->Release();
  return found;
}

HRESULT RecordingListener::OnDsEvent(LONG code, LONG p1, LONG p2, kiv::EngineObject* sender) {
  std::lock_guard<std::mutex> hold(lock_);
  // The thread id is taken inside the callback, so a test can tell which thread delivered the
  // event.
  events_.push_back({code, p1, p2, GetCurrentThreadId(), sender});
  return S_OK;
}

HRESULT RecordingListener::OnMessage(LONG kind, const char* text, kiv::EngineObject*) {
  std::lock_guard<std::mutex> hold(lock_);
  // The text is copied, so the caller's buffer may go away; null is stored as an empty string.
  messages_.push_back({kind, text ? text : ""});
  return S_OK;
}

// Returns a copy made under the lock, so a test can walk it while further events arrive.
std::vector<RecordedEvent> RecordingListener::events() {
  std::lock_guard<std::mutex> hold(lock_);
  return events_;
}

std::vector<RecordedMessage> RecordingListener::messages() {
  std::lock_guard<std::mutex> hold(lock_);
  return messages_;
}

bool RecordingListener::HasEvent(LONG code) {
  // Works on the copy from events(), which takes the lock itself; holding the non-recursive mutex
  // here as well would deadlock.
  for (const RecordedEvent& e : events())
    if (e.code == code) return true;
  return false;
}

IPin* PinOf(IBaseFilter* filter, PIN_DIRECTION dir, int index) {
  IEnumPins* pins = nullptr;
  if (!filter || FAILED(filter->EnumPins(&pins))) return nullptr;
  IPin* pin = nullptr;
  IPin* found = nullptr;
  while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION d;
    pin->QueryDirection(&d);
    // The index counts down only on pins of the wanted direction. With index 1 and pins in, out,
    // out, the first output lowers it to 0 and the second is the match, whose reference passes to
    // the caller.
    if (d == dir && index-- == 0)
      found = pin;
    else
      pin->Release();
  }
  pins->Release();
  return found;
}

std::wstring StreamPath(const char* name) {
  std::wstring w = L"Z:";
  // A folder /a/b and the name x.mpg give Z:\a\b\x.mpg. Characters are widened one by one, so both
  // parts have to be plain ASCII.
  for (const char* c = KIV_STREAM_FOLDER; *c; ++c) w += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  w += L'\\';
  for (const char* c = name; *c; ++c) w += static_cast<wchar_t>(*c);
  return w;
}

HRESULT TestGraph::AddModuleFilter(REFCLSID clsid, IBaseFilter** filter, LPCWSTR name) {
  std::string path = kiv::FilterModulePath(clsid);
  HRESULT hr = CreateFilter(clsid, filter, path.c_str(), nullptr);
  if (FAILED(hr)) return hr;
  hr = graph_builder()->AddFilter(*filter, name);
  // On this failure the caller gets null and owns nothing; on success it holds a reference besides
  // the graph's.
  if (FAILED(hr)) {
    (*filter)->Release();
    *filter = nullptr;
  }
  return hr;
}

HRESULT TestGraph::Connect(IBaseFilter* from, int out, IBaseFilter* to, bool direct) {
  IPin* o = PinOf(from, PINDIR_OUTPUT, out);
  IPin* i = PinOf(to, PINDIR_INPUT, 0);
  // ConnectDirect joins exactly these two pins, while Connect may put other filters between them.
  // The pins found are released whatever the outcome.
  HRESULT hr = !o || !i ? E_NOINTERFACE : direct ? graph_builder()->ConnectDirect(o, i, nullptr) : graph_builder()->Connect(o, i);
  if (o) o->Release();
  if (i) i->Release();
  return hr;
}

HRESULT TestGraph::BuildPlayback(const wchar_t* file) {
  // The first failure skips the remaining steps. Filters made so far stay in the members until
  // ReleaseGraph.
  HRESULT hr = AddModuleFilter(CLSID_BcAsyncReader, &reader, L"Reader");
  if (SUCCEEDED(hr)) hr = AddModuleFilter(CLSID_BcMpegSplitter, &splitter, L"Splitter");
  if (SUCCEEDED(hr)) hr = AddModuleFilter(CLSID_BcMpegVideoDecoder, &decoder, L"Video decoder");
  if (SUCCEEDED(hr)) hr = AddFilter(CLSID_VideoRenderer, &renderer, L"Renderer");
  if (FAILED(hr)) return hr;
  IFileSourceFilter* source = nullptr;
  if (FAILED(hr = reader->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&source)))) return hr;
  hr = source->Load(file, nullptr);
  source->Release();
  if (SUCCEEDED(hr)) hr = Connect(reader, 0, splitter, true);
  if (SUCCEEDED(hr)) hr = Connect(splitter, 0, decoder, true);
  // Not direct, so the graph builder may add a converter when decoder and renderer share no
  // format.
  if (SUCCEEDED(hr)) hr = Connect(decoder, 0, renderer, false);
  if (FAILED(hr)) return hr;
  return BuildGraph();
}

HRESULT TestGraph::ReleaseGraph() {
  // These references must go too, or a filter object would outlive the module holding its code.
  // The pointers become null, so a second call releases nothing twice.
  for (IBaseFilter** f : {&reader, &splitter, &decoder, &renderer})
    if (*f) {
      (*f)->Release();
      *f = nullptr;
    }
  RemoveAllFilters();
  return GraphBase::ReleaseGraph();
}

void TestGraph::OnTick() {
  // Stored before the count goes up, so a test that sees a tick also sees its thread.
  tick_thread = GetCurrentThreadId();
  ++ticks;
}

HRESULT TestGraph::OnGraphEvent(LONG code, LONG_PTR p1, LONG_PTR p2) {
  // The hook runs first and so sees the graph before the base has handled the event.
  if (hook && code == hook_code) hook(this);
  return GraphBase::OnGraphEvent(code, p1, p2);
}
