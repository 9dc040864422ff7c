// The engine's MpegCutter as the cutter window's tests see it. Wine's filter
// graph manager takes positions in media time only, so the engine's cutter
// reads no frame count under Wine (its own test says so), and the window
// would refuse every file. This wrapper around the engine's real cutter
// answers FramesCount with the recording's known count and keeps the frame
// positions it is given; everything else, the cut included, is the engine's.
#pragma once
#include <windows.h>

#include "kivcore.h"

namespace kiv::app::test {

class FrameCountingCutter final : public IMpegCutter {
 public:
  FrameCountingCutter(IMpegCutter* inner, LONG frames) : inner_(inner), frames_(frames) {}
  ~FrameCountingCutter() { inner_->Release(); }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IMpegCutter)) {
      *ppv = static_cast<IMpegCutter*>(this);
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(riid, ppv);  // the connection points
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override { return inner_->GetTypeInfoCount(n); }
  STDMETHODIMP GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return inner_->GetTypeInfo(i, l, t); }
  STDMETHODIMP GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
    return inner_->GetIDsOfNames(r, n, c, l, d);
  }
  STDMETHODIMP Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e, UINT* a) override {
    return inner_->Invoke(d, r, l, f, p, v, e, a);
  }
  STDMETHODIMP CutOut(BSTR s, BSTR d, BSTR c) override { return inner_->CutOut(s, d, c); }
  STDMETHODIMP CutOut2(BSTR s, BSTR d, ICutList* c) override { return inner_->CutOut2(s, d, c); }
  STDMETHODIMP get_FramesCount(LONG* v) override {
    if (!v) return E_POINTER;
    *v = enabled_ ? frames_ : 0;
    return S_OK;
  }
  STDMETHODIMP get_PositionF(LONG* v) override {
    if (!v) return E_POINTER;
    *v = position_;
    return S_OK;
  }
  STDMETHODIMP put_PositionF(LONG v) override {
    position_ = v;
    seeks_++;
    return S_OK;
  }
  STDMETHODIMP EnablePreview(BSTR f, LONG w) override {
    HRESULT hr = inner_->EnablePreview(f, w);
    enabled_ = SUCCEEDED(hr);
    return hr;
  }
  STDMETHODIMP DisablePreview() override { return inner_->DisablePreview(); }
  STDMETHODIMP GetTrueFrameSize(LONG* w, LONG* h) override { return inner_->GetTrueFrameSize(w, h); }
  STDMETHODIMP AdjustPreview() override { return inner_->AdjustPreview(); }
  STDMETHODIMP PlayPreview() override { return inner_->PlayPreview(); }
  STDMETHODIMP StopPreview() override { return inner_->StopPreview(); }
  STDMETHODIMP get_TimePerFrame(INT64* v) override { return inner_->get_TimePerFrame(v); }
  STDMETHODIMP SetPreviewMute(LONG m) override { return inner_->SetPreviewMute(m); }
  STDMETHODIMP CheckFileValid(BSTR f) override { return inner_->CheckFileValid(f); }

  static int seeks_;  // put_PositionF calls so far

 private:
  IMpegCutter* inner_;
  LONG frames_, position_ = 0;
  bool enabled_ = false;
  ULONG refs_ = 1;
};
inline int FrameCountingCutter::seeks_ = 0;

class CutterFactory : public IClassFactory {
 public:
  CutterFactory(IClassFactory* real, LONG frames) : real_(real), frames_(frames) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = this;
      return S_OK;
    }
    return *ppv = nullptr, E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    IMpegCutter* inner = nullptr;
    HRESULT hr = real_->CreateInstance(outer, IID_IMpegCutter, reinterpret_cast<void**>(&inner));
    if (FAILED(hr)) return hr;
    auto* w = new FrameCountingCutter(inner, frames_);
    hr = w->QueryInterface(riid, ppv);
    w->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  IClassFactory* real_;
  LONG frames_;
};

}  // namespace kiv::app::test
