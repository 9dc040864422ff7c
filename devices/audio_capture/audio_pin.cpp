/*
 * Negotiates the capture pin's PCM format and fills its sample buffers with generated sound. A
 * format fixed by SetFormat narrows what CheckMediaType and GetMediaType allow; SetMediaType then
 * records the agreed one in format_. Buffer size, unit times and FillUnit all derive from format_,
 * so it has to be current before any of them runs. FillUnit asks the filter for the recording
 * source and level at each buffer, so mixer changes take effect from the next buffer on.
 */
#include "audio_pin.h"

#include <string.h>

#include <dshow.h>

#include "audio_filter.h"
#include "card_state.h"
#include "pin_category.h"

namespace card {

AudioPin::AudioPin(AudioCaptureFilter* filter, CCritSec* lock)
    : LivePin(L"audio pin", filter, lock, L"Capture"), capture_(filter) {}

STDMETHODIMP AudioPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMStreamConfig)) return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
  if (IsEqualIID(riid, IID_IKsPropertySet)) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
  return LivePin::NonDelegatingQueryInterface(riid, ppv);
}

// A fixed format is compared by rate and channel count alone, so another valid description of the
// same PCM format still passes.
HRESULT AudioPin::CheckMediaType(const CMediaType* pmt) {
  AudioFormat a;
  if (ParseAudioType(pmt, &a) != S_OK) return S_FALSE;
  if (format_set_) {
    AudioFormat b;
    ParseAudioType(&set_type_, &b);
    if (a.rate != b.rate || a.channels != b.channels) return S_FALSE;
  }
  return S_OK;
}

HRESULT AudioPin::GetMediaType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  if (format_set_) {
    if (n > 0) return VFW_S_NO_MORE_ITEMS;
    *pmt = set_type_;
    return S_OK;
  }
  return OfferedAudioType(n, pmt) ? S_OK : VFW_S_NO_MORE_ITEMS;
}

HRESULT AudioPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = ParseAudioType(pmt, &format_);
  if (FAILED(hr)) return hr;
  return LivePin::SetMediaType(pmt);
}

// Raises the request to the pin's minimum and never lowers it. At 48 kHz stereo a buffer is 1920
// frames * 2 bytes * 2 channels = 7680 bytes, and eight of them hold 320 ms. The allocator may
// grant less than asked, hence the check of got.
HRESULT AudioPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  ALLOCATOR_PROPERTIES want = *request, got{};
  if (want.cBuffers < 8) want.cBuffers = 8;
  LONG bytes = static_cast<LONG>(FramesPerBuffer() * 2 * format_.channels);
  if (want.cbBuffer < bytes) want.cbBuffer = bytes;
  if (want.cbAlign < 1) want.cbAlign = 1;
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  return got.cbBuffer < bytes ? E_FAIL : S_OK;
}

// At 48 kHz a unit has 1920 frames, so unit 1 starts at 1 * 1920 * 10000000 / 48000 = 400000,
// which is 40 ms in 100 ns steps.
REFERENCE_TIME AudioPin::UnitStart(LONGLONG n) const {
  return n * FramesPerBuffer() * 10000000LL / format_.rate;
}

// The inverse of UnitStart, rounded down: at 48 kHz time 399999 still lies in unit 0 and 400000 in
// unit 1.
LONGLONG AudioPin::UnitAt(REFERENCE_TIME t) const {
  return t * format_.rate / (10000000LL * FramesPerBuffer());
}

bool AudioPin::FillUnit(IMediaSample* sample, LONGLONG n) {
  BYTE* data = nullptr;
  DWORD frames = FramesPerBuffer();
  long bytes = static_cast<long>(frames * 2 * format_.channels);
  if (FAILED(sample->GetPointer(&data)) || sample->GetSize() < bytes) return false;
  AudioInput input = AudioInput::kNone;
  double level = 1.0;
  capture_->RecordingSource(&input, &level);
  CardState& card = CardState::Get(0);
  auto* pcm = reinterpret_cast<int16_t*>(data);
  // The position comes from n and not from a running count, so a skipped unit leaves the sound in
  // step with its time stamps.
  uint64_t first = static_cast<uint64_t>(n) * frames;
  generator_.Render(input, card.TunedHz(), format_.rate, format_.channels, first, frames, pcm);
  if (level < 1.0)
    for (DWORD i = 0; i < frames * format_.channels; ++i) pcm[i] = static_cast<int16_t>(pcm[i] * level);
  // The stop time is computed as the next unit's start, so consecutive buffers meet without gap or
  // overlap. The media times below count sample frames instead of 100 ns steps.
  REFERENCE_TIME start = UnitStart(n), stop = UnitStart(n + 1);
  sample->SetTime(&start, &stop);
  LONGLONG ms = static_cast<LONGLONG>(first), me = static_cast<LONGLONG>(first + frames);
  sample->SetMediaTime(&ms, &me);
  sample->SetSyncPoint(TRUE);
  sample->SetActualDataLength(bytes);
  return true;
}

