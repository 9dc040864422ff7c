#include "encoder_pins.h"

#include "encoder_filter.h"

namespace {
// {8596E5F0-0DA5-11D0-BD21-00A0C911CE86}
constexpr CLSID kFileWriter = {0x8596E5F0, 0x0DA5, 0x11D0, {0xBD, 0x21, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
}  // namespace

EncoderInputPin::EncoderInputPin(EncoderFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin(L"Encoder input", filter, lock, phr, L"Input"), encoder_(filter) {}

HRESULT EncoderInputPin::CheckMediaType(const CMediaType* pmt) { return encoder_->CheckInputType(pmt); }

HRESULT EncoderInputPin::CompleteConnect(IPin* peer) {
  HRESULT hr = CBaseInputPin::CompleteConnect(peer);
  if (FAILED(hr)) return hr;
  hr = encoder_->SetInputType(&mt_);
  if (FAILED(hr)) return hr;
  return encoder_->PrepareCodec();
}

HRESULT EncoderInputPin::BreakConnect() {
  encoder_->ReleaseCodec();
  EncoderOutputPin* out = encoder_->output_pin();
  if (out->IsConnected()) out->ReleaseTransport();
  return CBaseInputPin::BreakConnect();
}

HRESULT EncoderInputPin::Active() {
  CAutoLock guard(encoder_->filter_lock());
  if (!IsConnected()) return S_OK;
  HRESULT hr = CBaseInputPin::Active();
  if (FAILED(hr)) return hr;
  hr = encoder_->StartStreaming();
  streaming_ = true;
  return hr;
}

HRESULT EncoderInputPin::Inactive() {
  CAutoLock guard(encoder_->receive_lock());
  streaming_ = false;
  CBaseInputPin::Inactive();
  encoder_->StopCodec(0);
  return S_OK;
}

STDMETHODIMP EncoderInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  CAutoLock guard(encoder_->receive_lock());
  if (!streaming_ || !encoder_->started()) return S_OK;
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  if (sample_event >= 0x8000) {
    REFERENCE_TIME t0 = 0, t1 = 0;
    sample->GetTime(&t0, &t1);
    auto t = static_cast<ULONGLONG>(t0);
    encoder_->NotifyEvent(sample_event, static_cast<LONG_PTR>(static_cast<DWORD>(t)),
                          static_cast<LONG_PTR>(static_cast<DWORD>(t >> 32)));
  }
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return S_OK;
  hr = encoder_->EncodeSample(encoder_->codec_instance(), sample);
  if (hr != 0) encoder_->NotifyEvent(EC_ERRORABORT, hr, 0);
  return hr;
}

STDMETHODIMP EncoderInputPin::EndOfStream() {
  CAutoLock guard(encoder_->receive_lock());
  return encoder_->StopCodec(0);
}

STDMETHODIMP EncoderInputPin::BeginFlush() {
  CAutoLock guard(encoder_->filter_lock());
  if (!IsConnected() || !encoder_->output_pin()->IsConnected()) return VFW_E_NOT_CONNECTED;
  CBaseInputPin::BeginFlush();
  return encoder_->output_pin()->DeliverBeginFlush();
}

STDMETHODIMP EncoderInputPin::EndFlush() {
  CAutoLock guard(encoder_->filter_lock());
  if (!IsConnected() || !encoder_->output_pin()->IsConnected()) return VFW_E_NOT_CONNECTED;
  HRESULT hr = encoder_->output_pin()->DeliverEndFlush();
  CBaseInputPin::EndFlush();
  return hr;
}

STDMETHODIMP EncoderInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  CBaseInputPin::NewSegment(start, stop, rate);
  return encoder_->output_pin()->DeliverNewSegment(start, stop, rate);
}

EncoderOutputPin::EncoderOutputPin(EncoderFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin(L"Encoder output", filter, lock, phr, L"Output"), encoder_(filter) {}

HRESULT EncoderOutputPin::CheckMediaType(const CMediaType* pmt) {
  if (!encoder_->input_pin()->IsConnected()) return E_FAIL;
  CAutoLock guard(encoder_->filter_lock());
  return encoder_->CheckOutputType(pmt);
}

HRESULT EncoderOutputPin::GetMediaType(int n, CMediaType* pmt) {
  if (!encoder_->input_pin()->IsConnected()) return E_FAIL;
  CAutoLock guard(encoder_->filter_lock());
  return encoder_->GetOutputType(n, pmt);
}

HRESULT EncoderOutputPin::SetMediaType(const CMediaType* pmt) {
  if (!encoder_->input_pin()->IsConnected()) return E_FAIL;
  CAutoLock guard(encoder_->filter_lock());
  HRESULT hr = CBaseOutputPin::SetMediaType(pmt);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT EncoderOutputPin::CompleteConnect(IPin* peer) {
  if (!encoder_->input_pin()->IsConnected()) return E_FAIL;
  CAutoLock guard(encoder_->filter_lock());
  HRESULT hr = CBaseOutputPin::CompleteConnect(peer);
  if (SUCCEEDED(hr) && encoder_->variant() == EncoderFilter::Variant::kAudio) {
    to_file_writer = false;
    PIN_INFO info = {};
    if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) {
      CLSID clsid = GUID_NULL;
      if (SUCCEEDED(info.pFilter->GetClassID(&clsid))) to_file_writer = IsEqualCLSID(clsid, kFileWriter) != 0;
      info.pFilter->Release();
    }
  }
  return hr;
}

HRESULT EncoderOutputPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  ALLOCATOR_PROPERTIES want = {};
  want.cBuffers = 1;
  want.cbBuffer = static_cast<long>(encoder_->output_buffer_size);
  want.cbAlign = 1;
  want.cbPrefix = 0;
  ALLOCATOR_PROPERTIES got = {};
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  if (got.cBuffers < want.cBuffers || got.cbBuffer < want.cbBuffer) return E_FAIL;
  return S_OK;
}

STDMETHODIMP EncoderOutputPin::Notify(IBaseFilter* sender, Quality q) {
  EncoderInputPin* in = encoder_->input_pin();
  if (IQualityControl* sink = in->QualitySink()) return sink->Notify(encoder_, q);
  IPin* upstream = in->GetConnected();
  if (!upstream) return VFW_E_NOT_FOUND;
  IQualityControl* qc = nullptr;
  if (FAILED(upstream->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&qc))) || !qc)
    return VFW_E_NOT_FOUND;
  HRESULT hr = qc->Notify(encoder_, q);
  qc->Release();
  return hr;
}
