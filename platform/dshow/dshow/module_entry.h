// What every filter module repeats: the filter-mapper record of a filter and
// the standard exports over the module's factory table.
#ifndef KIV_DSHOW_MODULE_ENTRY_H
#define KIV_DSHOW_MODULE_ENTRY_H

#include "dshow/factory.h"

// The mapper record of one filter: its pins, merit and category. It points
// into itself, so it is built in place (a namespace-scope constant) and never
// copied; a factory template takes &setup.
struct FilterRegistration {
  template <UINT N>
  FilterRegistration(const REGFILTERPINS (&pins)[N], DWORD merit, const GUID* category)
      : filter{}, setup{category, &filter} {
    filter.dwVersion = 1;
    filter.dwMerit = merit;
    filter.cPins = N;
    filter.rgPins = pins;
  }
  FilterRegistration(const FilterRegistration&) = delete;
  FilterRegistration& operator=(const FilterRegistration&) = delete;

  REGFILTER2 filter;
  FilterSetup setup;
};

// DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer of a module whose factory table is templates[count] and
// whose DllMain keeps its handle in module (see ModuleMain).
#define KIV_DSHOW_MODULE_EXPORTS(templates, count, module)                                         \
  STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {                              \
    return ModuleGetClassObject(templates, count, clsid, riid, ppv);                               \
  }                                                                                                \
  STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }                                        \
  STDAPI DllRegisterServer() { return RegisterModule(module, templates, count, true); }            \
  STDAPI DllUnregisterServer() { return RegisterModule(module, templates, count, false); }

#endif
