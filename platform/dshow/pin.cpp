/*
 * Implements the connection logic shared by input and output pins. Connect runs on the pin that
 * starts the connection: it picks candidate media types through AgreeMediaType and TryMediaTypes,
 * and AttemptConnection offers one to the peer's ReceiveConnection. Both sides record the peer in
 * connected_ and the agreed type in mt_, and ClearConnection resets the two together. Connecting
 * and disconnecting need a stopped filter and run under the lock passed to the constructor, which
 * the helper methods expect to be held already.
 */
#include "dshow/pin.h"

#include <string.h>
#include <wchar.h>

#include <new>

CBasePin::CBasePin(const wchar_t* object_name, CBaseFilter* filter, CCritSec* lock, HRESULT*,
                   const wchar_t* pin_name, PIN_DIRECTION dir)
    : CUnknown(object_name, nullptr), filter_(filter), lock_(lock), dir_(dir) {
  // A null name becomes an empty string, so pin_name_ is never null and QueryId can measure it
  // without a test.
  size_t n = pin_name ? wcslen(pin_name) + 1 : 1;
  pin_name_ = new wchar_t[n];
  if (pin_name)
    memcpy(pin_name_, pin_name, n * sizeof(wchar_t));
  else
    pin_name_[0] = 0;
}

CBasePin::~CBasePin() {
  if (connected_) connected_->Release();
  delete[] pin_name_;
}

STDMETHODIMP CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IPin)) return GetInterface(static_cast<IPin*>(this), ppv);
  if (IsEqualIID(riid, IID_IQualityControl)) return GetInterface(static_cast<IQualityControl*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// A pin lives as long as its filter: its references are the filter's.
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingAddRef() { return filter_->AddRef(); }
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingRelease() { return filter_->Release(); }

// VFW_S_NO_MORE_ITEMS is a success code, so callers must compare with S_OK to learn whether a type
// was delivered.
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT CBasePin::SetMediaType(const CMediaType* pmt) {
  mt_ = *pmt;
  return S_OK;
}

HRESULT CBasePin::CheckConnect(IPin* peer) {
  PIN_DIRECTION d;
  HRESULT hr = peer->QueryDirection(&d);
  if (FAILED(hr)) return hr;
  // Two outputs or two inputs can't be joined; the peer must have the opposite direction.
  if (d == dir_) return VFW_E_INVALID_DIRECTION;
  return S_OK;
}

HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }
HRESULT CBasePin::BreakConnect() { return S_OK; }

void CBasePin::ClearConnection() {
  if (connected_) {
    connected_->Release();
    connected_ = nullptr;
  }
  FreeMediaType(mt_);
  // Freeing releases what the type owns, and zeroing then removes the stale pointers so they can't
  // be freed twice. The cast confines memset to the plain AM_MEDIA_TYPE part of mt_.
  memset(static_cast<AM_MEDIA_TYPE*>(&mt_), 0, sizeof(AM_MEDIA_TYPE));
}

