/*
 * Passes pin calls on to the filter that contains both pins, which answers them through its
 * virtual hooks. A sample goes from the input pin's Receive to Process, and its decoded output
 * leaves through the output pin. End of stream, flushes and new segments are relayed downstream by
 * the input pin itself, in an order that keeps old data from crossing them. The output pin answers
 * type questions once the input is connected.
 */
#include "decoder_filter.h"

#include <vfwmsgs.h>

DecoderInputPin::DecoderInputPin(DecoderFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(L"Decodra input", filter, lock, phr, L"In"), dec_(filter) {}

HRESULT DecoderInputPin::CheckMediaType(const CMediaType* pmt) { return dec_->CheckInputType(pmt); }

HRESULT DecoderInputPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseInputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return dec_->SetInputType(pmt);
}

STDMETHODIMP DecoderInputPin::Receive(IMediaSample* sample) {
  CAutoLock guard(dec_->StreamLock());
  HRESULT hr = CBaseInputPin::Receive(sample);
  // S_FALSE is a success code but also means the sample must not be decoded, so the test is for
  // S_OK and not FAILED.
  if (hr != S_OK) return hr;
  if (!sample) return E_POINTER;
  return dec_->Process(sample);
}

STDMETHODIMP DecoderInputPin::EndOfStream() {
  CAutoLock guard(dec_->StreamLock());
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  // What the decoder still holds has to go out before the end mark, because nothing may follow
  // that mark downstream.
  dec_->Drain();
  return dec_->output()->DeliverEndOfStream();
}

STDMETHODIMP DecoderInputPin::BeginFlush() {
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return dec_->output()->DeliverBeginFlush();
}

STDMETHODIMP DecoderInputPin::EndFlush() {
  CAutoLock guard(dec_->StreamLock());
  // Old data is dropped before downstream leaves its flush. The input pin ends its own flush last,
  // and the caller gets downstream's result.
  dec_->Discard();
  HRESULT hr = dec_->output()->DeliverEndFlush();
  CBaseInputPin::EndFlush();
  return hr;
}

STDMETHODIMP DecoderInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CBasePin::NewSegment(start, stop, rate);
  return dec_->output()->DeliverNewSegment(start, stop, rate);
}

DecoderOutputPin::DecoderOutputPin(DecoderFilter* filter, CCritSec* lock, HRESULT* phr, IPin* input)
    : CBaseOutputPin(L"Decodra output", filter, lock, phr, L"Out"), dec_(filter) {
  seeking_ = new (std::nothrow) CPosPassThru(L"Decodra seeking", static_cast<IPin*>(this), phr, input);
  if (!seeking_) *phr = E_OUTOFMEMORY;
}

DecoderOutputPin::~DecoderOutputPin() { delete seeking_; }

STDMETHODIMP DecoderOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (seeking_ && (IsEqualIID(riid, IID_IMediaSeeking) || IsEqualIID(riid, IID_IMediaPosition)))
    return seeking_->NonDelegatingQueryInterface(riid, ppv);
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT DecoderOutputPin::CheckMediaType(const CMediaType* pmt) {
  if (!dec_->input()->IsConnected()) return VFW_E_NOT_CONNECTED;
  return dec_->CheckOutputType(pmt);
}

HRESULT DecoderOutputPin::GetMediaType(int n, CMediaType* pmt) {
  if (!dec_->input()->IsConnected()) return VFW_E_NOT_CONNECTED;
  if (n < 0) return E_INVALIDARG;
  return dec_->GetOutputType(n, pmt);
}

HRESULT DecoderOutputPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  return dec_->SetBuffers(alloc, request);
}

// Members are built in declaration order: the locks, then the input pin, then the output pin,
// which takes the input's address for seeking.
DecoderFilter::DecoderFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* phr)
    : CBaseFilter(name, outer, &lock_, clsid), input_(this, &lock_, phr), output_(this, &lock_, phr, &input_) {}

DecoderFilter::~DecoderFilter() = default;

CBasePin* DecoderFilter::GetPin(int n) {
  if (n == 0) return &input_;
  if (n == 1) return &output_;
  return nullptr;
}

STDMETHODIMP DecoderFilter::Stop() {
  HRESULT hr;
  {
    // The inner scope releases the filter lock before the streaming lock is taken, so Stop never
    // waits for a running Receive while holding the filter lock.
    CAutoLock guard(&lock_);
    hr = CBaseFilter::Stop();
  }
  CAutoLock stream(&stream_lock_);
  Discard();
  return hr;
}