// A null type lifts the restriction again. Without a peer the type is only stored for the next
// connection; with one, the pin reconnects at once and goes back to the old type if that fails.
STDMETHODIMP AudioPin::SetFormat(AM_MEDIA_TYPE* pmt) {
  CAutoLock g(lock_);
  if (!capture_->IsStopped()) return VFW_E_NOT_STOPPED;
  if (!pmt) {
    format_set_ = false;
    return S_OK;
  }
  if (ParseAudioType(pmt, nullptr) != S_OK) return VFW_E_INVALIDMEDIATYPE;
  CMediaType wanted(*pmt);
  IPin* peer = GetConnected();
  if (!peer) {
    set_type_ = wanted;
    format_set_ = true;
    return S_OK;
  }
  if (CurrentMediaType() == wanted) return S_OK;
  // Asked before anything is torn down, so a refusal leaves the present connection as it was.
  if (peer->QueryAccept(&wanted) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  // Disconnecting drops the pin's own reference to the peer; this one keeps it alive for the
  // reconnect.
  peer->AddRef();
  CMediaType old = CurrentMediaType();
  bool was_set = format_set_;
  CMediaType was = set_type_;
  peer->Disconnect();
  Disconnect();
  // Must precede Connect, since CheckMediaType would otherwise measure the new type against the
  // previously fixed one.
  set_type_ = wanted;
  format_set_ = true;
  HRESULT hr = Connect(peer, &wanted);
  if (FAILED(hr)) {
    // The old restriction has to be back before the old type is tried again, for the same reason.
    // hr keeps the error of the first attempt.
    set_type_ = was;
    format_set_ = was_set;
    Connect(peer, &old);
  }
  peer->Release();
  return hr;
}

STDMETHODIMP AudioPin::GetFormat(AM_MEDIA_TYPE** pmt) {
  if (!pmt) return E_POINTER;
  CAutoLock g(lock_);
  CMediaType mt;
  if (IsConnected()) mt = CurrentMediaType();
  else if (format_set_) mt = set_type_;
  else OfferedAudioType(0, &mt);
  *pmt = CreateMediaType(&mt);
  return *pmt ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP AudioPin::GetNumberOfCapabilities(int* count, int* size) {
  if (!count || !size) return E_POINTER;
  *count = OfferedAudioTypeCount();
  *size = sizeof(AUDIO_STREAM_CONFIG_CAPS);
  return S_OK;
}

// Lists every offered format even while SetFormat has fixed one, unlike GetMediaType. The caller
// frees *pmt, and caps needs room for the size GetNumberOfCapabilities reports.
STDMETHODIMP AudioPin::GetStreamCaps(int index, AM_MEDIA_TYPE** pmt, BYTE* caps) {
  if (!pmt || !caps) return E_POINTER;
  if (index < 0) return E_INVALIDARG;
  CMediaType mt;
  if (!OfferedAudioType(index, &mt)) return S_FALSE;
  *pmt = CreateMediaType(&mt);
  if (!*pmt) return E_OUTOFMEMORY;
  AudioCaps(reinterpret_cast<AUDIO_STREAM_CONFIG_CAPS*>(caps));
  return S_OK;
}

STDMETHODIMP AudioPin::Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID, DWORD) { return PinCategorySet(set, id); }

STDMETHODIMP AudioPin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size, DWORD* returned) {
  return PinCategoryGet(PIN_CATEGORY_CAPTURE, set, id, data, size, returned);
}

STDMETHODIMP AudioPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  return PinCategoryQuerySupported(set, id, support);
}

}  // namespace card
