#include "video_pin.h"

#include <dshow.h>

#include "capture_filter.h"
#include "card_state.h"
#include "pin_category.h"
#include "video_formats.h"

namespace card {

VideoPin::VideoPin(CaptureFilter* filter, CCritSec* lock, const wchar_t* name, const GUID& category)
    : LivePin(L"video pin", filter, lock, name), capture_(filter), category_(category) {}

VideoPin::~VideoPin() = default;

STDMETHODIMP VideoPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMStreamConfig)) return GetInterface(static_cast<IAMStreamConfig*>(this), ppv);
  if (IsEqualIID(riid, IID_IKsPropertySet)) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
  return LivePin::NonDelegatingQueryInterface(riid, ppv);
}

bool VideoPin::Lines525() const { return capture_->Card()->Is525Lines(); }

HRESULT VideoPin::CheckMediaType(const CMediaType* pmt) {
  HRESULT hr = ParseVideoType(pmt, Lines525(), nullptr, nullptr);
  if (hr != S_OK) return hr;
  if (format_set_) {
    FrameFormat a, b;
    REFERENCE_TIME ta, tb;
    ParseVideoType(pmt, Lines525(), &a, &ta);
    if (ParseVideoType(&format_, Lines525(), &b, &tb) != S_OK) return S_FALSE;
    if (a.pixels != b.pixels || a.width != b.width || a.height != b.height || ta != tb) return S_FALSE;
  }
  return S_OK;
}

HRESULT VideoPin::GetMediaType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  if (format_set_) {
    if (n > 0) return VFW_S_NO_MORE_ITEMS;
    *pmt = format_;
    return S_OK;
  }
  return OfferedVideoType(n, Lines525(), pmt) ? S_OK : VFW_S_NO_MORE_ITEMS;
}

HRESULT VideoPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = ParseVideoType(pmt, Lines525(), &frame_, &frame_time_);
  if (FAILED(hr)) return hr;
  return CBaseOutputPin::SetMediaType(pmt);
}

HRESULT VideoPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) {
  ALLOCATOR_PROPERTIES want = *request, got{};
  if (want.cBuffers < 4) want.cBuffers = 4;
  LONG bytes = static_cast<LONG>(FrameBytes(frame_));
  if (want.cbBuffer < bytes) want.cbBuffer = bytes;
  if (want.cbAlign < 1) want.cbAlign = 1;
  HRESULT hr = alloc->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  return got.cbBuffer < bytes ? E_FAIL : S_OK;
}

bool VideoPin::FillUnit(IMediaSample* sample, LONGLONG n) {
  BYTE* data = nullptr;
  size_t bytes = FrameBytes(frame_);
  if (FAILED(sample->GetPointer(&data)) || sample->GetSize() < static_cast<long>(bytes)) return false;
  CardState* card = capture_->Card();
  REFERENCE_TIME start = n * frame_time_, stop = start + frame_time_;
  Scene scene = DescribeScene(card->VideoSource(), card->TunedHz(), start);
  if (card->Route(kOutVideoDecoder) == -1 || !capture_->OutputEnabled()) {
    scene = Scene{};
    scene.noise = 255;
  }
  scene.frame_number = static_cast<uint32_t>(n);
  SYSTEMTIME st;
  GetLocalTime(&st);
  scene.clock = WallClock{st.wHour, st.wMinute, st.wSecond};
  scene.controls = card->Controls();
  generator_.Render(scene, frame_, data);
  sample->SetTime(&start, &stop);
  LONGLONG ms = n, me = n + 1;
  sample->SetMediaTime(&ms, &me);
  sample->SetSyncPoint(TRUE);
  sample->SetActualDataLength(static_cast<long>(bytes));
  return true;
}

STDMETHODIMP VideoPin::SetFormat(AM_MEDIA_TYPE* pmt) {
  CAutoLock g(lock_);
  if (!capture_->IsStopped()) return VFW_E_NOT_STOPPED;
  if (!pmt) {
    format_set_ = false;
    return S_OK;
  }
  HRESULT hr = ParseVideoType(pmt, Lines525(), nullptr, nullptr);
  if (hr != S_OK) return VFW_E_INVALIDMEDIATYPE;
  CMediaType wanted(*pmt);
  IPin* peer = GetConnected();
  if (peer) {
    if (CurrentMediaType() == wanted) return S_OK;
    if (peer->QueryAccept(&wanted) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
    peer->AddRef();
    CMediaType old = CurrentMediaType();
    peer->Disconnect();
    Disconnect();
    bool was_set = format_set_;
    CMediaType was = format_;
    format_ = wanted;
    format_set_ = true;
    hr = Connect(peer, &wanted);
    if (FAILED(hr)) {
      format_ = was;
      format_set_ = was_set;
      Connect(peer, &old);
    }
    peer->Release();
    return hr;
  }
  format_ = wanted;
  format_set_ = true;
  return S_OK;
}

STDMETHODIMP VideoPin::GetFormat(AM_MEDIA_TYPE** pmt) {
  if (!pmt) return E_POINTER;
  CAutoLock g(lock_);
  CMediaType mt;
  if (IsConnected()) mt = CurrentMediaType();
  else if (format_set_) mt = format_;
  else OfferedVideoType(0, Lines525(), &mt);
  *pmt = CreateMediaType(&mt);
  return *pmt ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP VideoPin::GetNumberOfCapabilities(int* count, int* size) {
  if (!count || !size) return E_POINTER;
  *count = OfferedVideoTypeCount();
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

STDMETHODIMP VideoPin::GetStreamCaps(int index, AM_MEDIA_TYPE** pmt, BYTE* caps) {
  if (!pmt || !caps) return E_POINTER;
  CMediaType mt;
  if (index < 0) return E_INVALIDARG;
  if (!OfferedVideoType(index, Lines525(), &mt)) return S_FALSE;
  *pmt = CreateMediaType(&mt);
  if (!*pmt) return E_OUTOFMEMORY;
  VideoCaps(Lines525(), reinterpret_cast<VIDEO_STREAM_CONFIG_CAPS*>(caps));
  return S_OK;
}

STDMETHODIMP VideoPin::Set(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID, DWORD) { return PinCategorySet(set, id); }

STDMETHODIMP VideoPin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD size, DWORD* returned) {
  return PinCategoryGet(category_, set, id, data, size, returned);
}

STDMETHODIMP VideoPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  return PinCategoryQuerySupported(set, id, support);
}

}  // namespace card
