#include "encoder_filter.h"

#include <string.h>

#include <new>

#include "deliver_bufstream.h"

namespace {

int32_t DeliverToFilter(void* context, const uint8_t* data, uint32_t length, int64_t stamp) {
  return static_cast<int32_t>(static_cast<EncoderFilter*>(context)->DeliverBytes(data, length, stamp));
}

}  // namespace

EncoderFilter::EncoderFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const char* registry_key,
                             Variant variant, HRESULT* phr)
    : CBaseFilter(name, outer, &filter_lock_, clsid),
      CPersistStream(outer, phr),
      input_(this, &filter_lock_, phr),
      output_(this, &filter_lock_, phr),
      variant_(variant) {
  resource_callback = filters_resource_callback;
  lstrcpynA(registry_key_, registry_key ? registry_key : "", sizeof registry_key_);
  trace_level = ReadRegistryValue("TraceLevel", 4);
  if (variant_ == Variant::kVideo) {
    output_buffer_size = ReadRegistryValue("OutputBufferSize", 0x10000);
    send_on_frame = ReadRegistryValue("SendBufferOnFrame", 0);
  } else {
    output_buffer_size = 4096;
  }
}

EncoderFilter::~EncoderFilter() {
  ReleaseCodec();
  if (seeking_) seeking_->NonDelegatingRelease();
}

uint32_t EncoderFilter::ReadRegistryValue(const char* value, uint32_t deflt) const {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, registry_key_, 0, KEY_READ, &key) != ERROR_SUCCESS) return deflt;
  DWORD data = 0, size = sizeof data, type = 0;
  LONG rc = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || size != sizeof data) return deflt;
  return data;
}

STDMETHODIMP EncoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_ISpecifyPropertyPages))
    return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  if (IsEqualIID(riid, IID_IPersistStream)) return GetInterface(static_cast<IPersistStream*>(this), ppv);
  if (IsEqualIID(riid, IID_IMediaSeeking) || IsEqualIID(riid, IID_IMediaPosition)) {
    CAutoLock guard(&filter_lock_);
    if (input_.IsConnected()) {
      if (!seeking_) {
        HRESULT hr = S_OK;
        seeking_ = new (std::nothrow) CPosPassThru(L"Encoder seeking", GetOwner(), &hr, &input_);
        if (!seeking_) return E_OUTOFMEMORY;
        seeking_->NonDelegatingAddRef();
      }
      return seeking_->NonDelegatingQueryInterface(riid, ppv);
    }
  }
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* EncoderFilter::GetPin(int n) {
  if (n == 0) return &input_;
  if (n == 1) return &output_;
  return nullptr;
}

bool EncoderFilter::IsActive() {
  CAutoLock guard(&filter_lock_);
  return state_ == State_Paused || state_ == State_Running;
}

HRESULT EncoderFilter::StopCodec(int abort) {
  HRESULT hr = S_OK;
  if (started_) {
    hr = FinishCodec(instance_, abort);
    started_ = false;
  }
  if (bufstream_) close_bufstream(&bufstream_, abort);
  if (eos_owed_) {
    eos_owed_ = false;
    output_.DeliverEndOfStream();
  }
  return hr;
}

HRESULT EncoderFilter::ReleaseCodec() {
  StopCodec(1);
  if (instance_) {
    FreeCodec(instance_);
    instance_ = nullptr;
  }
  return S_OK;
}

HRESULT EncoderFilter::PrepareCodec() {
  ReleaseCodec();
  HRESULT rc = CreateCodec(&instance_, resource_callback, create_option);
  if (rc != 0) return rc;
  if (variant_ == Variant::kVideo)
    bufstream_ = open_deliver_bufstream(DeliverToFilter, this, output_buffer_size, send_on_frame ? 1u : 0u,
                                        filters_error_print);
  else
    bufstream_ = open_deliver_bufstream(DeliverToFilter, this, output_buffer_size, filters_error_print,
                                        stream_start);
  if (!bufstream_) {
    ReleaseCodec();
    return E_OUTOFMEMORY;
  }
  eos_owed_ = false;
  return S_OK;
}

