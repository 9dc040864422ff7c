/*
 * Opens a file for an output pin that downstream filters read from. Load opens it, settles the
 * stream type and hands that to the pin, which GetPinCount and GetPin show only while a file is
 * open. GetCurFile returns the stored name and the pin's first type. Load and GetCurFile share
 * lock_, while the live switch goes straight to the file object.
 */
#include "async_reader.h"

#include <uuids.h>
#include <wchar.h>

#include "dshow/mediatype.h"

CUnknown* AsyncReaderFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  auto* f = new (std::nothrow) AsyncReaderFilter(outer, phr);
  if (!f && phr) *phr = E_OUTOFMEMORY;
  return f;
}

// The pin keeps pointers to lock_ and file_. Both are declared before pin_, so they are built
// before it and destroyed after it.
AsyncReaderFilter::AsyncReaderFilter(IUnknown* outer, HRESULT* phr)
    : CBaseFilter(L"BC asinc reader", outer, &lock_, CLSID_BcAsyncReader), pin_(this, &lock_, phr, &file_) {}

AsyncReaderFilter::~AsyncReaderFilter() = default;

STDMETHODIMP AsyncReaderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IFileSourceFilter)) return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcAsyncReaderParams)) return GetInterface(static_cast<IBcAsyncReaderParams*>(this), ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

GUID SniffStreamSubtype(const BYTE* h, LONG n) {
  // Five bytes are required because the pack header case reads h[4].
  if (n >= 5 && h[0] == 0 && h[1] == 0 && h[2] == 1) {
    switch (h[3]) {
      case 0xBA:  // pack header: '01' marks MPEG-2, '0010' MPEG-1
        // A fifth byte of 0x44 masks to 0x40 and means MPEG-2; 0x21 masks to 0 and means MPEG-1.
        return (h[4] & 0xC0) == 0x40 ? MEDIASUBTYPE_MPEG2_PROGRAM : MEDIASUBTYPE_MPEG1System;
      case 0xB3:
        return MEDIASUBTYPE_MPEG1Video;  // a parser tells MPEG-2 by its extension
      default:
        break;
    }
  }
  // Eleven set bits are the sync of an MPEG audio frame.
  if (n >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0) return MEDIASUBTYPE_MPEG1Audio;
  return MEDIASUBTYPE_NULL;
}

STDMETHODIMP AsyncReaderFilter::Load(LPCOLESTR name, const AM_MEDIA_TYPE* pmt) {
  if (!name) return E_POINTER;
  CAutoLock guard(&lock_);
  // One file per filter: a second Load is refused rather than swapping the file under a connected
  // pin.
  if (file_.IsOpen()) return E_UNEXPECTED;
  HRESULT hr = file_.Open(name);
  if (FAILED(hr)) return hr;
  name_ = name;
  CMediaType mt;
  if (pmt) {
    mt = *pmt;
  } else {
    BYTE head[16] = {};
    LONG got = 0;
    file_.Read(0, sizeof head, head, &got, 0);
    // Content that is not recognized, or too short, gives MEDIASUBTYPE_NULL, and the file still
    // loads.
    GUID subtype = SniffStreamSubtype(head, got);
    mt.SetType(&MEDIATYPE_Stream);
    mt.SetSubtype(&subtype);
  }
  pin_.SetStreamType(mt);
  // The pin has just appeared, so pin enumerators created earlier must learn that they are out of
  // date.
  IncrementPinVersion();
  return S_OK;
}

STDMETHODIMP AsyncReaderFilter::GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* pmt) {
  if (!name) return E_POINTER;
  CAutoLock guard(&lock_);
  *name = nullptr;
  // With no file loaded this is a success with a null name, and pmt is left untouched.
  if (!file_.IsOpen()) return S_OK;
  size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
  *name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!*name) return E_OUTOFMEMORY;
  // The size includes the terminating null. The caller frees the copy with CoTaskMemFree.
  memcpy(*name, name_.c_str(), bytes);
  if (pmt) {
    CMediaType mt;
    pin_.GetMediaType(0, &mt);
    HRESULT hr = CopyMediaType(pmt, &mt);
    // The name is taken back, so a failed call leaves the caller nothing to free.
    if (FAILED(hr)) {
      CoTaskMemFree(*name);
      *name = nullptr;
      return hr;
    }
  }
  return S_OK;
}

STDMETHODIMP AsyncReaderFilter::SetLiveFile(LONG live) {
  file_.SetLive(live != 0);
  return S_OK;
}

STDMETHODIMP AsyncReaderFilter::GetLiveFile(LONG* live) {
  if (!live) return E_POINTER;
  *live = file_.Live() ? 1 : 0;
  return S_OK;
}
