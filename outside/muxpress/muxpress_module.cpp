// Muxpress.ax: the system encoder's module. Works both registered and loaded
// from its file (DllGetClassObject) without registration.
#include "dshow/factory.h"
#include "system_encoder_filter.h"

namespace {

HMODULE g_module = nullptr;

const REGPINTYPES kVideoTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
const REGPINTYPES kAudioTypes[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Video"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoTypes},
    {const_cast<LPWSTR>(L"Audio"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioTypes},
};

REGFILTER2 MakeRegistration() {
  REGFILTER2 r = {};
  r.dwVersion = 1;
  r.dwMerit = MERIT_DO_NOT_USE;
  r.cPins = 2;
  r.rgPins = kPins;
  return r;
}
const REGFILTER2 kRegistration = MakeRegistration();
const FilterSetup kSetup = {&CLSID_LegacyAmFilterCategory, &kRegistration};

const CFactoryTemplate kTemplates[] = {
    {L"BC MPEG System Encoder", &CLSID_BcMpegSystemEncoder, SystemEncoderFilter::CreateInstance, nullptr, &kSetup},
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
