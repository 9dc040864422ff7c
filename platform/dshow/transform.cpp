/*
 * Moves media samples from one input pin to one output pin and leaves the change itself to a
 * derived class's Transform. The pins keep a pointer to the filter and forward type and buffer
 * questions to it, while samples go from the input pin's Receive to the filter's Receive and out
 * through the output pin. Two locks divide the work: filter_lock_ guards state changes and
 * receive_lock_ guards streaming. Pause and Stop take filter_lock_ first and receive_lock_ second,
 * and new code needs to keep that order to avoid a deadlock.
 */
#include "dshow/transform.h"

#include <new>

CTransformInputPin::CTransformInputPin(CTransformFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(L"Transform input", filter, lock, phr, L"XForm In"), transform_(filter) {}

HRESULT CTransformInputPin::CheckMediaType(const CMediaType* pmt) { return transform_->CheckInputType(pmt); }

HRESULT CTransformInputPin::CompleteConnect(IPin* peer) {
  // The base completes the connection first; only then does the filter learn the agreed type, and
  // its refusal fails the connection.
  HRESULT hr = CBaseInputPin::CompleteConnect(peer);
  if (FAILED(hr)) return hr;
  return transform_->SetInputType(&mt_);
}

STDMETHODIMP CTransformInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  // Held through the transform and the delivery, so Stop, which takes the same lock, waits for a
  // sample in progress.
  CAutoLock guard(transform_->receive_lock());
  HRESULT hr = CBaseInputPin::Receive(sample);
  // S_FALSE counts as a refusal too: anything but S_OK goes back upstream and the sample is not
  // transformed.
  if (hr != S_OK) return hr;
  return transform_->Receive(sample);
}

STDMETHODIMP CTransformInputPin::EndOfStream() {
  // The same lock as in Receive, so the end of the stream cannot overtake a sample still being
  // transformed.
  CAutoLock guard(transform_->receive_lock());
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  return transform_->output_pin()->DeliverEndOfStream();
}

STDMETHODIMP CTransformInputPin::BeginFlush() {
  // This is the filter's lock, not the receive lock. A Receive blocked downstream holds the
  // receive lock, and the flush is what sets it free, so waiting for that lock here could
  // deadlock.
  CAutoLock guard(lock_);
  CBaseInputPin::BeginFlush();
  return transform_->output_pin()->DeliverBeginFlush();
}

STDMETHODIMP CTransformInputPin::EndFlush() {
  CAutoLock guard(lock_);
  // The reverse of BeginFlush: downstream leaves the flush before this pin does, so no sample
  // reaches it while it is still flushing.
  HRESULT hr = transform_->output_pin()->DeliverEndFlush();
  CBaseInputPin::EndFlush();
  return hr;
}

STDMETHODIMP CTransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CBaseInputPin::NewSegment(start, stop, rate);
  return transform_->output_pin()->DeliverNewSegment(start, stop, rate);
}

CTransformOutputPin::CTransformOutputPin(CTransformFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin(L"Transform output", filter, lock, phr, L"XForm Out"), transform_(filter) {}

HRESULT CTransformOutputPin::CheckMediaType(const CMediaType* pmt) {
  CTransformInputPin* in = transform_->input_pin();
  // An output type can only be judged against the input's, so the input has to be connected first.
  if (!in->IsConnected()) return VFW_E_NOT_CONNECTED;
  return transform_->CheckTransform(&in->CurrentMediaType(), pmt);
}

HRESULT CTransformOutputPin::GetMediaType(int n, CMediaType* pmt) {
  if (!transform_->input_pin()->IsConnected()) return VFW_E_NOT_CONNECTED;
  return transform_->GetMediaType(n, pmt);
}

HRESULT CTransformOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) {
  return transform_->DecideAllocator(pin, alloc);
}

HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  return transform_->DecideBufferSize(alloc, request);
}

STDMETHODIMP CTransformOutputPin::Notify(IBaseFilter*, Quality q) {
  CTransformInputPin* in = transform_->input_pin();
  // A quality sink set on the input pin takes precedence; otherwise the message goes to the
  // connected upstream pin, with this filter as its sender.
  if (IQualityControl* sink = in->QualitySink()) return sink->Notify(transform_, q);
  IPin* upstream = in->GetConnected();
  if (!upstream) return VFW_E_NOT_FOUND;
  IQualityControl* qc = nullptr;
  if (FAILED(upstream->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&qc))) || !qc)
    return VFW_E_NOT_FOUND;
  HRESULT hr = qc->Notify(transform_, q);
  qc->Release();
  return hr;
}

