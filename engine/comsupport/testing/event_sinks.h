// The COM side of the event sinks in the unit objects' tests. A sink lives
// as long as the test that owns it: AddRef and Release change nothing unless
// the test counts them (override both), QueryInterface takes a reference
// through AddRef, and every event is answered S_OK until the test overrides
// the events it records.
#pragma once
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "kivcore.h"

namespace kiv::test {

// A sink for _ICommonEvents alone.
class CommonEventSink : public _ICommonEvents {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID__ICommonEvents)) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = static_cast<_ICommonEvents*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnStateChange(LONG) override { return S_OK; }
  STDMETHODIMP OnProgressBegin(LONG, LONG, LONG) override { return S_OK; }
  STDMETHODIMP OnProgress(LONG) override { return S_OK; }
  STDMETHODIMP OnProgressEnd() override { return S_OK; }
  STDMETHODIMP OnError(LONG, BSTR) override { return S_OK; }
  STDMETHODIMP OnInfo(BSTR) override { return S_OK; }
  STDMETHODIMP OnWarning(BSTR) override { return S_OK; }
};

// A sink for _ICommonEvents and _IDsEvents, the two points of the units with
// media reports.
class UnitEventSink : public CommonEventSink, public _IDsEvents {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID__IDsEvents)) return CommonEventSink::QueryInterface(riid, ppv);
    *ppv = static_cast<_IDsEvents*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return CommonEventSink::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CommonEventSink::Release(); }
  STDMETHODIMP OnDsMeidaEvent(LONG, LONG, LONG) override { return S_OK; }
};

// What a sink heard, one line an event, for sinks that the graphs' threads
// call while the test waits.
class EventLines {
 public:
  HRESULT Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
    return S_OK;
  }
  // True when a line starts with prefix.
  bool Has(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const std::string& l : lines_)
      if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
  // Waits up to ms milliseconds for such a line.
  bool WaitFor(const std::string& prefix, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!Has(prefix)) {
      if (GetTickCount() - start > ms) return false;
      Sleep(20);
    }
    return true;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace kiv::test
