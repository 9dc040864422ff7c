// The base input pin: IMemInputPin on top of the base pin, with the flushing
// state and the run-time error flag that Receive checks.
//
// Receive (base step) returns, in this order: VFW_E_WRONG_STATE while the
// filter is stopped, S_FALSE while flushing, VFW_E_RUNTIME_ERROR after a
// run-time error, VFW_E_INVALIDMEDIATYPE (with EC_ERRORABORT raised and a
// run-time error recorded) for a sample whose new media type CheckMediaType
// refuses; else S_OK. Derived pins call it first and then process the sample.
#ifndef KIV_DSHOW_INPUTPIN_H
#define KIV_DSHOW_INPUTPIN_H

#include "dshow/pin.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                const wchar_t* pin_name);
  ~CBaseInputPin() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IMemInputPin
  // The allocator the upstream pin was told to use, or a new CMemAllocator
  // when none was chosen yet.
  STDMETHODIMP GetAllocator(IMemAllocator** alloc) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* alloc, BOOL read_only) override;
  // E_NOTIMPL: this pin has no requirements.
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP ReceiveMultiple(IMediaSample** samples, long n, long* processed) override;
  STDMETHODIMP ReceiveCanBlock() override;

  // IPin: flushing. BeginFlush sets the flushing flag, EndFlush clears it and
  // the run-time error. Derived pins pass the flush on.
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  // The streaming checks of Receive without a sample.
  virtual HRESULT CheckStreaming();

  HRESULT BreakConnect() override;
  // Clears the flushing flag and the run-time error, decommits the allocator.
  HRESULT Inactive() override;

  bool IsFlushing() const { return flushing_; }
  bool IsReadOnly() const { return read_only_; }
  IMemAllocator* PeekAllocator() const { return allocator_; }

 protected:
  IMemAllocator* allocator_ = nullptr;
  bool read_only_ = false;
  volatile bool flushing_ = false;
};

#endif
