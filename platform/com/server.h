// The in-process server frame: a table of classes, their class factories, and
// the registration that DllRegisterServer/DllUnregisterServer perform.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <cstddef>

namespace kiv::com {

using CreateFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

struct ClassEntry {
  const CLSID* clsid;
  const char* name;       // "KivComEngine": ProgIDs are "<prefix>.<name>" and "<prefix>.<name>.1"
  CreateFunction create;  // null: the class has no factory (yet)
  bool aggregatable;      // false: an outer object gives CLASS_E_NOAGGREGATION
  bool registered;        // DllRegisterServer writes its keys
};

struct ServerInfo {
  const ClassEntry* classes;
  size_t count;
  const char* prog_id_prefix;  // "Kivcore"
  const GUID* libid;           // type library in resource TYPELIB 1; null for none
  const char* threading_model; // "Apartment"
};

HRESULT ServerGetClassObject(const ServerInfo& server, REFCLSID clsid, REFIID riid, void** ppv);
HRESULT ServerCanUnloadNow();
HRESULT ServerRegister(const ServerInfo& server);
HRESULT ServerUnregister(const ServerInfo& server);

// "{XXXXXXXX-...}" in upper case.
void GuidToString(const GUID& guid, char out[39]);

}  // namespace kiv::com
