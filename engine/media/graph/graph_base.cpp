// GraphBase: lifecycle, filters, filter modules and the event thread. The
// video window, the screen-saver guard, running and positions are in
// graph_window.cpp.
#include "graph_base.h"

#include <objbase.h>
#include <uuids.h>

#include "dshow_utils.h"
#include "filter_factory.h"

namespace kiv {
namespace {

template <typename T>
void ReleaseSlot(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// Media events are waited for at most this long per turn, so the thread sees
// the stop flag and the tick within this time.
constexpr long kEventWaitMs = 200;
constexpr DWORD kTickMs = 1000;

}  // namespace

GraphBase::GraphBase() {
  InitializeCriticalSection(&lock_);
  lock_alive_ = true;
}

GraphBase::~GraphBase() {
  ShutDown();
  // Modules whose objects outlived the graph stay loaded for the process.
  modules_.clear();
}

void GraphBase::ShutDown() {
  Stop();
  DestroyGraph();
  if (lock_alive_) {
    lock_alive_ = false;
    DeleteCriticalSection(&lock_);
  }
  FreeFilterModules();
}

void GraphBase::Lock() {
  if (lock_alive_) EnterCriticalSection(&lock_);
}

void GraphBase::Unlock() {
  if (lock_alive_) LeaveCriticalSection(&lock_);
}

bool GraphBase::TryLock() { return lock_alive_ && TryEnterCriticalSection(&lock_); }

HRESULT GraphBase::CreateGraph() {
  if (graph_builder_) return S_OK;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph_builder_));
  if (FAILED(hr)) return hr;
  if (!capture_builder_) {
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                          IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&capture_builder_));
    if (FAILED(hr)) return hr;
    hr = capture_builder_->SetFiltergraph(graph_builder_);
    if (FAILED(hr)) return hr;
  }
  hr = graph_builder_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&media_control_));
  if (FAILED(hr)) return hr;
  if (FAILED(graph_builder_->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&media_seeking_))))
    media_seeking_ = nullptr;
  hr = graph_builder_->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&media_event_));
  if (FAILED(hr)) return hr;
  HRESULT started = StartEventThread();
  return FAILED(started) ? started : hr;
}

HRESULT GraphBase::StartEventThread() {
  if (event_thread_) return S_OK;
  stop_flag_ = 0;
  event_thread_ = CreateThread(nullptr, 0, EventThreadMain, this, 0, &event_thread_id_);
  if (!event_thread_) {
    event_thread_id_ = 0;
    return HRESULT_FROM_WIN32(GetLastError());
  }
  return S_OK;
}

HRESULT GraphBase::DestroyGraph() {
  if (event_thread_) {
    stop_flag_ = 1;
    WaitForSingleObject(event_thread_, INFINITE);
    CloseHandle(event_thread_);
    event_thread_ = nullptr;
    event_thread_id_ = 0;
  }
  ReleaseSlot(capture_builder_);
  ReleaseSlot(media_event_);
  ReleaseSlot(basic_video_);
  ReleaseSlot(media_seeking_);
  ReleaseSlot(video_window_);
  ReleaseSlot(media_control_);
  ReleaseSlot(graph_builder_);
  return S_OK;
}

HRESULT GraphBase::BuildGraph() {
  built_ = 1;
  return S_OK;
}

HRESULT GraphBase::ReleaseGraph() {
  FreeFilterModules();
  built_ = 0;
  return S_OK;
}

void GraphBase::FreeFilterModules() {
  using CanUnloadFn = HRESULT(WINAPI*)();
  for (auto it = modules_.begin(); it != modules_.end();) {
    auto can_unload =
        reinterpret_cast<CanUnloadFn>(reinterpret_cast<void*>(GetProcAddress(*it, "DllCanUnloadNow")));
    if (can_unload && can_unload() == S_FALSE) {
      ++it;  // objects of the module are still alive: unloading would pull the code from under them
      continue;
    }
    FreeLibrary(*it);
    it = modules_.erase(it);
  }
}

HRESULT GraphBase::CreateFilter(REFCLSID clsid, IBaseFilter** filter, const char* module_path, HMODULE* module) {
  if (!filter) return E_POINTER;
  if (!module_path)
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IBaseFilter,
                            reinterpret_cast<void**>(filter));
  if (module)
    return CreateObjectFromModule(clsid, module_path, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter),
                                  module);
  HMODULE loaded = nullptr;
  HRESULT hr = CreateObjectFromModule(clsid, module_path, nullptr, IID_IBaseFilter,
                                      reinterpret_cast<void**>(filter), &loaded);
  if (SUCCEEDED(hr)) modules_.push_back(loaded);
  return hr;
}

