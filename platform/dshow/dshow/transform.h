// A transform filter: one input, one output, and one output sample made from
// each input sample by the derived filter's Transform.
//
//   input types:   CheckInputType
//   output types:  GetMediaType(n) offers, CheckTransform(input, output)
//                  accepts; nothing while the input is unconnected
//                  (VFW_E_NOT_CONNECTED)
//   streaming:     StartStreaming on the way from Stopped to Paused,
//                  StopStreaming after Stop; each received sample gets an
//                  output buffer carrying its times, sync point,
//                  discontinuity and preroll flags; Transform fills it
//                  (S_FALSE: the sample is dropped) and it is delivered
//   passed on:     end of stream, flushes, new segments; quality messages go
//                  upstream; IMediaSeeking/IMediaPosition pass through to
//                  the upstream filter while the input is connected
// Receive, EndOfStream and the end of streaming are serialised by the
// receive lock (taken after the filter lock).
#ifndef KIV_DSHOW_TRANSFORM_H
#define KIV_DSHOW_TRANSFORM_H

#include "dshow/filter.h"
#include "dshow/inputpin.h"
#include "dshow/outputpin.h"
#include "dshow/passthru.h"

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
 public:
  CTransformInputPin(CTransformFilter* filter, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* peer) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CTransformFilter* transform_;
};

class CTransformOutputPin : public CBaseOutputPin {
 public:
  CTransformOutputPin(CTransformFilter* filter, CCritSec* lock, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  // The filter's DecideAllocator hook.
  HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) override;
  // The base output pin's choice (the downstream allocator first).
  HRESULT DefaultDecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) {
    return CBaseOutputPin::DecideAllocator(pin, alloc);
  }
  STDMETHODIMP Notify(IBaseFilter* sender, Quality q) override;

 private:
  CTransformFilter* transform_;
};

class CTransformFilter : public CBaseFilter {
 public:
  CTransformFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid);
  ~CTransformFilter() override;

  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;

  // Hooks of the derived filter.
  virtual HRESULT CheckInputType(const CMediaType* in) = 0;
  virtual HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) = 0;
  virtual HRESULT GetMediaType(int n, CMediaType* out) = 0;
  virtual HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) = 0;
  // S_OK delivers out, S_FALSE drops it, a failure stops the stream with
  // EC_ERRORABORT.
  virtual HRESULT Transform(IMediaSample* in, IMediaSample* out) = 0;
  virtual HRESULT StartStreaming() { return S_OK; }
  virtual HRESULT StopStreaming() { return S_OK; }
  // The input type is known (connection complete).
  virtual HRESULT SetInputType(const CMediaType* in) { return S_OK; }
  // The output pin's allocator choice; the base output pin's by default.
  virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) {
    return output_.DefaultDecideAllocator(pin, alloc);
  }

  // The whole receive step (see the header comment).
  virtual HRESULT Receive(IMediaSample* sample);

  CTransformInputPin* input_pin() { return &input_; }
  CTransformOutputPin* output_pin() { return &output_; }
  CCritSec* receive_lock() { return &receive_lock_; }

 private:
  CCritSec filter_lock_;
  CCritSec receive_lock_;
  CTransformInputPin input_;
  CTransformOutputPin output_;
  CPosPassThru* seeking_ = nullptr;
  bool streaming_ = false;
};

#endif
