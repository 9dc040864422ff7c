#include "dshow/filter.h"

#include <string.h>

#include <new>
#include <wchar.h>

#include "dshow/pin.h"

namespace {

// Enumerates the filter's pins as they are when the enumerator is made;
// after a pin change the enumerator answers VFW_E_ENUM_OUT_OF_SYNC until
// Reset.
class PinEnumerator : public IEnumPins {
 public:
  PinEnumerator(CBaseFilter* filter, ULONG pos) : filter_(filter), pos_(pos) {
    filter_->AddRef();
    version_ = filter_->GetPinVersion();
  }
  virtual ~PinEnumerator() { filter_->Release(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumPins)) return GetInterface(this, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&ref_); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&ref_);
    if (n == 0) delete this;
    return n;
  }

  STDMETHODIMP Next(ULONG count, IPin** pins, ULONG* fetched) override {
    if (!pins) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;
    if (fetched) *fetched = 0;
    if (version_ != filter_->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG got = 0;
    int n = filter_->GetPinCount();
    while (got < count && static_cast<int>(pos_) < n) {
      CBasePin* pin = filter_->GetPin(static_cast<int>(pos_++));
      if (!pin) break;
      pins[got] = pin;
      pins[got]->AddRef();
      ++got;
    }
    if (fetched) *fetched = got;
    return got == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    if (version_ != filter_->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG n = static_cast<ULONG>(filter_->GetPinCount());
    if (count > n - pos_) {
      pos_ = n;
      return S_FALSE;
    }
    pos_ += count;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    version_ = filter_->GetPinVersion();
    pos_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumPins** ppenum) override {
    if (!ppenum) return E_POINTER;
    if (version_ != filter_->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
    auto* e = new (std::nothrow) PinEnumerator(filter_, pos_);
    if (!e) return E_OUTOFMEMORY;
    return GetInterface(e, reinterpret_cast<void**>(ppenum));
  }

 private:
  volatile LONG ref_ = 0;
  CBaseFilter* filter_;
  ULONG pos_;
  LONG version_;
};

}  // namespace

CBaseFilter::CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid)
    : CUnknown(name, outer), clsid_(clsid), lock_(lock) {}

CBaseFilter::~CBaseFilter() {
  if (clock_) clock_->Release();
  delete[] graph_name_;
}

STDMETHODIMP CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IBaseFilter) || IsEqualIID(riid, IID_IMediaFilter) ||
      IsEqualIID(riid, IID_IPersist))
    return GetInterface(static_cast<IBaseFilter*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

STDMETHODIMP CBaseFilter::Stop() {
  CAutoLock guard(lock_);
  HRESULT result = S_OK;
  if (state_ != State_Stopped) {
    int n = GetPinCount();
    for (int i = 0; i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Inactive();
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
    }
  }
  state_ = State_Stopped;
  return result;
}

STDMETHODIMP CBaseFilter::Pause() {
  CAutoLock guard(lock_);
  if (state_ == State_Stopped) {
    int n = GetPinCount();
    for (int i = 0; i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Active();
        if (FAILED(hr)) return hr;
      }
    }
  }
  state_ = State_Paused;
  return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock guard(lock_);
  start_ = start;
  if (state_ == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  if (state_ != State_Running) {
    int n = GetPinCount();
    for (int i = 0; i < n; ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Run(start);
        if (FAILED(hr)) return hr;
      }
    }
  }
  state_ = State_Running;
  return S_OK;
}

STDMETHODIMP CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_;
  return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock guard(lock_);
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  return S_OK;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock guard(lock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** ppenum) {
  if (!ppenum) return E_POINTER;
  auto* e = new (std::nothrow) PinEnumerator(this, 0);
  if (!e) {
    *ppenum = nullptr;
    return E_OUTOFMEMORY;
  }
  return GetInterface(e, reinterpret_cast<void**>(ppenum));
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  if (!id) return E_POINTER;
  CAutoLock guard(lock_);
  int n = GetPinCount();
  for (int i = 0; i < n; ++i) {
    CBasePin* p = GetPin(i);
    if (p && wcscmp(p->Name(), id) == 0) {
      *pin = p;
      p->AddRef();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  info->achName[0] = 0;
  if (graph_name_) lstrcpynW(info->achName, graph_name_, MAX_FILTER_NAME);
  info->pGraph = graph_;
  if (graph_) graph_->AddRef();
  return S_OK;
}

STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock guard(lock_);
  graph_ = graph;
  sink_ = nullptr;
  if (graph) {
    // The sink is kept without a reference, like the graph itself.
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink_))) && sink_)
      sink_->Release();
  }
  delete[] graph_name_;
  graph_name_ = nullptr;
  if (name) {
    size_t n = wcslen(name) + 1;
    graph_name_ = new (std::nothrow) wchar_t[n];
    if (graph_name_) memcpy(graph_name_, name, n * sizeof(wchar_t));
  }
  return S_OK;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR* info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return E_NOTIMPL;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR p1, LONG_PTR p2) {
  IMediaEventSink* sink = sink_;
  if (!sink) return E_NOTIMPL;
  // EC_COMPLETE names the filter that raised it.
  if (code == EC_COMPLETE && p2 == 0) p2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
  return sink->Notify(code, p1, p2);
}
