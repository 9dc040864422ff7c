// The filter factory: the system's own and the maker's filters are made from
// their module files in the host program's folder, without the registry.
#ifndef KIV_ENGINE_MEDIA_GRAPH_FILTER_FACTORY_H
#define KIV_ENGINE_MEDIA_GRAPH_FILTER_FACTORY_H

#include <windows.h>
#include <unknwn.h>

#include <string>

namespace kiv {

// The module-file stem (the file name without ".ax") of a filter the engine
// makes from its module: "Muxpress", "Audpress", "Vidpress", "Splitpress",
// "Decodra" (video and audio decoder), "Audfetch", "Vidserve", "Spotsieve",
// "Weavefix". "" for every other CLSID, CLSID_NULL included.
std::string FilterModuleName(REFCLSID clsid);

// The module file a graph loads clsid from: the folder of the host path the
// client set (IKivComEngine::HostAppPath) joined with the stem and ".ax"
// (just the file name while no host path is set). "" when clsid has no stem,
// in which case the filter comes from CoCreateInstance. There is no fallback
// between the two ways: a missing module file is a failure even when the
// filter is registered.
std::string FilterModulePath(REFCLSID clsid);

// Creates a COM object from a DLL through its DllGetClassObject.
//   S_OK (or CreateInstance's success code): *object holds the object and
//     *module the loaded module, which the caller owns and frees with
//     FreeLibrary once the object is gone.
//   E_POINTER: object or module is null.
//   REGDB_E_CLASSNOTREG: the file cannot be loaded or exports no
//     DllGetClassObject.
//   any other failure: that of DllGetClassObject or of CreateInstance
//     (then *object is null).
// On failure the module is not left loaded and *module is not written.
HRESULT CreateObjectFromModule(REFCLSID clsid, const char* module_file, IUnknown* outer, REFIID riid,
                               void** object, HMODULE* module);

}  // namespace kiv

#endif
