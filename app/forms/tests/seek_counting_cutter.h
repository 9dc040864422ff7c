// The engine's MpegCutter as the cutter window's tests see it: every call
// goes to the engine's real cutter; the wrapper only counts the window's
// seeks (put_PositionF) so that a test can tell a seek made at once from a
// deferred one.
#pragma once
#include <windows.h>

#include "kivcore.h"

namespace kiv::app::test {

// Wraps one engine cutter and passes calls on with their arguments and results unchanged. The
// object is counted by itself and deletes itself at zero, so it must live on the heap.
class SeekCountingCutter final : public IMpegCutter {
 public:
  // Takes over the caller's reference to the inner cutter without adding one; the destructor gives
  // it back.
  explicit SeekCountingCutter(IMpegCutter* inner) : inner_(inner) { last_ = this; }
  ~SeekCountingCutter() {
    // A newer wrapper may have taken the place already, and its pointer must stay.
    if (last_ == this) last_ = nullptr;
    inner_->Release();
  }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // The interfaces through which the window holds the cutter are answered with the wrapper
    // itself. Handing out the inner pointer for one of them would let seeks pass uncounted.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IMpegCutter)) {
      *ppv = static_cast<IMpegCutter*>(this);
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(riid, ppv);  // the connection points
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // Kept in a local because refs_ is gone once the object has deleted itself.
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
    // Goes straight to the engine's cutter, so a position set through Invoke is not counted.
    return inner_->Invoke(d, r, l, f, p, v, e, a);
  }
  STDMETHODIMP CutOut(BSTR s, BSTR d, BSTR c) override { return inner_->CutOut(s, d, c); }
  STDMETHODIMP CutOut2(BSTR s, BSTR d, ICutList* c) override { return inner_->CutOut2(s, d, c); }
  STDMETHODIMP get_FramesCount(LONG* v) override { return inner_->get_FramesCount(v); }
  STDMETHODIMP get_PositionF(LONG* v) override { return inner_->get_PositionF(v); }
  STDMETHODIMP put_PositionF(LONG v) override {
    // Counted before the engine answers, so a seek that fails counts too.
    seeks_++;
    return inner_->put_PositionF(v);
  }
  STDMETHODIMP EnablePreview(BSTR f, LONG w) override { return inner_->EnablePreview(f, w); }
  STDMETHODIMP DisablePreview() override { return inner_->DisablePreview(); }
  STDMETHODIMP GetTrueFrameSize(LONG* w, LONG* h) override { return inner_->GetTrueFrameSize(w, h); }
  STDMETHODIMP AdjustPreview() override { return inner_->AdjustPreview(); }
  STDMETHODIMP PlayPreview() override { return inner_->PlayPreview(); }
  STDMETHODIMP StopPreview() override { return inner_->StopPreview(); }
  STDMETHODIMP get_TimePerFrame(INT64* v) override { return inner_->get_TimePerFrame(v); }
  STDMETHODIMP SetPreviewMute(LONG m) override { return inner_->SetPreviewMute(m); }
  STDMETHODIMP CheckFileValid(BSTR f) override { return inner_->CheckFileValid(f); }

  // The engine's frame position; -1 when it has none.
  LONG EnginePosition() {
    LONG v = -1;
    return SUCCEEDED(inner_->get_PositionF(&v)) ? v : -1;
  }

  // Shared by all wrappers and not reset when one is made or destroyed; a test has to compare with
  // an earlier value or set it to zero.
  static int seeks_;                    // put_PositionF calls so far
  static SeekCountingCutter* last_;     // the newest wrapper while it lives

 private:
  IMpegCutter* inner_;
  // Starts at 1 for the creator, who must release it.
  ULONG refs_ = 1;
};
// Inline, so that several test files can include this header without defining the variables twice.
inline int SeekCountingCutter::seeks_ = 0;
inline SeekCountingCutter* SeekCountingCutter::last_ = nullptr;

// Stands in for the engine's class factory and wraps each cutter that the real one makes.
class CutterFactory : public IClassFactory {
 public:
  // The real factory is kept without a reference of its own and must outlive this object.
  explicit CutterFactory(IClassFactory* real) : real_(real) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *ppv = this;
      return S_OK;
    }
    // The comma clears the caller's pointer first and then returns the error.
    return *ppv = nullptr, E_NOINTERFACE;
  }
  // Fixed counts: references do not control this object's life, so its owner must keep it as long
  // as anyone may call it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    IMpegCutter* inner = nullptr;
    // Asks for IMpegCutter whatever the caller wanted, because that is what the wrapper needs;
    // riid is answered by the wrapper afterwards.
    HRESULT hr = real_->CreateInstance(outer, IID_IMpegCutter, reinterpret_cast<void**>(&inner));
    if (FAILED(hr)) return hr;
    auto* w = new SeekCountingCutter(inner);
    hr = w->QueryInterface(riid, ppv);
    // Gives up the creator's reference. After a successful query for the cutter the count goes
    // from 2 to 1, the caller's; after a failed one it reaches 0 and the wrapper goes, together
    // with the inner cutter.
    w->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  IClassFactory* real_;
};

}  // namespace kiv::app::test
