#include "device_enumerator.h"

#include <stdio.h>


#include "platform/com/strings.h"

namespace kiv::engine {

namespace {

// One string property. S_OK only when the bag gave a string; any other
// success (a value of another type) counts as S_FALSE.
HRESULT ReadString(IPropertyBag* bag, const wchar_t* name, std::string* out) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  HRESULT hr = bag->Read(name, &v, nullptr);
  if (SUCCEEDED(hr)) {
    if (v.vt == VT_BSTR) {
      *out = com::AnsiFromBstr(v.bstrVal);
    } else if (hr == S_OK) {
      hr = S_FALSE;
    }
  }
  VariantClear(&v);
  return hr;
}

}  // namespace

HRESULT DeviceEnumerator::Enumerate() {
  ICreateDevEnum* devices = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_ICreateDevEnum, reinterpret_cast<void**>(&devices));
  if (FAILED(hr)) return hr;
  IEnumMoniker* monikers = nullptr;
  hr = devices->CreateClassEnumerator(category_, &monikers, 0);
  devices->Release();
  if (hr == S_OK && monikers) {
    stop_ = FALSE;
    IMoniker* moniker = nullptr;
    while (!stop_ && monikers->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))) &&
          bag) {
        OnDevice(moniker, bag);
        bag->Release();
      }
      moniker->Release();
    }
  }
  if (monikers) monikers->Release();
  return S_OK;
}

HRESULT DeviceInfoEnumerator::Enumerate() {
  unnamed_ = 0;
  return DeviceEnumerator::Enumerate();
}

bool DeviceInfoEnumerator::OnDevice(IMoniker*, IPropertyBag* bag) {
  if (!bag) return false;
  std::string name;
  HRESULT hr = ReadString(bag, L"Description", &name);
  if (FAILED(hr)) hr = ReadString(bag, L"FriendlyName", &name);
  if (hr != S_OK) return false;
  found_name_ = name;
  std::string path;
  found_has_path_ = ReadString(bag, L"DevicePath", &path) == S_OK;
  if (found_has_path_) {
    found_path_ = path;
  } else {
    // No path: the name and the number of such devices met so far, which
    // keeps them apart within one walk but never passes the card rule.
    char number[16];
    snprintf(number, sizeof number, "%u", static_cast<unsigned>(unnamed_));
    found_path_ = name + number;
    ++unnamed_;
  }
  return true;
}

}  // namespace kiv::engine
