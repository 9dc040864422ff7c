/*
 * Serves file data to a downstream parser, either at once through the synchronous reads or through
 * a queue. Request only queues a sample; WaitForNext takes the oldest one and reads the file on
 * its caller's thread. queue_lock_ guards the queue and the flushing flag, and queue_event_ tells
 * waiters that there is a request or a flush. Cancel and Resume on the shared file object end
 * waiting reads and allow them again.
 */
#include "reader_pin.h"

#include <uuids.h>

namespace {
// Sample times carry byte positions, one second per byte: byte 2048 is the time 20480000000.
constexpr LONGLONG kUnitsPerByte = 10000000;
}

ReaderPin::ReaderPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, SourceFile* file)
    : CBasePin(L"Reader output", filter, lock, phr, L"Output", PINDIR_OUTPUT), async_(this), file_(file) {
  // Manual reset, so it stays set while requests remain and can wake several waiters during a
  // flush.
  queue_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!queue_event_ && phr) *phr = E_OUTOFMEMORY;
}

ReaderPin::~ReaderPin() {
  // Queued samples each hold a reference, which has to be given back.
  DropQueue();
  if (queue_event_) CloseHandle(queue_event_);
}

STDMETHODIMP ReaderPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // IPin and IAsyncReader both declare BeginFlush and EndFlush, so the reader interface lives in a
  // separate member object.
  if (IsEqualIID(riid, IID_IAsyncReader)) return GetInterface(static_cast<IAsyncReader*>(&async_), ppv);
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT ReaderPin::CheckMediaType(const CMediaType* pmt) {
  if (!file_->IsOpen()) return E_UNEXPECTED;
  if (!IsEqualGUID(pmt->majortype, offered_.majortype)) return S_FALSE;
  // The null subtype is accepted as well, matching the second type that GetMediaType offers.
  if (!IsEqualGUID(pmt->subtype, offered_.subtype) && !IsEqualGUID(pmt->subtype, MEDIASUBTYPE_NULL)) return S_FALSE;
  return S_OK;
}

HRESULT ReaderPin::GetMediaType(int n, CMediaType* pmt) {
  if (!file_->IsOpen()) return E_UNEXPECTED;
  if (n < 0) return E_INVALIDARG;
  if (n > 1) return VFW_S_NO_MORE_ITEMS;
  *pmt = offered_;
  if (n == 1) pmt->SetSubtype(&MEDIASUBTYPE_NULL);  // a plain byte stream
  return S_OK;
}

HRESULT ReaderPin::Active() {
  // Undoes the Cancel from Inactive, so that reads can wait again after a restart.
  file_->Resume();
  return S_OK;
}

HRESULT ReaderPin::Inactive() {
  // Stopping ends whatever still waits for a growing file.
  file_->Cancel();
  return S_OK;
}

HRESULT ReaderPin::RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props, IMemAllocator** actual) {
  if (!props || !actual) return E_POINTER;
  *actual = nullptr;
  ALLOCATOR_PROPERTIES want = *props;
  if (want.cbAlign == 0) want.cbAlign = 1;
  ALLOCATOR_PROPERTIES got{};
  // The caller's allocator is used if it accepts the properties; otherwise a standard one is
  // created. In both cases the caller receives a reference to release.
  if (preferred && SUCCEEDED(preferred->SetProperties(&want, &got))) {
    preferred->AddRef();
    *actual = preferred;
    return S_OK;
  }
  IMemAllocator* alloc = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                reinterpret_cast<void**>(&alloc));
  if (FAILED(hr)) return hr;
  hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) {
    alloc->Release();
    return hr;
  }
  *actual = alloc;
  return S_OK;
}

// Turns a sample's times into a file range: 20480000000 to 40960000000 is position 2048, length
// 2048.
HRESULT ReaderPin::RangeOf(IMediaSample* sample, LONGLONG* pos, LONG* n) {
  REFERENCE_TIME start = 0, stop = 0;
  HRESULT hr = sample->GetTime(&start, &stop);
  if (FAILED(hr)) return hr;
  if (start < 0 || stop < start) return E_INVALIDARG;
  LONGLONG bytes = (stop - start) / kUnitsPerByte;
  // Keeps the read inside the sample's buffer, and by that also within the range of the LONG
  // below.
  if (bytes > sample->GetSize()) return E_INVALIDARG;
  *pos = start / kUnitsPerByte;
  *n = static_cast<LONG>(bytes);
  return S_OK;
}

HRESULT ReaderPin::ReadInto(IMediaSample* sample, DWORD deadline_ms) {
  LONGLONG pos = 0;
  LONG n = 0;
  HRESULT hr = RangeOf(sample, &pos, &n);
  if (FAILED(hr)) return hr;
  BYTE* data = nullptr;
  hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  LONG got = 0;
  hr = file_->Read(pos, n, data, &got, deadline_ms);
  if (hr == VFW_E_TIMEOUT || FAILED(hr)) return hr;
  sample->SetActualDataLength(got);
  if (got < n) {
    // The sample's times describe what it holds.
    REFERENCE_TIME start = pos * kUnitsPerByte, stop = (pos + got) * kUnitsPerByte;
    sample->SetTime(&start, &stop);
  }
  return hr;
}

