#include "registration.h"

#include <shlwapi.h>
#include <stdio.h>
#include <string.h>

#include "dshow/factory.h"
#include "dshow/sdk.h"

namespace card {
namespace {

const REGPINTYPES kVideoTypes[] = {
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YV12},
};
const REGPINTYPES kAudioTypes[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};

const REGFILTERPINS2 kVideoPins[] = {
    {REG_PINFLAG_B_OUTPUT, 1, 3, kVideoTypes, 0, nullptr, &PIN_CATEGORY_CAPTURE},
    {REG_PINFLAG_B_OUTPUT, 1, 3, kVideoTypes, 0, nullptr, &PIN_CATEGORY_PREVIEW},
};
const REGFILTERPINS2 kAudioPins[] = {
    {REG_PINFLAG_B_OUTPUT, 1, 1, kAudioTypes, 0, nullptr, &PIN_CATEGORY_CAPTURE},
};

REGFILTER2 Filter2(const REGFILTERPINS2* pins, ULONG n) {
  REGFILTER2 r{};
  r.dwVersion = 2;
  r.dwMerit = MERIT_DO_NOT_USE;
  r.cPins2 = n;
  r.rgPins2 = pins;
  return r;
}

HRESULT WriteBagString(IMoniker* moniker, const wchar_t* name, const wchar_t* value) {
  IPropertyBag* bag = nullptr;
  HRESULT hr = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag));
  if (FAILED(hr)) return hr;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(value);
  hr = v.bstrVal ? bag->Write(name, &v) : E_OUTOFMEMORY;
  VariantClear(&v);
  bag->Release();
  return hr;
}

HRESULT RegisterDevice(const GUID& category, const CLSID& clsid, const wchar_t* instance, const wchar_t* friendly,
                       const REGFILTER2& reg, const wchar_t* description, const wchar_t* path, bool do_register) {
  IFilterMapper2* mapper = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper));
  if (FAILED(hr)) return hr;
  if (!do_register) {
    hr = mapper->UnregisterFilter(&category, instance, clsid);
    mapper->Release();
    // Removing what is not there is no failure.
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? S_OK : hr;
  }
  IMoniker* moniker = nullptr;
  hr = mapper->RegisterFilter(clsid, friendly, &moniker, &category, instance, &reg);
  mapper->Release();
  if (FAILED(hr)) return hr;
  if (moniker) {
    if (description) hr = WriteBagString(moniker, L"Description", description);
    if (SUCCEEDED(hr) && path) hr = WriteBagString(moniker, L"DevicePath", path);
    moniker->Release();
  }
  return hr;
}

LONG SetString(HKEY root, const char* key, const char* value) {
  HKEY k;
  LONG rc = RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(k);
  return rc;
}

LONG DeleteTree(HKEY root, const char* key) {
  LONG rc = static_cast<LONG>(SHDeleteKeyA(root, key));
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

HRESULT RegisterVideoDevice(const VideoDeviceEntry& e, bool do_register) {
  REGFILTER2 reg = Filter2(kVideoPins, 2);
  return RegisterDevice(CLSID_VideoInputDeviceCategory, CLSID_KivCardVideoCapture, e.instance, e.friendly, reg,
                        e.description, e.path, do_register);
}

HRESULT RegisterAudioDevice(bool do_register) {
  REGFILTER2 reg = Filter2(kAudioPins, 1);
  return RegisterDevice(CLSID_AudioInputDeviceCategory, CLSID_KivCardAudioCapture, kAudioDeviceName,
                        kAudioDeviceName, reg, nullptr, nullptr, do_register);
}

HRESULT RegisterRemoteProgId(bool do_register) {
  const char* progid = "VampCOM.VampDeviceEnum.1";
  char clsid[64], key[128];
  GuidToStringA(CLSID_VampDeviceEnum, clsid, sizeof clsid);
  LONG rc;
  if (!do_register) {
    rc = DeleteTree(HKEY_CLASSES_ROOT, progid);
    if (rc == ERROR_SUCCESS) rc = DeleteTree(HKEY_CLASSES_ROOT, "VampCOM.VampDeviceEnum");
    return HRESULT_FROM_WIN32(rc);
  }
  snprintf(key, sizeof key, "%s\\CLSID", progid);
  rc = SetString(HKEY_CLASSES_ROOT, progid, "Kiv TV Card remote control");
  if (rc == ERROR_SUCCESS) rc = SetString(HKEY_CLASSES_ROOT, key, clsid);
  if (rc == ERROR_SUCCESS) rc = SetString(HKEY_CLASSES_ROOT, "VampCOM.VampDeviceEnum\\CurVer", progid);
  if (rc == ERROR_SUCCESS) {
    snprintf(key, sizeof key, "CLSID\\%s\\ProgID", clsid);
    rc = SetString(HKEY_CLASSES_ROOT, key, progid);
  }
  return HRESULT_FROM_WIN32(rc);
}

}  // namespace card
