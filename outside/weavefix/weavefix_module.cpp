// Weavefix.ax: the deinterlacer's module. Works both registered
// and loaded from its file (DllGetClassObject) without registration.
#include "deinterlacer_filter.h"
#include "dshow/factory.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kTypes[] = {
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}, {&MEDIATYPE_Video, &MEDIASUBTYPE_UYVY},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_YV12}, {&MEDIATYPE_Video, &MEDIASUBTYPE_IYUV},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}, {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32},
};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 6, kTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 6, kTypes},
};

REGFILTER2 MakeRegistration() {
  REGFILTER2 r = {};
  r.dwVersion = 1;
  r.dwMerit = MERIT_UNLIKELY;
  r.cPins = 2;
  r.rgPins = kPins;
  return r;
}
const REGFILTER2 kRegistration = MakeRegistration();
const FilterSetup kSetup = {&CLSID_LegacyAmFilterCategory, &kRegistration};

const CFactoryTemplate kTemplates[] = {
    {KIV_GRAPH_NAME_DEINTERLACER, &CLSID_BcDeinterlacer, DeinterlacerFilter::CreateInstance, nullptr, &kSetup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }

static HRESULT Register(bool on) {
  HRESULT hr = RegisterServers(g_module, kTemplates, kTemplateCount, on);
  if (FAILED(hr)) return hr;
  HRESULT init = CoInitialize(nullptr);
  hr = RegisterFilters(kTemplates, kTemplateCount, on);
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

STDAPI DllRegisterServer() { return Register(true); }
STDAPI DllUnregisterServer() { return Register(false); }