// Tries exactly one media type and leaves the pin unconnected if any step fails, so the caller can
// go on to the next type.
HRESULT CBasePin::AttemptConnection(IPin* receive_pin, const CMediaType* pmt) {
  HRESULT hr = CheckConnect(receive_pin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  hr = CheckMediaType(pmt);
  if (hr != S_OK) {
    BreakConnect();
    // CheckMediaType may refuse with S_FALSE, which is a success code. It is changed into an error
    // here because callers test this result with SUCCEEDED.
    return SUCCEEDED(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  }
  // The peer and type are recorded before ReceiveConnection, so a peer that queries this pin
  // during that call already sees the connection.
  connected_ = receive_pin;
  connected_->AddRef();
  hr = SetMediaType(pmt);
  if (SUCCEEDED(hr)) {
    hr = receive_pin->ReceiveConnection(static_cast<IPin*>(this), pmt);
    if (SUCCEEDED(hr)) {
      hr = CompleteConnect(receive_pin);
      if (SUCCEEDED(hr)) return S_OK;
      // By now the peer has accepted and holds its own side of the connection, so it must be told
      // to drop it before this side is cleared.
      receive_pin->Disconnect();
    }
  }
  ClearConnection();
  BreakConnect();
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT CBasePin::TryMediaTypes(IPin* receive_pin, const CMediaType* partial, IEnumMediaTypes* types) {
  HRESULT result = VFW_E_NO_ACCEPTABLE_TYPES;
  AM_MEDIA_TYPE* pmt = nullptr;
  ULONG got = 0;
  while (types->Next(1, &pmt, &got) == S_OK && got == 1) {
    CMediaType candidate(*pmt);
    // The candidate is a copy of its own, so the enumerated type can be freed at once and no path
    // out of the loop leaks it.
    DeleteMediaType(pmt);
    pmt = nullptr;
    if (partial && !candidate.MatchesPartial(partial)) continue;
    HRESULT hr = AttemptConnection(receive_pin, &candidate);
    if (SUCCEEDED(hr)) return S_OK;
  }
  // The errors of single candidates are dropped; the caller learns just that none of the types
  // worked.
  return result;
}

HRESULT CBasePin::AgreeMediaType(IPin* receive_pin, const CMediaType* pmt) {
  // A fully specified type gets one attempt and its own error code. A partial type serves as a
  // filter on the enumerated types, and null lets them through unfiltered.
  if (pmt && !pmt->IsPartiallySpecified()) return AttemptConnection(receive_pin, pmt);
  // The receiving pin's preferences first, then our own.
  for (int pass = 0; pass < 2; ++pass) {
    IEnumMediaTypes* types = nullptr;
    HRESULT hr = pass == 0 ? receive_pin->EnumMediaTypes(&types) : EnumMediaTypes(&types);
    if (SUCCEEDED(hr) && types) {
      hr = TryMediaTypes(receive_pin, pmt, types);
      types->Release();
      if (SUCCEEDED(hr)) return S_OK;
    }
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

STDMETHODIMP CBasePin::Connect(IPin* receive_pin, const AM_MEDIA_TYPE* pmt) {
  if (!receive_pin) return E_POINTER;
  CAutoLock guard(lock_);
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  if (pmt) {
    CMediaType wanted(*pmt);
    return AgreeMediaType(receive_pin, &wanted);
  }
  return AgreeMediaType(receive_pin, nullptr);
}

// The passive half of a connection: it judges the single type offered and never proposes another,
// since the search belongs to the connecting pin.
STDMETHODIMP CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) {
  if (!connector || !pmt) return E_POINTER;
  CAutoLock guard(lock_);
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(connector);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  CMediaType offered(*pmt);
  hr = CheckMediaType(&offered);
  if (hr != S_OK) {
    BreakConnect();
    // Whatever CheckMediaType returned, the connector sees the same refusal code.
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  connected_ = connector;
  connected_->AddRef();
  hr = SetMediaType(&offered);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(connector);
    if (SUCCEEDED(hr)) return S_OK;
  }
  ClearConnection();
  BreakConnect();
  return hr;
}

// Ends this pin's side only; the peer needs its own Disconnect call. An unconnected pin gives
// S_FALSE, which still counts as success.
STDMETHODIMP CBasePin::Disconnect() {
  CAutoLock guard(lock_);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  if (!connected_) return S_FALSE;
  HRESULT hr = BreakConnect();
  // If BreakConnect refuses, the peer and type stay in place and the pin remains connected.
  if (FAILED(hr)) return hr;
  ClearConnection();
  return S_OK;
}

// On success the caller owns a reference to the peer. On an unconnected pin *pin is set to null
// along with the error.
STDMETHODIMP CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock guard(lock_);
  *pin = connected_;
  if (!connected_) return VFW_E_NOT_CONNECTED;
  connected_->AddRef();
  return S_OK;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
  if (!pmt) return E_POINTER;
  CAutoLock guard(lock_);
  if (!connected_) {
    memset(pmt, 0, sizeof *pmt);
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(pmt, &mt_);
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = filter_;
  // This reference belongs to the caller, who must release info->pFilter.
  filter_->AddRef();
  lstrcpynW(info->achName, pin_name_, MAX_PIN_NAME);
  info->dir = dir_;
  return S_OK;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = dir_;
  return S_OK;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // The id is the pin's name. The size counts the terminating zero, and the caller frees the block
  // with CoTaskMemFree.
  size_t n = (wcslen(pin_name_) + 1) * sizeof(wchar_t);
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(n));
  if (!*id) return E_OUTOFMEMORY;
  memcpy(*id, pin_name_, n);
  return S_OK;
}

STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
  if (!pmt) return E_POINTER;
  CMediaType mt(*pmt);
  HRESULT hr = CheckMediaType(&mt);
  // Errors from the check are also reported as S_FALSE, so a non-null type gets a plain yes or no.
  return hr == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** ppenum) {
  if (!ppenum) return E_POINTER;
  return CreateMediaTypeEnumerator(this, ppenum);
}

STDMETHODIMP CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::EndOfStream() { return S_OK; }

STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  seg_start_ = start;
  seg_stop_ = stop;
  seg_rate_ = rate;
  return S_OK;
}

STDMETHODIMP CBasePin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::SetSink(IQualityControl* sink) {
  CAutoLock guard(lock_);
  qsink_ = sink;
  return S_OK;
}
