// The base filter: IBaseFilter with the Stopped -> Paused -> Running state
// machine, the reference clock, the graph it has joined and its pins.
//
// A derived filter owns its pins and supplies GetPinCount/GetPin. The state
// changes run under the filter lock given at construction:
//   Stop:  every connected pin gets Inactive(), state Stopped;
//   Pause: from Stopped every connected pin gets Active() (in pin order),
//          state Paused;
//   Run:   from Stopped Pause() first; every connected pin gets Run(start),
//          state Running.
// The first failing pin call ends the step with its result.
#ifndef KIV_DSHOW_FILTER_H
#define KIV_DSHOW_FILTER_H

#include <windows.h>
#include <strmif.h>
#include <control.h>

#include "dshow/sdk.h"

#include "dshow/lock.h"
#include "dshow/unknown.h"

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
 public:
  CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid);
  ~CBaseFilter() override;

  DECLARE_IUNKNOWN
  // IBaseFilter, IMediaFilter and IPersist.
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IPersist
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  // IMediaFilter
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  STDMETHODIMP EnumPins(IEnumPins** ppenum) override;
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* info) override;

  // The pins, 0-based; null for an index out of range. The pointer carries no
  // reference.
  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;

  // Sends an event to the graph's IMediaEventSink; E_NOTIMPL outside a graph.
  HRESULT NotifyEvent(long code, LONG_PTR p1, LONG_PTR p2);

  bool IsStopped() const { return state_ == State_Stopped; }
  bool IsRunning() const { return state_ == State_Running; }
  FILTER_STATE State() const { return state_; }
  // Changes whenever pins are added or removed; enumerators compare it.
  LONG GetPinVersion() const { return pin_version_; }
  void IncrementPinVersion() { InterlockedIncrement(&pin_version_); }
  REFERENCE_TIME StreamStart() const { return start_; }
  IFilterGraph* Graph() const { return graph_; }
  CCritSec* FilterLock() const { return lock_; }

 protected:
  volatile FILTER_STATE state_ = State_Stopped;
  IReferenceClock* clock_ = nullptr;
  REFERENCE_TIME start_ = 0;
  CLSID clsid_;
  CCritSec* lock_;
  // Not referenced: the graph holds the filter, not the other way round.
  IFilterGraph* graph_ = nullptr;
  IMediaEventSink* sink_ = nullptr;
  wchar_t* graph_name_ = nullptr;
  volatile LONG pin_version_ = 1;
};

#endif
