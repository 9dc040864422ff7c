#include "analog_pin.h"

namespace card {

AnalogPin::AnalogPin(CBaseFilter* filter, CCritSec* lock, const wchar_t* name, PIN_DIRECTION dir, const GUID& major)
    : CBasePin(L"analog pin", filter, lock, nullptr, name, dir), major_(major) {}

HRESULT AnalogPin::CheckMediaType(const CMediaType* pmt) {
  return IsEqualGUID(*pmt->Type(), major_) ? S_OK : S_FALSE;
}

HRESULT AnalogPin::GetMediaType(int n, CMediaType* pmt) {
  if (n < 0) return E_INVALIDARG;
  if (n > 0) return VFW_S_NO_MORE_ITEMS;
  pmt->SetType(&major_);
  pmt->SetSubtype(&GUID_NULL);
  pmt->SetFormatType(&FORMAT_None);
  return S_OK;
}

IBaseFilter* AnalogPin::PeerFilter() {
  IPin* peer = GetConnected();
  if (!peer) return nullptr;
  PIN_INFO info{};
  if (FAILED(peer->QueryPinInfo(&info))) return nullptr;
  return info.pFilter;
}

}  // namespace card
