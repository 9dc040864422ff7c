/*
 * Finds DirectShow devices by friendly name, opens files in source filters and looks up pins by
 * name or direction. Device search walks a category's monikers and binds the first match, while
 * both pin functions hand a callback to ForEachPin, which owns the walk and each pin's reference.
 * Nothing is kept between calls.
 */
#include "dshow_utils.h"

#include <objbase.h>
#include <oleauto.h>
#include <uuids.h>
#include <vfwmsgs.h>

namespace kiv {
namespace {

// Friendly names are compared as at most this many ANSI bytes, terminator
// included.
constexpr size_t kMaxFriendlyName = 260;

bool ReadFriendlyName(IMoniker* moniker, std::string* name) {
  IPropertyBag* bag = nullptr;
  if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))) || !bag)
    return false;
  VARIANT v;
  VariantInit(&v);
  // Setting the type before Read asks the property bag for a string.
  v.vt = VT_BSTR;
  HRESULT hr = bag->Read(L"FriendlyName", &v, nullptr);
  bag->Release();
  bool ok = SUCCEEDED(hr) && v.vt == VT_BSTR;
  if (ok) {
    *name = WideToAnsi(v.bstrVal ? v.bstrVal : L"");
    // Cuts to 259 bytes, so a longer name passed to FindDeviceFilter cannot match.
    if (name->size() >= kMaxFriendlyName) name->resize(kMaxFriendlyName - 1);
  }
  // Frees the string that Read allocated, whether or not it was used.
  VariantClear(&v);
  return ok;
}

}  // namespace

HRESULT FindDeviceFilter(const std::string& name, REFCLSID category, IBaseFilter** filter, bool substring) {
  if (!filter) return E_POINTER;
  if (*filter) {
    (*filter)->Release();
    *filter = nullptr;
  }
  ICreateDevEnum* devices = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_ICreateDevEnum, reinterpret_cast<void**>(&devices));
  if (FAILED(hr)) return hr;
  IEnumMoniker* monikers = nullptr;
  hr = devices->CreateClassEnumerator(category, &monikers, 0);
  devices->Release();
  if (FAILED(hr)) return hr;
  // An empty category is reported as S_FALSE with a null enumerator, which passes the FAILED test
  // above.
  if (!monikers) return VFW_E_NOT_FOUND;
  hr = VFW_E_NOT_FOUND;
  IMoniker* moniker = nullptr;
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    std::string friendly;
    bool match = ReadFriendlyName(moniker, &friendly) &&
                 (substring ? friendly.find(name) != std::string::npos : friendly == name);
    // A failed bind replaces the not-found code and still ends the search.
    if (match) hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
    moniker->Release();
    if (match) break;
  }
  monikers->Release();
  return hr;
}

HRESULT ListPinNames(IBaseFilter* filter, std::vector<std::string>* names, PIN_DIRECTION direction) {
  if (!names) return E_POINTER;
  names->clear();
  if (!filter) return E_POINTER;
  return ForEachPin(filter, [&](IPin* pin) {
    PIN_INFO info = {};
    // Returning false ends the walk, but ForEachPin still answers S_OK, so the caller keeps the
    // names gathered so far.
    if (FAILED(pin->QueryPinInfo(&info))) return false;
    if (info.dir == direction) names->push_back(WideToAnsi(info.achName));
    // QueryPinInfo adds a reference to the owning filter, which would leak without this.
    if (info.pFilter) info.pFilter->Release();
    return true;
  });
}

HRESULT LoadSourceFile(IBaseFilter* source, const std::string& name) {
  IFileSourceFilter* file = nullptr;
  HRESULT hr = source->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&file));
  if (FAILED(hr)) return hr;
  hr = file->Load(AnsiToWide(name).c_str(), nullptr);
  file->Release();
  return hr;
}

HRESULT FindPinByName(IBaseFilter* filter, IPin** pin, const std::string& name) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  if (!filter) return E_FAIL;
  std::wstring wide = AnsiToWide(name);
  // Set only by the callback, because ForEachPin's own result does not tell whether a pin matched.
  HRESULT hr = E_FAIL;
  ForEachPin(filter, [&](IPin* candidate) {
    PIN_INFO info = {};
    if (FAILED(candidate->QueryPinInfo(&info))) return false;
    if (info.pFilter) info.pFilter->Release();
    if (wide != info.achName) return true;
    // ForEachPin releases the pin once the callback returns, so the caller needs its own
    // reference.
    candidate->AddRef();
    *pin = candidate;
    hr = S_OK;
    return false;
  });
  return hr;
}


}  // namespace kiv
