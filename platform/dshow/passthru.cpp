/*
 * Answers seeking and position calls for a filter by passing them to the pin that its input pin is
 * connected to. A forwarded call looks up the connected peer, asks it for IMediaSeeking or
 * IMediaPosition, makes the one call, releases the interface and returns the peer's result. No
 * upstream pointer is kept between calls, so a reconnected input pin takes effect at the next
 * call. The IDispatch part of IMediaPosition is answered here and never goes upstream.
 */
#include "dshow/passthru.h"

namespace {

// Returns null both when the pin is unconnected and when the peer lacks the interface, so callers
// can't tell the two apart. A non-null result carries one reference, which the caller must
// release.
template <class I>
I* PeerInterface(IPin* pin, REFIID iid) {
  IPin* peer = nullptr;
  if (FAILED(pin->ConnectedTo(&peer)) || !peer) return nullptr;
  I* i = nullptr;
  if (FAILED(peer->QueryInterface(iid, reinterpret_cast<void**>(&i)))) i = nullptr;
  // ConnectedTo handed out a reference, which goes back whether or not the query worked. The
  // interface in i holds its own reference, so it stays valid after this.
  peer->Release();
  return i;
}

}  // namespace

// One forwarding member: ask the upstream interface, hand back its result.
#define FORWARD(getter, call)      \
  auto* up = getter();             \
  if (!up) return E_NOTIMPL;       \
  HRESULT hr = up->call;           \
  up->Release();                   \
  return hr

// A null input pin is reported through phr when the caller gave one, but construction still
// completes. The creator must check phr before using the object, because PeerInterface calls
// through the pin without testing it.
CPosPassThru::CPosPassThru(const wchar_t* name, IUnknown* outer, HRESULT* phr, IPin* input_pin)
    : CUnknown(name, outer), pin_(input_pin) {
  if (!input_pin && phr) *phr = E_POINTER;
}

STDMETHODIMP CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IMediaSeeking)) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  // IMediaPosition derives from IDispatch, so a request for IDispatch gets the same pointer. The
  // casts matter, since the two seeking interfaces are separate bases with their own vtables.
  if (IsEqualIID(riid, IID_IMediaPosition) || IsEqualIID(riid, IID_IDispatch))
    return GetInterface(static_cast<IMediaPosition*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

IMediaSeeking* CPosPassThru::UpstreamSeeking() { return PeerInterface<IMediaSeeking>(pin_, IID_IMediaSeeking); }
IMediaPosition* CPosPassThru::UpstreamPosition() {
  return PeerInterface<IMediaPosition>(pin_, IID_IMediaPosition);
}

// FORWARD declares locals and returns, so it must be the whole body of a method. Without a peer
// interface the result is E_NOTIMPL and the caller's output is left untouched; otherwise the
// peer's code comes back unchanged, success codes such as S_FALSE included.
STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* caps) { FORWARD(UpstreamSeeking, GetCapabilities(caps)); }
STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* caps) { FORWARD(UpstreamSeeking, CheckCapabilities(caps)); }
STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* f) { FORWARD(UpstreamSeeking, IsFormatSupported(f)); }
STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* f) { FORWARD(UpstreamSeeking, QueryPreferredFormat(f)); }
STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* f) { FORWARD(UpstreamSeeking, GetTimeFormat(f)); }
STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* f) { FORWARD(UpstreamSeeking, IsUsingTimeFormat(f)); }
STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* f) { FORWARD(UpstreamSeeking, SetTimeFormat(f)); }
STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* d) { FORWARD(UpstreamSeeking, GetDuration(d)); }
STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* s) { FORWARD(UpstreamSeeking, GetStopPosition(s)); }
STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* c) { FORWARD(UpstreamSeeking, GetCurrentPosition(c)); }
STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf) {
  FORWARD(UpstreamSeeking, ConvertTimeFormat(t, tf, s, sf));
}
// The pointers go upstream as they are, so a position that the peer writes back lands directly in
// the caller's variables.
STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) {
  FORWARD(UpstreamSeeking, SetPositions(c, cf, s, sf));
}
STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* c, LONGLONG* s) { FORWARD(UpstreamSeeking, GetPositions(c, s)); }
STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* e, LONGLONG* l) { FORWARD(UpstreamSeeking, GetAvailable(e, l)); }
STDMETHODIMP CPosPassThru::SetRate(double r) { FORWARD(UpstreamSeeking, SetRate(r)); }
STDMETHODIMP CPosPassThru::GetRate(double* r) { FORWARD(UpstreamSeeking, GetRate(r)); }
STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* p) { FORWARD(UpstreamSeeking, GetPreroll(p)); }

// A count of zero tells automation clients that there is no type information, which agrees with
// the E_NOTIMPL from the other three IDispatch methods.
STDMETHODIMP CPosPassThru::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}
STDMETHODIMP CPosPassThru::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CPosPassThru::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
STDMETHODIMP CPosPassThru::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// These methods look up IMediaPosition separately from IMediaSeeking. A peer that offers just one
// of the two therefore answers one group, while the other group returns E_NOTIMPL.
STDMETHODIMP CPosPassThru::get_Duration(REFTIME* v) { FORWARD(UpstreamPosition, get_Duration(v)); }
STDMETHODIMP CPosPassThru::put_CurrentPosition(REFTIME v) { FORWARD(UpstreamPosition, put_CurrentPosition(v)); }
STDMETHODIMP CPosPassThru::get_CurrentPosition(REFTIME* v) { FORWARD(UpstreamPosition, get_CurrentPosition(v)); }
STDMETHODIMP CPosPassThru::get_StopTime(REFTIME* v) { FORWARD(UpstreamPosition, get_StopTime(v)); }
STDMETHODIMP CPosPassThru::put_StopTime(REFTIME v) { FORWARD(UpstreamPosition, put_StopTime(v)); }
STDMETHODIMP CPosPassThru::get_PrerollTime(REFTIME* v) { FORWARD(UpstreamPosition, get_PrerollTime(v)); }
STDMETHODIMP CPosPassThru::put_PrerollTime(REFTIME v) { FORWARD(UpstreamPosition, put_PrerollTime(v)); }
STDMETHODIMP CPosPassThru::put_Rate(double v) { FORWARD(UpstreamPosition, put_Rate(v)); }
STDMETHODIMP CPosPassThru::get_Rate(double* v) { FORWARD(UpstreamPosition, get_Rate(v)); }
STDMETHODIMP CPosPassThru::CanSeekForward(LONG* v) { FORWARD(UpstreamPosition, CanSeekForward(v)); }
STDMETHODIMP CPosPassThru::CanSeekBackward(LONG* v) { FORWARD(UpstreamPosition, CanSeekBackward(v)); }
