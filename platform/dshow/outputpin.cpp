#include "dshow/outputpin.h"

#include "dshow/allocator.h"

CBaseOutputPin::CBaseOutputPin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT* phr,
                               const wchar_t* pin_name)
    : CBasePin(object_name, filter, lock, phr, pin_name, PINDIR_OUTPUT) {}

CBaseOutputPin::~CBaseOutputPin() { ReleaseTransport(); }

void CBaseOutputPin::ReleaseTransport() {
  if (allocator_) {
    allocator_->Release();
    allocator_ = nullptr;
  }
  if (input_) {
    input_->Release();
    input_ = nullptr;
  }
}

HRESULT CBaseOutputPin::CheckConnect(IPin* peer) {
  HRESULT hr = CBasePin::CheckConnect(peer);
  if (FAILED(hr)) return hr;
  IMemInputPin* input = nullptr;
  hr = peer->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input));
  if (FAILED(hr) || !input) return E_NOINTERFACE;
  if (input_) input_->Release();
  input_ = input;
  return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
  if (!input_) return VFW_E_NOT_CONNECTED;
  return DecideAllocator(input_, &allocator_);
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (allocator_) allocator_->Decommit();
  ReleaseTransport();
  return S_OK;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** alloc) {
  return CMemAllocator::Create(alloc);
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) {
  *alloc = nullptr;
  ALLOCATOR_PROPERTIES props = {};
  // The downstream pin's requirements are a starting point for our sizes.
  pin->GetAllocatorRequirements(&props);
  if (props.cbAlign == 0) props.cbAlign = 1;

  HRESULT hr = pin->GetAllocator(alloc);
  if (SUCCEEDED(hr) && *alloc) {
    hr = DecideBufferSize(*alloc, &props);
    if (SUCCEEDED(hr)) {
      hr = pin->NotifyAllocator(*alloc, FALSE);
      if (SUCCEEDED(hr)) return S_OK;
    }
  }
  if (*alloc) {
    (*alloc)->Release();
    *alloc = nullptr;
  }
  hr = InitAllocator(alloc);
  if (FAILED(hr) || !*alloc) {
    *alloc = nullptr;
    return FAILED(hr) ? hr : E_FAIL;
  }
  hr = DecideBufferSize(*alloc, &props);
  if (SUCCEEDED(hr)) {
    hr = pin->NotifyAllocator(*alloc, FALSE);
    if (SUCCEEDED(hr)) return S_OK;
  }
  (*alloc)->Release();
  *alloc = nullptr;
  return hr;
}

HRESULT CBaseOutputPin::Active() {
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->Decommit();
}

STDMETHODIMP CBaseOutputPin::EndOfStream() { return E_UNEXPECTED; }
STDMETHODIMP CBaseOutputPin::BeginFlush() { return E_UNEXPECTED; }
STDMETHODIMP CBaseOutputPin::EndFlush() { return E_UNEXPECTED; }

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                          DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->GetBuffer(sample, start, stop, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  if (!input_) return VFW_E_NOT_CONNECTED;
  return input_->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  IPin* peer = connected_;
  if (!peer) return VFW_E_NOT_CONNECTED;
  return peer->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
  IPin* peer = connected_;
  if (!peer) return VFW_E_NOT_CONNECTED;
  return peer->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
  IPin* peer = connected_;
  if (!peer) return VFW_E_NOT_CONNECTED;
  return peer->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  IPin* peer = connected_;
  if (!peer) return VFW_E_NOT_CONNECTED;
  return peer->NewSegment(start, stop, rate);
}
