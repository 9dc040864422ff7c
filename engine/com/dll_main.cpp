// Kivcore.dll entry points.
#include <windows.h>

#include "class_table.h"
#include "platform/com/module.h"

// The module handle is stored at process attach, before COM can reach the exports below, which
// hand the class table to the shared server code.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kiv::com::SetModuleHandle(instance);
    // Nothing here is done per thread, so the loader need not call in when threads start or end.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return kiv::com::ServerGetClassObject(kiv::engine::KivcoreServer(), clsid, riid, ppv);
}

STDAPI DllCanUnloadNow() { return kiv::com::ServerCanUnloadNow(); }

STDAPI DllRegisterServer() { return kiv::com::ServerRegister(kiv::engine::KivcoreServer()); }

STDAPI DllUnregisterServer() { return kiv::com::ServerUnregister(kiv::engine::KivcoreServer()); }
