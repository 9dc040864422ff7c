// Audfetch.ax: the asynchronous file reader's module. Works both registered
// and loaded from its file (DllGetClassObject) without registration.
#include "async_reader.h"
#include "dshow/factory.h"

namespace {

// Set when the process attaches; registration needs it to know which module it is entering.
HMODULE g_module = nullptr;

const REGPINTYPES kOutputTypes[] = {{&MEDIATYPE_Stream, &MEDIASUBTYPE_NULL}};
// The flags say: not a renderer, an output, neither optional nor allowed more than once.
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kOutputTypes},
};

REGFILTER2 MakeRegistration() {
  REGFILTER2 r = {};
  // Version 1 selects the cPins and rgPins members of the structure's union.
  r.dwVersion = 1;
  // A low merit keeps automatic graph building from choosing this filter ahead of ones with normal
  // merit.
  r.dwMerit = MERIT_UNLIKELY;
  r.cPins = 1;
  r.rgPins = kPins;
  return r;
}
const REGFILTER2 kRegistration = MakeRegistration();
const FilterSetup kSetup = {&CLSID_LegacyAmFilterCategory, &kRegistration};

// Class creation and registration both read this table, so a filter added here reaches both, and
// the count follows by itself.
const CFactoryTemplate kTemplates[] = {
    {L"BC asinc reader", &CLSID_BcAsyncReader, AsyncReaderFilter::CreateInstance, nullptr, &kSetup},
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

// The last argument chooses between registering and removing the same entries.
STDAPI DllRegisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, true); }
STDAPI DllUnregisterServer() { return RegisterModule(g_module, kTemplates, kTemplateCount, false); }
