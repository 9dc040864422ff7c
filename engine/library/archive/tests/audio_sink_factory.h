// A class factory that makes audio recording sinks, registered in place of
// the system's audio renderer (CoRegisterClassObject with CLSID_DSoundRender)
// by processes that play recordings in a prefix without a sound device.
#pragma once
#include <windows.h>
#include <uuids.h>

#include "test_filters.h"

namespace kiv::test {

class AudioSinkFactory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    TestSink* sink = new TestSink([](const CMediaType& mt) { return *mt.Type() == MEDIATYPE_Audio; });
    sink->AddRef();
    HRESULT hr = sink->QueryInterface(riid, ppv);
    sink->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace kiv::test
