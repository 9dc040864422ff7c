#include "dshow/inputpin.h"

#include "dshow/allocator.h"

CBaseInputPin::CBaseInputPin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                             const wchar_t* pin_name)
    : CBasePin(object_name, filter, lock, phr, pin_name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  if (allocator_) allocator_->Release();
}

STDMETHODIMP CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IMemInputPin)) return GetInterface(static_cast<IMemInputPin*>(this), ppv);
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** alloc) {
  if (!alloc) return E_POINTER;
  CAutoLock guard(lock_);
  if (!allocator_) {
    HRESULT hr = CMemAllocator::Create(&allocator_);
    if (FAILED(hr)) {
      allocator_ = nullptr;
      *alloc = nullptr;
      return hr;
    }
  }
  *alloc = allocator_;
  allocator_->AddRef();
  return S_OK;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* alloc, BOOL read_only) {
  if (!alloc) return E_POINTER;
  CAutoLock guard(lock_);
  alloc->AddRef();
  if (allocator_) allocator_->Release();
  allocator_ = alloc;
  read_only_ = read_only != FALSE;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  return E_NOTIMPL;
}

HRESULT CBaseInputPin::CheckStreaming() {
  if (IsStopped()) return VFW_E_WRONG_STATE;
  if (flushing_) return S_FALSE;
  if (run_time_error_) return VFW_E_RUNTIME_ERROR;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  AM_MEDIA_TYPE* pmt = nullptr;
  if (sample->GetMediaType(&pmt) == S_OK && pmt) {
    CMediaType changed(*pmt);
    DeleteMediaType(pmt);
    if (CheckMediaType(&changed) != S_OK) {
      run_time_error_ = true;
      filter_->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
      return VFW_E_INVALIDMEDIATYPE;
    }
  }
  return S_OK;
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long n, long* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  while (*processed < n) {
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

STDMETHODIMP CBaseInputPin::ReceiveCanBlock() { return S_OK; }

STDMETHODIMP CBaseInputPin::BeginFlush() {
  CAutoLock guard(lock_);
  flushing_ = true;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush() {
  CAutoLock guard(lock_);
  flushing_ = false;
  run_time_error_ = false;
  return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  if (allocator_) {
    allocator_->Decommit();
    allocator_->Release();
    allocator_ = nullptr;
  }
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  run_time_error_ = false;
  flushing_ = false;
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->Decommit();
}
