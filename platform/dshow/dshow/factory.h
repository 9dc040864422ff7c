// The in-process server frame of a filter module: a table of factory
// templates (one per creatable class), the class objects that
// DllGetClassObject hands out, the module's unload test, and the server
// registration of the table's classes.
//
// A module defines its table and forwards its exports:
//   STDAPI DllGetClassObject(REFCLSID c, REFIID i, void** p)
//       { return ModuleGetClassObject(kTemplates, n, c, i, p); }
//   STDAPI DllCanUnloadNow() { return ModuleCanUnloadNow(); }
#ifndef KIV_DSHOW_FACTORY_H
#define KIV_DSHOW_FACTORY_H

#include <windows.h>
#include "dshow/sdk.h"

#include "dshow/unknown.h"

// Creates an object with refcount 0. Reports failures through phr (which
// holds S_OK on entry); returns null when the object could not be made.
typedef CUnknown* (*LPFNNewCOMObject)(IUnknown* outer, HRESULT* phr);
// Called at process attach (loaded true) and detach (false).
typedef void (*LPFNInitRoutine)(BOOL loaded, const CLSID* clsid);

// What a filter registers with the filter mapper.
struct FilterSetup {
  const GUID* category;   // e.g. CLSID_VideoCompressorCategory
  const REGFILTER2* reg;  // merit, pins and media types
};

struct CFactoryTemplate {
  const wchar_t* m_Name;
  const CLSID* m_ClsID;
  LPFNNewCOMObject m_lpfnNew;
  LPFNInitRoutine m_lpfnInit;
  const FilterSetup* m_pAMovieSetup_Filter;

  bool IsClassID(REFCLSID clsid) const { return IsEqualCLSID(*m_ClsID, clsid); }
};

// The class object for clsid: CLASS_E_CLASSNOTAVAILABLE for a class not in the
// table, E_POINTER for a null out pointer, E_NOINTERFACE unless riid is
// IUnknown or IClassFactory. Its CreateInstance answers CLASS_E_NOAGGREGATION
// for an outer unknown with another IID than IUnknown, E_OUTOFMEMORY when
// the create function reports nothing, else the create function's error or
// the object's QueryInterface result.
HRESULT ModuleGetClassObject(const CFactoryTemplate* templates, int n, REFCLSID clsid, REFIID riid, void** ppv);
// S_OK when no object of the module is alive and no server lock is held.
HRESULT ModuleCanUnloadNow();
// Calls each template's init routine.
void ModuleInit(const CFactoryTemplate* templates, int n, BOOL loaded);
// What a filter module's DllMain does: keeps the module handle in *module and
// calls the init routines at process attach and detach. Returns TRUE.
BOOL ModuleMain(HINSTANCE instance, DWORD reason, const CFactoryTemplate* templates, int n, HMODULE* module);

// Writes (register true) or removes the server keys of every template:
// HKCR\CLSID\{clsid} with the name, its InprocServer32 with the module's
// path and ThreadingModel "Both". A registry failure is returned.
HRESULT RegisterServers(HMODULE module, const CFactoryTemplate* templates, int n, bool do_register);
// Registers or unregisters every template that carries filter setup data
// with the system's filter mapper (IFilterMapper2), under its category, with
// the template's name as filter and instance name. The first failure (of
// creating the mapper or of the mapper's call) is returned.
HRESULT RegisterFilters(const CFactoryTemplate* templates, int n, bool do_register);
// What a filter module's DllRegisterServer (true) and DllUnregisterServer
// (false) do: the server keys first, then the filters through the mapper with
// COM initialised for the call. The first failure is returned.
HRESULT RegisterModule(HMODULE module, const CFactoryTemplate* templates, int n, bool do_register);

// "{xxxxxxxx-...}" for clsid.
void GuidToStringA(REFGUID guid, char* out, size_t n);

#endif
