// What the card's tests share: a reference holder, the module registered in
// the test's prefix, the card's devices found through the system device
// enumerator, and a frame collector behind a Sample Grabber.
#ifndef KIV_DEVICES_TESTS_CARD_FIXTURE_H
#define KIV_DEVICES_TESTS_CARD_FIXTURE_H

#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <string>
#include <vector>

#include "dshow/lock.h"

// The system's Sample Grabber and Null Renderer (qedit).
EXTERN_C const CLSID CLSID_SampleGrabber;
EXTERN_C const CLSID CLSID_NullRenderer;

namespace cardtest {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  T** operator&() {
    Reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  void** Out() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// Loads Kivcard.ax from the program folder and registers it (once per
// process); false when that fails.
bool RegisterCard();
HMODULE CardModule();

// The moniker of the device of category whose "DevicePath" (or, with path
// null, whose "FriendlyName") matches; null when there is none.
HRESULT FindDevice(const GUID& category, const wchar_t* path, const wchar_t* friendly, IMoniker** moniker);
// The bag's string property, "" when it cannot be read.
std::wstring ReadBagString(IMoniker* moniker, const wchar_t* name);

// Collects the samples that a Sample Grabber hands to its callback.
class Collector : public ISampleGrabberCB {
 public:
  struct Sample {
    REFERENCE_TIME start = 0, stop = 0;
    bool has_time = false;
    std::vector<BYTE> data;
  };
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SampleCB(double time, IMediaSample* sample) override;
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return S_OK; }

  // Waits until n samples arrived after the call (or timeout_ms passed) and
  // returns the last n collected.
  std::vector<Sample> Next(size_t n, DWORD timeout_ms = 5000);
  size_t Count();

 private:
  CCritSec lock_;
  std::vector<Sample> samples_;
};

// A capture graph: the builder, the graph and its media control.
struct Graph {
  Ref<IGraphBuilder> graph;
  Ref<ICaptureGraphBuilder2> builder;
  Ref<IMediaControl> control;
  HRESULT Create();
  // A new filter of clsid added under name.
  HRESULT Add(const CLSID& clsid, const wchar_t* name, IBaseFilter** filter);
  ~Graph();
};

// A Sample Grabber that calls collector with every sample.
HRESULT MakeGrabber(Graph& g, Collector* collector, const GUID& major, IBaseFilter** filter);

}  // namespace cardtest

#endif
