// The base output pin: connects to a downstream IMemInputPin, agrees on an
// allocator and delivers samples, end of stream, flushes and segments.
//
// Allocator choice (CompleteConnect): the downstream pin's requirements are
// read (when it has any), its allocator is asked for, else a new memory
// allocator (CMemAllocator) is made; DecideBufferSize sets the properties
// and the downstream pin is told the result through NotifyAllocator.
// Active commits the allocator, Inactive decommits it. The IPin calls that
// only an input pin receives (EndOfStream, BeginFlush, EndFlush) answer
// E_UNEXPECTED.
#ifndef KIV_DSHOW_OUTPUTPIN_H
#define KIV_DSHOW_OUTPUTPIN_H

#include "dshow/pin.h"

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                 const wchar_t* pin_name);
  ~CBaseOutputPin() override;

  HRESULT CheckConnect(IPin* peer) override;
  HRESULT CompleteConnect(IPin* peer) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

  // Sets the allocator's buffer count and size; must succeed for the
  // connection to complete.
  virtual HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) = 0;
  virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc);
  // A new CMemAllocator.
  virtual HRESULT InitAllocator(IMemAllocator** alloc);

  // An empty sample from the agreed allocator; VFW_E_NO_ALLOCATOR before
  // the connection.
  HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                            DWORD flags);
  // The downstream pin's Receive; VFW_E_NOT_CONNECTED when there is none.
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  // Drops the allocator and the downstream IMemInputPin while keeping the
  // connection itself; delivery then fails with VFW_E_NOT_CONNECTED until
  // the pin is connected again.
  void ReleaseTransport();

  IMemAllocator* PeekAllocator() const { return allocator_; }
  IMemInputPin* PeekInputPin() const { return input_; }

 protected:
  IMemAllocator* allocator_ = nullptr;
  IMemInputPin* input_ = nullptr;
};

#endif
