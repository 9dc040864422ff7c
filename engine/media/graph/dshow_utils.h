// Free functions the engine's graphs and presets share for finding device
// filters and pins. They keep no state.
#ifndef KIV_ENGINE_MEDIA_GRAPH_DSHOW_UTILS_H
#define KIV_ENGINE_MEDIA_GRAPH_DSHOW_UTILS_H

#include <windows.h>
#include <strmif.h>

#include <string>
#include <vector>

#include "dshow/mediatype.h"
#include "platform/com/strings.h"

namespace kiv {

// Binds the first device of a DirectShow device category whose friendly name
// equals name (substring false) or contains it (substring true); both
// comparisons are case-sensitive. *filter is released and cleared first.
//   S_OK: *filter holds the device's filter.
//   VFW_E_NOT_FOUND: no device matched, or the category is empty.
//   E_POINTER: filter is null.
//   other failures: creating the system device enumerator or its class
//     enumerator, or binding the matched device (the search ends at the
//     first match either way).
// Devices whose property bag or friendly name cannot be read are skipped.
HRESULT FindDeviceFilter(const std::string& name, REFCLSID category, IBaseFilter** filter, bool substring);

// Fills names with the ANSI names of the filter's pins of one direction, in
// pin order (empty when it has none). The walk ends at the first pin whose
// information cannot be read. S_OK, E_POINTER for a null list or filter, or
// the failure of EnumPins.
HRESULT ListPinNames(IBaseFilter* filter, std::vector<std::string>* names, PIN_DIRECTION direction);

// The filter's pin named exactly name (case-sensitive), with a reference for
// the caller. *pin is cleared first. E_POINTER for a null pin pointer;
// E_FAIL for every other failure (no such pin, a pin whose information cannot
// be read, a null filter).
HRESULT FindPinByName(IBaseFilter* filter, IPin** pin, const std::string& name);

// Media types are freed by FreeMediaType / DeleteMediaType of
// dshow/mediatype.h, names converted by AnsiToWide / WideToAnsi of
// platform/com/strings.h.
using ::FreeMediaType;
using ::DeleteMediaType;
using ::kiv::com::AnsiToWide;
using ::kiv::com::WideToAnsi;

// Opens the file (an ANSI path) in a source filter through its
// IFileSourceFilter: the QueryInterface failure, or that of Load.
HRESULT LoadSourceFile(IBaseFilter* source, const std::string& name);

// Calls visit(pin) for the filter's pins in pin order until visit answers
// false; the pin is referenced for the call only (visit takes a reference
// of its own to keep it). S_OK, or the failure of EnumPins (E_FAIL when it
// gives no enumerator).
template <class Visit>
HRESULT ForEachPin(IBaseFilter* filter, Visit visit) {
  IEnumPins* pins = nullptr;
  HRESULT hr = filter->EnumPins(&pins);
  if (FAILED(hr)) return hr;
  if (!pins) return E_FAIL;
  pins->Reset();
  IPin* pin = nullptr;
  bool more = true;
  while (more && pins->Next(1, &pin, nullptr) == S_OK) {
    more = visit(pin);
    pin->Release();
  }
  pins->Release();
  return S_OK;
}

// Releases a COM reference held in a slot and clears the slot; an empty
// slot is left alone.
template <class T>
void ReleaseRef(T*& slot) {
  if (slot) {
    slot->Release();
    slot = nullptr;
  }
}

}  // namespace kiv

#endif
