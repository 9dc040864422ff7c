#include "dshow/allocator.h"

#include <string.h>

#include <new>

// ---- sample

CMediaSample::CMediaSample(CMemAllocator* allocator, BYTE* buffer, long size)
    : allocator_(allocator), buffer_(buffer), size_(size), actual_(size) {}

CMediaSample::~CMediaSample() { DeleteMediaType(type_); }

STDMETHODIMP CMediaSample::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMediaSample) || IsEqualIID(riid, IID_IMediaSample2))
    return GetInterface(static_cast<IMediaSample2*>(this), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaSample::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&ref_)); }

STDMETHODIMP_(ULONG) CMediaSample::Release() {
  LONG n = InterlockedDecrement(&ref_);
  if (n == 0) allocator_->ReleaseBuffer(this);
  return static_cast<ULONG>(n);
}

void CMediaSample::Reset() {
  actual_ = size_;
  has_start_ = has_stop_ = has_media_time_ = false;
  sync_ = preroll_ = discontinuity_ = false;
  DeleteMediaType(type_);
  type_ = nullptr;
}

STDMETHODIMP CMediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  if (!start || !stop) return E_POINTER;
  if (!has_start_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  if (!has_stop_) {
    *stop = start_ + 1;
    return VFW_S_NO_STOP_TIME;
  }
  *stop = stop_;
  return S_OK;
}

STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
  has_start_ = start != nullptr;
  has_stop_ = start != nullptr && stop != nullptr;
  if (start) start_ = *start;
  if (stop) stop_ = *stop;
  return S_OK;
}

STDMETHODIMP CMediaSample::SetSyncPoint(BOOL on) {
  sync_ = on != FALSE;
  return S_OK;
}

STDMETHODIMP CMediaSample::SetPreroll(BOOL on) {
  preroll_ = on != FALSE;
  return S_OK;
}

STDMETHODIMP CMediaSample::SetDiscontinuity(BOOL on) {
  discontinuity_ = on != FALSE;
  return S_OK;
}

STDMETHODIMP CMediaSample::SetActualDataLength(long n) {
  if (n < 0 || n > size_) return VFW_E_BUFFER_OVERFLOW;
  actual_ = n;
  return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** pmt) {
  if (!pmt) return E_POINTER;
  *pmt = nullptr;
  if (!type_) return S_FALSE;
  *pmt = CreateMediaType(type_);
  return *pmt ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* pmt) {
  DeleteMediaType(type_);
  type_ = nullptr;
  if (!pmt) return S_OK;
  type_ = CreateMediaType(pmt);
  return type_ ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* stop) {
  if (!start || !stop) return E_POINTER;
  if (!has_media_time_) return VFW_E_MEDIA_TIME_NOT_SET;
  *start = media_start_;
  *stop = media_stop_;
  return S_OK;
}

STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* stop) {
  has_media_time_ = start && stop;
  if (has_media_time_) {
    media_start_ = *start;
    media_stop_ = *stop;
  }
  return S_OK;
}

STDMETHODIMP CMediaSample::GetProperties(DWORD size, BYTE* out) {
  if (!out) return E_POINTER;
  AM_SAMPLE2_PROPERTIES p = {};
  p.cbData = sizeof p;
  p.dwTypeSpecificFlags = 0;
  p.dwSampleFlags = (sync_ ? AM_SAMPLE_SPLICEPOINT : 0) | (preroll_ ? AM_SAMPLE_PREROLL : 0) |
                    (discontinuity_ ? AM_SAMPLE_DATADISCONTINUITY : 0) | (type_ ? AM_SAMPLE_TYPECHANGED : 0) |
                    (has_start_ ? AM_SAMPLE_TIMEVALID : 0) | (has_stop_ ? AM_SAMPLE_STOPVALID : 0);
  p.lActual = actual_;
  p.tStart = start_;
  p.tStop = stop_;
  p.dwStreamId = stream_id_;
  p.pMediaType = type_;
  p.pbBuffer = buffer_;
  p.cbBuffer = size_;
  memcpy(out, &p, size < sizeof p ? size : sizeof p);
  return S_OK;
}

