// Muxpress.ax: the system encoder's module. Works both registered and loaded
// from its file (DllGetClassObject) without registration.
#include "dshow/module_entry.h"
#include "muxpress_pages.h"
#include "system_encoder_filter.h"

namespace {

// Filled in through ModuleMain; the page lookup needs it to find this module's folder.
HMODULE g_module = nullptr;

// MEDIASUBTYPE_NULL stands for any subtype in a registration; which formats are really taken is
// decided by CheckInput when a pin connects.
const REGPINTYPES kVideoTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_NULL}};
const REGPINTYPES kAudioTypes[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Video"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kVideoTypes},
    {const_cast<LPWSTR>(L"Audio"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kAudioTypes},
};

// MERIT_DO_NOT_USE keeps the graph builder from inserting the encoder on its own; an application
// has to add it itself.
const FilterRegistration kRegistration(kPins, MERIT_DO_NOT_USE, &CLSID_LegacyAmFilterCategory);

const CFactoryTemplate kTemplates[] = {
    {L"BC MPEG System Encoder", &CLSID_BcMpegSystemEncoder, SystemEncoderFilter::CreateInstance, nullptr, &kRegistration.setup},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return ModuleMain(instance, reason, kTemplates, kTemplateCount, &g_module);
}

// The filter's class object, or one of the encoder pages it names.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  // The pages are tried only when the filter's table does not know the CLSID; another error, such
  // as an unsupported interface, goes back unchanged.
  const HRESULT hr = ModuleGetClassObject(kTemplates, kTemplateCount, clsid, riid, ppv);
  return hr == CLASS_E_CLASSNOTAVAILABLE ? PageClassObject(g_module, clsid, riid, ppv) : hr;
}
STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }
STDAPI DllRegisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, true); }
STDAPI DllUnregisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, false); }