HRESULT GraphBase::AddFilter(REFCLSID clsid, IBaseFilter** filter, LPCWSTR name) {
  if (!filter) return E_POINTER;
  if (!graph_builder_) return E_FAIL;
  *filter = nullptr;
  HRESULT hr = CreateFilter(clsid, filter, nullptr, nullptr);
  if (FAILED(hr)) {
    *filter = nullptr;
    return hr;
  }
  hr = graph_builder_->AddFilter(*filter, name);
  if (FAILED(hr)) ReleaseSlot(*filter);
  return hr;
}

HRESULT GraphBase::RemoveFilter(IBaseFilter** filter) {
  if (!filter || !*filter) return S_OK;
  HRESULT hr = graph_builder_ ? graph_builder_->RemoveFilter(*filter) : S_OK;
  ReleaseSlot(*filter);
  return hr;
}

HRESULT GraphBase::RemoveAllFilters() {
  if (!graph_builder_) return E_FAIL;
  IEnumFilters* filters = nullptr;
  HRESULT hr = graph_builder_->EnumFilters(&filters);
  if (FAILED(hr)) return hr;
  IBaseFilter* filter = nullptr;
  Lock();
  while (filters->Next(1, &filter, nullptr) == S_OK) {
    RemoveFilter(&filter);
    filters->Reset();  // the graph changed under the enumerator
  }
  Unlock();
  filters->Release();
  return S_OK;
}

HRESULT GraphBase::RemoveDownstream(IBaseFilter* filter) {
  if (!filter) return S_OK;
  if (!graph_builder_) return E_FAIL;
  return ForEachPin(filter, [this](IPin* pin) {
    RemoveDownstreamOfPin(pin);
    return true;
  });
}

HRESULT GraphBase::RemoveDownstreamOfPin(IPin* pin) {
  if (!pin) return S_OK;
  if (!graph_builder_) return E_FAIL;
  pin->AddRef();
  IPin* connected = nullptr;
  if (SUCCEEDED(pin->ConnectedTo(&connected)) && connected) {
    PIN_INFO info = {};
    if (SUCCEEDED(connected->QueryPinInfo(&info))) {
      if (info.dir == PINDIR_INPUT && info.pFilter) {
        RemoveDownstream(info.pFilter);
        graph_builder_->Disconnect(connected);
        graph_builder_->Disconnect(pin);
        graph_builder_->RemoveFilter(info.pFilter);
      }
      if (info.pFilter) info.pFilter->Release();
    }
    connected->Release();
  }
  pin->Release();
  return S_OK;
}

HRESULT GraphBase::OnGraphEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
  if (!listener()) return E_NOINTERFACE;
  return listener()->OnDsEvent(code, static_cast<LONG>(param1), static_cast<LONG>(param2), this);
}

void GraphBase::OnTick() {}

HRESULT GraphBase::QueryGraphInterface(REFIID riid, void** object) {
  if (!graph_builder_) return E_FAIL;
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IGraphBuilder)) {
    graph_builder_->AddRef();
    *object = graph_builder_;
    return S_OK;
  }
  return graph_builder_->QueryInterface(riid, object);
}

HRESULT GraphBase::WaitForCompletion(LONG milliseconds, LONG* event_code) {
  if (!graph_builder_) return E_UNEXPECTED;
  if (!event_code) return E_POINTER;
  IMediaEvent* events = nullptr;
  HRESULT hr = graph_builder_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
  if (FAILED(hr)) return hr;
  long code = 0;
  hr = events->WaitForCompletion(milliseconds, &code);
  *event_code = code;
  events->Release();
  return hr;
}

bool GraphBase::IsRunning() {
  if (!media_control_) return false;
  OAFilterState state = State_Stopped;
  media_control_->GetState(300, &state);
  return state != State_Stopped;
}

DWORD WINAPI GraphBase::EventThreadMain(void* graph) {
  static_cast<GraphBase*>(graph)->EventLoop();
  return 0;
}

void GraphBase::EventLoop() {
  DWORD last_tick = GetTickCount();
  while (stop_flag_ == 0 && media_event_) {
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    if (SUCCEEDED(media_event_->GetEvent(&code, &param1, &param2, kEventWaitMs))) {
      OnGraphEvent(code, param1, param2);
      media_event_->FreeEventParams(code, param1, param2);
    }
    DWORD now = GetTickCount();
    // The state is not asked for while another thread builds the graph
    // under its lock: the graph manager's GetState walks the filter list
    // that the build is changing.
    if (now - last_tick >= kTickMs && TryLock()) {
      const bool running = IsRunning();
      Unlock();
      if (running) {
        last_tick = now;
        OnTick();
      }
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) < 0) continue;
      DispatchMessageA(&msg);
    }
  }
}

}  // namespace kiv
