/*
 * Copies each sample to an output buffer unchanged, except that samples arriving during a block
 * are dropped and later time stamps are moved back to close the gap. SetBlocked only changes
 * flags; the streaming thread acts on them, first in Receive, which drops samples, then in
 * Transform, which measures the gap and corrects the stamps. state_lock_ guards the flags and time
 * line between the two sides.
 */
#include "video_service.h"

#include <string.h>

#include <new>

CUnknown* VideoServiceFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) VideoServiceFilter(outer, phr);
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

VideoServiceFilter::VideoServiceFilter(IUnknown* outer, HRESULT* phr)
    : CTransformFilter(L"Vidserve", outer, CLSID_BcVideoService) {}

STDMETHODIMP VideoServiceFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IBcVideoServiceControl))
    return GetInterface(static_cast<IBcVideoServiceControl*>(this), ppv);
  return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP VideoServiceFilter::SetBlocked(BOOL blocked) {
  CAutoLock g(&state_lock_);
  const bool now = blocked != FALSE;
  // Only a change from blocked to open counts; a repeated FALSE does nothing. If another block
  // follows before a sample passes, the mark stays, and the gap later measured spans both
  // stretches.
  if (blocked_ && !now) resumed_ = true;
  blocked_ = now;
  return S_OK;
}

STDMETHODIMP VideoServiceFilter::GetBlocked(BOOL* blocked) {
  if (!blocked) return E_POINTER;
  *blocked = blocked_ ? TRUE : FALSE;
  return S_OK;
}

HRESULT VideoServiceFilter::CheckInputType(const CMediaType* in) {
  return IsEqualGUID(*in->Type(), GUID_NULL) ? VFW_E_TYPE_NOT_ACCEPTED : S_OK;
}

HRESULT VideoServiceFilter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  // Transform copies bytes without converting, so the two types must be equal.
  return *in == *out ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT VideoServiceFilter::GetMediaType(int n, CMediaType* out) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  *out = input_pin()->CurrentMediaType();
  return S_OK;
}

HRESULT VideoServiceFilter::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  // As large and as many as upstream's buffers, so that nothing is cut.
  ALLOCATOR_PROPERTIES up = {};
  if (IMemAllocator* in = input_pin()->PeekAllocator()) in->GetProperties(&up);
  const CMediaType& mt = input_pin()->CurrentMediaType();
  long size = up.cbBuffer > 0 ? up.cbBuffer : long(mt.lSampleSize);
  if (size <= 0) size = 0x10000;
  if (request->cbBuffer < size) request->cbBuffer = size;
  // With 1 buffer requested and 4 upstream this gives 4; a request for 3 is left alone.
  if (request->cBuffers < 2) request->cBuffers = up.cBuffers > 2 ? up.cBuffers : 2;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT hr = alloc->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // An allocator may grant less than was asked. Smaller buffers are refused here, before Transform
  // would fail on a full sample.
  return actual.cbBuffer < size ? E_FAIL : S_OK;
}

// Resets the time line but not blocked_, so a block set before the graph runs holds from the first
// sample.
HRESULT VideoServiceFilter::StartStreaming() {
  CAutoLock g(&state_lock_);
  have_last_ = resumed_ = false;
  last_end_ = shift_ = 0;
  return S_OK;
}

HRESULT VideoServiceFilter::Receive(IMediaSample* sample) {
  {
    CAutoLock g(&state_lock_);
    // S_OK keeps upstream delivering. The lock ends with this scope, so SetBlocked need not wait
    // for a whole delivery downstream.
    if (blocked_) return S_OK;  // taken and dropped
  }
  return CTransformFilter::Receive(sample);
}

HRESULT VideoServiceFilter::Transform(IMediaSample* in, IMediaSample* out) {
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return E_POINTER;
  const long n = in->GetActualDataLength();
  if (n > out->GetSize()) return E_FAIL;  // the buffers were agreed to fit
  if (n > 0) memcpy(dst, src, size_t(n));
  out->SetActualDataLength(n);

  REFERENCE_TIME t0 = 0, t1 = 0;
  const HRESULT times = in->GetTime(&t0, &t1);
  CAutoLock g(&state_lock_);
  if (times == S_OK || times == VFW_S_NO_STOP_TIME) {
    // Without a stop time the sample counts as ending where it starts.
    if (times != S_OK) t1 = t0;
    // If the last passed sample ended at 2000000 and this one starts at 8000000, shift_ grows by
    // 6000000 and it goes out at 2000000. last_end_ stays in input time, so a second hold adds
    // only its own gap.
    if (resumed_ && have_last_ && t0 > last_end_) shift_ += t0 - last_end_;
    if (resumed_) out->SetDiscontinuity(TRUE);
    resumed_ = false;
    have_last_ = true;
    last_end_ = t1;
    if (shift_) {
      REFERENCE_TIME s0 = t0 - shift_, s1 = t1 - shift_;
      out->SetTime(&s0, times == S_OK ? &s1 : nullptr);
    }
  } else if (resumed_) {
    out->SetDiscontinuity(TRUE);
    resumed_ = false;
  }
  return S_OK;
}
