// The frame both Decodra filters share: one input pin that receives
// compressed samples, one output pin that delivers decoded ones, and the
// stream hooks the video and the audio decoder fill in.
//
// Locking: state changes and connections run under the filter lock; Receive,
// end of stream and the end of a flush run under the streaming lock, so a
// decoder is never reset while it decodes. BeginFlush takes no lock: it
// passes the flush downstream first, which releases a Receive blocked there.
// Seeking on the output pin is passed upstream through the input pin.
#ifndef KIV_DECODRA_DECODER_FILTER_H
#define KIV_DECODRA_DECODER_FILTER_H

#include <memory>

#include "dshow/filter.h"
#include "dshow/inputpin.h"
#include "dshow/outputpin.h"
#include "dshow/passthru.h"

class DecoderFilter;

class DecoderInputPin : public CBaseInputPin {
 public:
  DecoderInputPin(DecoderFilter* filter, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  DecoderFilter* dec_;
};

class DecoderOutputPin : public CBaseOutputPin {
 public:
  DecoderOutputPin(DecoderFilter* filter, CCritSec* lock, HRESULT* phr, IPin* input);
  ~DecoderOutputPin() override;
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;

 private:
  DecoderFilter* dec_;
  CPosPassThru* seeking_ = nullptr;
};

class DecoderFilter : public CBaseFilter {
 public:
  DecoderFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* phr);
  ~DecoderFilter() override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  STDMETHODIMP Stop() override;

  // Hooks. Types: S_OK accepts, S_FALSE refuses. GetOutputType: S_OK,
  // VFW_S_NO_MORE_ITEMS past the last type, VFW_E_NOT_CONNECTED before the
  // input is connected.
  virtual HRESULT CheckInputType(const CMediaType* mt) = 0;
  virtual HRESULT SetInputType(const CMediaType* mt) = 0;
  virtual HRESULT GetOutputType(int n, CMediaType* mt) = 0;
  virtual HRESULT CheckOutputType(const CMediaType* mt) = 0;
  virtual HRESULT SetBuffers(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) = 0;
  // One compressed sample: decode and deliver what comes out. Delivery
  // results other than S_OK are returned (the upstream stops sending).
  virtual HRESULT Process(IMediaSample* sample) = 0;
  // End of stream: deliver what is still buffered.
  virtual void Drain() = 0;
  // A flush or a stop: forget everything buffered.
  virtual void Discard() = 0;

  DecoderInputPin* input() { return &input_; }
  DecoderOutputPin* output() { return &output_; }
  CCritSec* StreamLock() { return &stream_lock_; }

 protected:
  CCritSec lock_;
  CCritSec stream_lock_;
  DecoderInputPin input_;
  DecoderOutputPin output_;
};

#endif