// The range is checked here so that a bad request fails at once and is never queued. The reference
// keeps the sample alive until WaitForNext hands it back.
HRESULT ReaderPin::Request(IMediaSample* sample, DWORD_PTR user) {
  if (!sample) return E_POINTER;
  LONGLONG pos = 0;
  LONG n = 0;
  HRESULT hr = RangeOf(sample, &pos, &n);
  if (FAILED(hr)) return hr;
  CAutoLock guard(&queue_lock_);
  if (flushing_) return VFW_E_WRONG_STATE;
  sample->AddRef();
  queue_.push_back(Pending{sample, user});
  SetEvent(queue_event_);
  return S_OK;
}

HRESULT ReaderPin::WaitForNext(DWORD timeout, IMediaSample** sample, DWORD_PTR* user) {
  if (!sample || !user) return E_POINTER;
  *sample = nullptr;
  *user = 0;
  // The timeout covers both the wait for a request and the read that follows.
  const DWORD start = GetTickCount();
  if (WaitForSingleObject(queue_event_, timeout) == WAIT_TIMEOUT) return VFW_E_TIMEOUT;
  Pending next{};
  {
    CAutoLock guard(&queue_lock_);
    // Another waiter may have taken the request after the event woke both, or a flush may have set
    // the event with nothing queued.
    if (queue_.empty()) return flushing_ ? VFW_E_WRONG_STATE : VFW_E_TIMEOUT;
    next = queue_.front();
    queue_.pop_front();
    // Request sets the event under the same lock, so no signal gets lost between the test and the
    // reset. During a flush it stays set, so nobody blocks.
    if (queue_.empty() && !flushing_) ResetEvent(queue_event_);
    // A flush returns the queued samples unread, one per call, until the queue is empty.
    if (flushing_) {
      // The caller holds the sample from its allocator; ours goes.
      next.sample->Release();
      *sample = next.sample;
      *user = next.user;
      return VFW_E_WRONG_STATE;
    }
  }
  DWORD left = INFINITE;
  if (timeout != INFINITE) {
    DWORD spent = GetTickCount() - start;
    // With a timeout of 500 ms and 120 ms spent waiting, the read gets 380.
    left = spent >= timeout ? 0 : timeout - spent;
  }
  // Done without queue_lock_: a read may wait for a growing file, and BeginFlushReader needs the
  // lock to cancel it.
  HRESULT hr = ReadInto(next.sample, left);
  if (hr == VFW_E_TIMEOUT) {
    // Not there yet: the request stays first in line.
    CAutoLock guard(&queue_lock_);
    // Goes back to the front with its reference still held, so the order of requests is kept.
    queue_.push_front(next);
    SetEvent(queue_event_);
    return VFW_E_TIMEOUT;
  }
  // Success and read failure both end the request; the caller gets the sample back either way,
  // with the result in hr.
  next.sample->Release();
  *sample = next.sample;
  *user = next.user;
  return hr;
}

HRESULT ReaderPin::SyncReadAligned(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  // Bypasses the queue and waits without a time limit, until the read ends or is cancelled.
  return ReadInto(sample, INFINITE);
}

HRESULT ReaderPin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
  if (!buffer) return E_POINTER;
  LONG got = 0;
  return file_->Read(position, length, buffer, &got, INFINITE);
}

HRESULT ReaderPin::Length(LONGLONG* total, LONGLONG* available) {
  if (!total || !available) return E_POINTER;
  if (!file_->IsOpen()) return E_UNEXPECTED;
  *total = *available = file_->Size();
  // A file that is still being written has no final length yet.
  return file_->Live() ? VFW_S_ESTIMATED : S_OK;
}

HRESULT ReaderPin::BeginFlushReader() {
  CAutoLock guard(&queue_lock_);
  // Set before the cancel and under the lock, so no new request gets in. The event then wakes
  // waiters even if the queue is empty.
  flushing_ = true;
  file_->Cancel();
  SetEvent(queue_event_);
  return S_OK;
}

HRESULT ReaderPin::EndFlushReader() {
  CAutoLock guard(&queue_lock_);
  flushing_ = false;
  file_->Resume();
  // BeginFlushReader set the event regardless of the queue, so it is matched to the queue again.
  // Requests still queued are served normally from here on.
  if (queue_.empty())
    ResetEvent(queue_event_);
  else
    SetEvent(queue_event_);
  return S_OK;
}

void ReaderPin::DropQueue() {
  CAutoLock guard(&queue_lock_);
  for (Pending& p : queue_) p.sample->Release();
  queue_.clear();
}