STDMETHODIMP CMediaSample::SetProperties(DWORD size, const BYTE* in) {
  if (!in) return E_POINTER;
  if (size < offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer)) return E_INVALIDARG;
  AM_SAMPLE2_PROPERTIES p = {};
  memcpy(&p, in, size < sizeof p ? size : sizeof p);
  if (p.lActual < 0 || p.lActual > size_) return VFW_E_BUFFER_OVERFLOW;
  actual_ = p.lActual;
  sync_ = (p.dwSampleFlags & AM_SAMPLE_SPLICEPOINT) != 0;
  preroll_ = (p.dwSampleFlags & AM_SAMPLE_PREROLL) != 0;
  discontinuity_ = (p.dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0;
  has_start_ = (p.dwSampleFlags & AM_SAMPLE_TIMEVALID) != 0;
  has_stop_ = has_start_ && (p.dwSampleFlags & AM_SAMPLE_STOPVALID) != 0;
  start_ = p.tStart;
  stop_ = p.tStop;
  stream_id_ = p.dwStreamId;
  if (p.dwSampleFlags & AM_SAMPLE_TYPECHANGED) return SetMediaType(p.pMediaType);
  return S_OK;
}

// ---- allocator

CMemAllocator::CMemAllocator(const wchar_t* name, IUnknown* outer, HRESULT*) : CUnknown(name, outer) {}

CMemAllocator::~CMemAllocator() {
  std::lock_guard<std::mutex> guard(lock_);
  FreePool();
}

HRESULT CMemAllocator::Create(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  auto* a = new (std::nothrow) CMemAllocator(L"Memory allocator", nullptr, nullptr);
  *allocator = nullptr;
  if (!a) return E_OUTOFMEMORY;
  return a->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator));
}

STDMETHODIMP CMemAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IMemAllocator)) return GetInterface(static_cast<IMemAllocator*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  if (committed_) return VFW_E_ALREADY_COMMITTED;
  if (free_.size() != all_.size()) return VFW_E_BUFFERS_OUTSTANDING;
  long align = request->cbAlign;
  if (align <= 0 || (align & (align - 1)) != 0) return VFW_E_BADALIGN;
  if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0) return E_INVALIDARG;
  props_ = *request;
  // Each buffer (with its prefix) starts aligned.
  long whole = request->cbBuffer + request->cbPrefix;
  whole = (whole + align - 1) / align * align;
  props_.cbBuffer = whole - request->cbPrefix;
  props_set_ = true;
  *actual = props_;
  return S_OK;
}

STDMETHODIMP CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *props = props_;
  return S_OK;
}

STDMETHODIMP CMemAllocator::Commit() {
  std::lock_guard<std::mutex> guard(lock_);
  if (committed_) return S_OK;
  if (!props_set_) return VFW_E_SIZENOTSET;
  if (all_.empty() && props_.cBuffers > 0) {
    const size_t stride = static_cast<size_t>(props_.cbBuffer + props_.cbPrefix);
    const size_t total = stride * static_cast<size_t>(props_.cBuffers) + static_cast<size_t>(props_.cbAlign);
    memory_ = new (std::nothrow) BYTE[total];
    if (!memory_) return E_OUTOFMEMORY;
    auto base = reinterpret_cast<uintptr_t>(memory_);
    base = (base + static_cast<uintptr_t>(props_.cbAlign) - 1) & ~(static_cast<uintptr_t>(props_.cbAlign) - 1);
    for (long i = 0; i < props_.cBuffers; ++i) {
      BYTE* buffer = reinterpret_cast<BYTE*>(base) + stride * static_cast<size_t>(i) + props_.cbPrefix;
      auto* s = new (std::nothrow) CMediaSample(this, buffer, props_.cbBuffer);
      if (!s) {
        FreePool();
        return E_OUTOFMEMORY;
      }
      all_.push_back(s);
      free_.push_back(s);
    }
  }
  committed_ = true;
  return S_OK;
}

STDMETHODIMP CMemAllocator::Decommit() {
  std::lock_guard<std::mutex> guard(lock_);
  committed_ = false;
  if (free_.size() == all_.size()) FreePool();
  returned_.notify_all();  // waiters in GetBuffer see the decommit
  return S_OK;
}

void CMemAllocator::FreePool() {
  for (CMediaSample* s : all_) delete s;
  all_.clear();
  free_.clear();
  delete[] memory_;
  memory_ = nullptr;
}

STDMETHODIMP CMemAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                      DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  CMediaSample* s = nullptr;
  {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      if (!committed_) return VFW_E_NOT_COMMITTED;
      if (!free_.empty()) break;
      if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
      returned_.wait(guard);
    }
    s = free_.back();
    free_.pop_back();
  }
  s->Reset();
  if (start) s->SetTime(start, stop);
  NonDelegatingAddRef();  // the sample out holds its allocator
  s->AddRef();
  *sample = s;
  return S_OK;
}

STDMETHODIMP CMemAllocator::ReleaseBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  {
    std::lock_guard<std::mutex> guard(lock_);
    free_.push_back(static_cast<CMediaSample*>(sample));
    if (!committed_ && free_.size() == all_.size()) FreePool();
    returned_.notify_one();
  }
  NonDelegatingRelease();
  return S_OK;
}
