#include "card_fixture.h"

#include <stdlib.h>

namespace cardtest {

HMODULE CardModule() {
  static HMODULE module = [] {
    char path[MAX_PATH];
    const char* bin = getenv("KIV_BIN_DIR");
    if (bin) {
      // The program folder is given as a Unix path; Wine maps it under Z:.
      snprintf(path, sizeof path, "Z:%s\\Kivcard.ax", bin);
      for (char* p = path; *p; ++p)
        if (*p == '/') *p = '\\';
    } else {
      snprintf(path, sizeof path, "Kivcard.ax");
    }
    return LoadLibraryA(path);
  }();
  return module;
}

bool RegisterCard() {
  static bool ok = [] {
    HMODULE m = CardModule();
    if (!m) return false;
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(m, "DllRegisterServer"));
    return reg && SUCCEEDED(reg());
  }();
  return ok;
}

std::wstring ReadBagString(IMoniker* moniker, const wchar_t* name) {
  Ref<IPropertyBag> bag;
  if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.Out()))) return L"";
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  std::wstring out;
  if (SUCCEEDED(bag->Read(name, &v, nullptr)) && v.vt == VT_BSTR && v.bstrVal) out = v.bstrVal;
  VariantClear(&v);
  return out;
}

HRESULT FindDevice(const GUID& category, const wchar_t* path, const wchar_t* friendly, IMoniker** moniker) {
  *moniker = nullptr;
  Ref<ICreateDevEnum> devenum;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devenum.Out());
  if (FAILED(hr)) return hr;
  Ref<IEnumMoniker> e;
  hr = devenum->CreateClassEnumerator(category, &e, 0);
  if (hr != S_OK) return E_FAIL;
  IMoniker* m = nullptr;
  while (e->Next(1, &m, nullptr) == S_OK) {
    bool match = path ? ReadBagString(m, L"DevicePath") == path : ReadBagString(m, L"FriendlyName") == friendly;
    if (match) {
      *moniker = m;
      return S_OK;
    }
    m->Release();
  }
  return E_FAIL;
}

STDMETHODIMP Collector::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISampleGrabberCB)) {
    *ppv = static_cast<ISampleGrabberCB*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP Collector::SampleCB(double, IMediaSample* sample) {
  Sample s;
  s.has_time = sample->GetTime(&s.start, &s.stop) == S_OK;
  BYTE* data = nullptr;
  if (SUCCEEDED(sample->GetPointer(&data)) && data) s.data.assign(data, data + sample->GetActualDataLength());
  CAutoLock g(&lock_);
  samples_.push_back(std::move(s));
  // Only the recent samples matter; keep memory bounded.
  if (samples_.size() > 64) samples_.erase(samples_.begin(), samples_.begin() + 32);
  return S_OK;
}

size_t Collector::Count() {
  CAutoLock g(&lock_);
  return samples_.size();
}

std::vector<Collector::Sample> Collector::Next(size_t n, DWORD timeout_ms) {
  {
    CAutoLock g(&lock_);
    samples_.clear();
  }
  DWORD t0 = GetTickCount();
  while (Count() < n && GetTickCount() - t0 < timeout_ms) Sleep(5);
  CAutoLock g(&lock_);
  if (samples_.size() <= n) return samples_;
  return std::vector<Sample>(samples_.end() - n, samples_.end());
}

HRESULT Graph::Create() {
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.Out());
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                        builder.Out());
  if (FAILED(hr)) return hr;
  hr = builder->SetFiltergraph(graph.get());
  if (FAILED(hr)) return hr;
  return graph->QueryInterface(IID_IMediaControl, control.Out());
}

HRESULT Graph::Add(const CLSID& clsid, const wchar_t* name, IBaseFilter** filter) {
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(filter));
  if (FAILED(hr)) return hr;
  return graph->AddFilter(*filter, name);
}

Graph::~Graph() {
  if (control) control->Stop();
}

HRESULT MakeGrabber(Graph& g, Collector* collector, const GUID& major, IBaseFilter** filter) {
  HRESULT hr = g.Add(CLSID_SampleGrabber, L"Grabber", filter);
  if (FAILED(hr)) return hr;
  Ref<ISampleGrabber> grabber;
  hr = (*filter)->QueryInterface(IID_ISampleGrabber, grabber.Out());
  if (FAILED(hr)) return hr;
  AM_MEDIA_TYPE mt{};
  mt.majortype = major;
  hr = grabber->SetMediaType(&mt);
  if (SUCCEEDED(hr)) hr = grabber->SetCallback(collector, 0);
  return hr;
}

}  // namespace cardtest
