/*
 * Sets up and tears down a system filter graph for the tests and finds a filter's pins by index.
 * Create has to succeed before the other graph helpers are used; the destructor also copes with a
 * Create that stopped halfway.
 */
#include "com_test_util.h"

HRESULT Graph::Create() {
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&builder));
  if (FAILED(hr)) return hr;
  hr = builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  if (FAILED(hr)) return hr;
  return builder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
}

Graph::~Graph() {
  if (control) {
    control->Stop();
    control->Release();
  }
  if (events) events->Release();
  if (builder) builder->Release();
}

FILTER_STATE Graph::State() {
  OAFilterState s = State_Stopped;
  control->GetState(5000, &s);
  return static_cast<FILTER_STATE>(s);
}

IPin* PinOf(IBaseFilter* f, int n) {
  IEnumPins* e = nullptr;
  if (FAILED(f->EnumPins(&e))) return nullptr;
  IPin* pin = nullptr;
  // Each step drops the pin before it, so n = 2 walks three pins and returns only the last with a
  // reference. Running out of pins gives null.
  for (int i = 0; i <= n; ++i) {
    if (pin) pin->Release();
    pin = nullptr;
    ULONG got = 0;
    if (e->Next(1, &pin, &got) != S_OK) {
      pin = nullptr;
      break;
    }
  }
  e->Release();
  return pin;
}
