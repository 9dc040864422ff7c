// The base pin: IPin and IQualityControl with connection and media-type
// negotiation. Pins share the reference count of their filter (AddRef and
// Release go to the filter) and the filter's lock.
//
// Connection (Connect on the output side):
//   - VFW_E_ALREADY_CONNECTED, VFW_E_NOT_STOPPED first;
//   - a fully given media type is tried alone; otherwise the receiving pin's
//     types and then this pin's own types are tried in turn, each one
//     matching the partial type if one was given; VFW_E_NO_ACCEPTABLE_TYPES
//     when none connects;
//   - each attempt: CheckConnect(peer), CheckMediaType, SetMediaType, the
//     peer's ReceiveConnection, CompleteConnect; any failure undoes the
//     attempt through BreakConnect.
// ReceiveConnection (input side) runs the same steps without choosing a type.
// Disconnect: VFW_E_NOT_STOPPED while running or paused, S_FALSE when not
// connected, else BreakConnect and S_OK.
#ifndef KIV_DSHOW_PIN_H
#define KIV_DSHOW_PIN_H

#include <windows.h>
#include <strmif.h>

#include "dshow/filter.h"
#include "dshow/lock.h"
#include "dshow/mediatype.h"
#include "dshow/unknown.h"

class CBasePin : public CUnknown, public IPin, public IQualityControl {
 public:
  CBasePin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
           const wchar_t* pin_name, PIN_DIRECTION dir);
  ~CBasePin() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
  STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

  // IPin
  STDMETHODIMP Connect(IPin* receive_pin, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* dir) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppenum) override;
  STDMETHODIMP QueryInternalConnections(IPin** pins, ULONG* n) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override = 0;
  STDMETHODIMP EndFlush() override = 0;
  // Stores the segment; derived pins pass it on.
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IQualityControl. Notify: E_NOTIMPL here; pins that pass quality messages
  // on override it. SetSink stores the sink without a reference (the sink
  // owns the filter, not the other way round).
  STDMETHODIMP Notify(IBaseFilter* sender, Quality q) override;
  STDMETHODIMP SetSink(IQualityControl* sink) override;

  // Negotiation hooks.
  // S_OK accepts, S_FALSE or a failure refuses.
  virtual HRESULT CheckMediaType(const CMediaType* pmt) = 0;
  // The n-th preferred type: S_OK, VFW_S_NO_MORE_ITEMS past the end, a
  // failure when none can be offered now. Default: none.
  virtual HRESULT GetMediaType(int n, CMediaType* pmt);
  virtual HRESULT SetMediaType(const CMediaType* pmt);
  // Direction check; derived pins add their own (peer interfaces).
  virtual HRESULT CheckConnect(IPin* peer);
  virtual HRESULT CompleteConnect(IPin* peer);
  // Undoes whatever CheckConnect/CompleteConnect set up.
  virtual HRESULT BreakConnect();

  // Called by the filter's state machine for a connected pin.
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }
  virtual HRESULT Run(REFERENCE_TIME start) { return S_OK; }

  bool IsConnected() const { return connected_ != nullptr; }
  IPin* GetConnected() const { return connected_; }
  bool IsStopped() const { return filter_->IsStopped(); }
  const CMediaType& CurrentMediaType() const { return mt_; }
  CBaseFilter* Filter() const { return filter_; }
  IQualityControl* QualitySink() const { return qsink_; }
  const wchar_t* Name() const { return pin_name_; }
  REFERENCE_TIME CurrentStartTime() const { return seg_start_; }
  REFERENCE_TIME CurrentStopTime() const { return seg_stop_; }
  double CurrentRate() const { return seg_rate_; }

 protected:
  HRESULT AttemptConnection(IPin* receive_pin, const CMediaType* pmt);
  HRESULT TryMediaTypes(IPin* receive_pin, const CMediaType* partial, IEnumMediaTypes* types);
  HRESULT AgreeMediaType(IPin* receive_pin, const CMediaType* pmt);
  void ClearConnection();

  wchar_t* pin_name_;
  CBaseFilter* filter_;
  CCritSec* lock_;
  PIN_DIRECTION dir_;
  IPin* connected_ = nullptr;
  CMediaType mt_;
  IQualityControl* qsink_ = nullptr;
  REFERENCE_TIME seg_start_ = 0;
  REFERENCE_TIME seg_stop_ = 0x7fffffffffffffffLL;
  double seg_rate_ = 1.0;
  bool run_time_error_ = false;
};

// Creates an enumerator over pin->GetMediaType(0, 1, ...).
HRESULT CreateMediaTypeEnumerator(CBasePin* pin, IEnumMediaTypes** ppenum);

#endif