CTransformFilter::CTransformFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid)
    : CBaseFilter(name, outer, &filter_lock_, clsid),
      input_(this, &filter_lock_, nullptr),
      output_(this, &filter_lock_, nullptr) {}

CTransformFilter::~CTransformFilter() {
  // Null when seeking was not asked for; otherwise this pairs with the NonDelegatingAddRef made at
  // creation.
  if (seeking_) seeking_->NonDelegatingRelease();
}

STDMETHODIMP CTransformFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IMediaSeeking) || IsEqualIID(riid, IID_IMediaPosition)) {
    CAutoLock guard(&filter_lock_);
    // The seeking object is made at the first request with a connected input and reused later.
    // Without a connection the request falls through to the base class.
    if (input_.IsConnected()) {
      if (!seeking_) {
        HRESULT hr = S_OK;
        seeking_ = new (std::nothrow) CPosPassThru(L"Transform seeking", GetOwner(), &hr, &input_);
        if (!seeking_) return E_OUTOFMEMORY;
        // The object is aggregated under the filter's owner, so a plain AddRef would count the
        // owner and not this object.
        seeking_->NonDelegatingAddRef();
      }
      return seeking_->NonDelegatingQueryInterface(riid, ppv);
    }
  }
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CTransformFilter::GetPin(int n) {
  if (n == 0) return &input_;
  if (n == 1) return &output_;
  return nullptr;
}

STDMETHODIMP CTransformFilter::Pause() {
  CAutoLock guard(&filter_lock_);
  if (state_ == State_Paused) return S_OK;
  if (!input_.IsConnected()) {
    // Nothing will ever arrive: tell downstream at once.
    if (output_.IsConnected()) output_.DeliverEndOfStream();
    state_ = State_Paused;
    return S_OK;
  }
  // Going from running back to paused does not start streaming again.
  if (state_ == State_Stopped && !streaming_) {
    CAutoLock streaming(&receive_lock_);
    HRESULT hr = StartStreaming();
    if (FAILED(hr)) return hr;
    streaming_ = true;
  }
  HRESULT hr = CBaseFilter::Pause();
  // Undoes the start when the base class cannot pause, which keeps each StartStreaming matched by
  // a StopStreaming.
  if (FAILED(hr) && streaming_) {
    CAutoLock streaming(&receive_lock_);
    StopStreaming();
    streaming_ = false;
  }
  return hr;
}

STDMETHODIMP CTransformFilter::Stop() {
  CAutoLock guard(&filter_lock_);
  if (state_ == State_Stopped) return S_OK;
  // The order matters: the input goes inactive before the receive lock is awaited, and that lock
  // is held before the output is shut down. Transform therefore cannot run at the same time as
  // StopStreaming.
  input_.Inactive();
  CAutoLock streaming(&receive_lock_);
  if (output_.IsConnected()) output_.Inactive();
  if (streaming_) {
    StopStreaming();
    streaming_ = false;
  }
  state_ = State_Stopped;
  return S_OK;
}

HRESULT CTransformFilter::Receive(IMediaSample* in) {
  // With no output the sample is dropped as a success, so upstream keeps going.
  if (!output_.IsConnected()) return S_OK;
  IMediaSample* out = nullptr;
  HRESULT hr = output_.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  REFERENCE_TIME t0 = 0, t1 = 0;
  HRESULT times = in->GetTime(&t0, &t1);
  // Buffers are reused, so old times have to be overwritten in each case: both times, a start
  // alone, or none when the input has no usable time.
  if (times == S_OK)
    out->SetTime(&t0, &t1);
  else if (times == VFW_S_NO_STOP_TIME)
    out->SetTime(&t0, nullptr);
  else
    out->SetTime(nullptr, nullptr);
  // These queries answer no with S_FALSE, which is also a success code, hence the comparison with
  // S_OK.
  out->SetSyncPoint(in->IsSyncPoint() == S_OK);
  out->SetDiscontinuity(in->IsDiscontinuity() == S_OK);
  out->SetPreroll(in->IsPreroll() == S_OK);
  hr = Transform(in, out);
  // A dropped sample is reported upstream as S_OK, because S_FALSE from Receive would tell the
  // source to stop sending. A real failure is announced to the graph and returned.
  if (hr == S_OK) {
    hr = output_.Deliver(out);
  } else if (hr == S_FALSE) {
    hr = S_OK;
  } else {
    NotifyEvent(EC_ERRORABORT, hr, 0);
  }
  out->Release();
  return hr;
}