HRESULT EncoderFilter::StartStreaming() {
  if (PrepareCodec() != S_OK) return E_FAIL;
  if (FAILED(StartCodec(instance_, bufstream_))) return E_FAIL;
  started_ = true;
  return S_OK;
}

STDMETHODIMP EncoderFilter::Pause() {
  CAutoLock guard(&filter_lock_);
  CAutoLock streaming(&receive_lock_);
  if (state_ == State_Paused) return S_OK;
  if (!input_.IsConnected()) {
    output_.DeliverEndOfStream();
    state_ = State_Paused;
    return S_OK;
  }
  if (!output_.IsConnected()) {
    state_ = State_Paused;
    return S_OK;
  }
  if (state_ == State_Stopped) {
    output_position = 0;
    // The output allocator is committed before the codec run starts, so that
    // bytes a codec writes at its start can already be delivered.
    HRESULT hr = output_.Active();
    if (FAILED(hr)) return hr;
    hr = input_.Active();
    if (FAILED(hr)) {
      output_.Inactive();
      return hr;
    }
    eos_owed_ = true;
    state_ = State_Paused;
    return S_OK;
  }
  // From Running: the codec run goes on, so that a later Run continues the
  // same stream; a paused filter still encodes what it receives.
  state_ = State_Paused;
  return S_OK;
}

STDMETHODIMP EncoderFilter::Stop() {
  CAutoLock guard(&filter_lock_);
  if (state_ == State_Stopped) return S_OK;
  if (input_.IsConnected() && output_.IsConnected()) {
    input_.Inactive();
    CAutoLock streaming(&receive_lock_);
    output_.Inactive();
  }
  state_ = State_Stopped;
  return S_OK;
}

STDMETHODIMP EncoderFilter::Run(REFERENCE_TIME start) { return CBaseFilter::Run(start); }

HRESULT EncoderFilter::DeliverBytes(const uint8_t* data, uint32_t length, int64_t stamp) {
  const bool audio = variant_ == Variant::kAudio;
  HRESULT hr = S_OK;
  while (length > 0) {
    IMediaSample* sample = nullptr;
    hr = output_.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr) || !sample) {
      if (SUCCEEDED(hr)) hr = E_FAIL;
      break;
    }
    BYTE* dst = nullptr;
    sample->GetPointer(&dst);
    long room = sample->GetSize();
    uint32_t n = room > 0 && static_cast<uint32_t>(room) < length ? static_cast<uint32_t>(room) : length;
    if (!dst || room <= 0) {
      sample->Release();
      hr = E_FAIL;
      break;
    }
    memcpy(dst, data, n);
    sample->SetActualDataLength(static_cast<long>(n));
    if (!audio || output_.to_file_writer) {
      // Byte positions: what the File Writer takes as file offsets.
      REFERENCE_TIME t0 = output_position, t1 = output_position + n;
      sample->SetTime(&t0, &t1);
    } else {
      REFERENCE_TIME t0 = stamp, t1 = stamp + 1;
      sample->SetTime(&t0, &t1);
      sample->SetSyncPoint(stamp >= 0 ? TRUE : FALSE);
      stamp = -1;
    }
    output_position += n;
    hr = output_.Deliver(sample);
    sample->Release();
    data += n;
    length -= n;
    if (audio ? FAILED(hr) : hr != S_OK) break;
  }
  if (!audio) {
    if (hr != S_OK) {
      NotifyEvent(EC_ERRORABORT, hr, 0);
      if (hr == S_FALSE) hr = E_FAIL;
    }
  } else if (FAILED(hr)) {
    NotifyEvent(EC_STREAM_ERROR_STOPPED, hr, 0);
  }
  return hr;
}
