#include "filter_factory.h"

#include <string.h>

#include "encoder_config.h"
#include "engine_state.h"
#include "outside_filters.h"
#include "path_utils.h"

namespace kiv {
namespace {

struct ModuleEntry {
  CLSID clsid;
  const char* stem;
};

// Looked up in this order; the two decoders share one module.
const ModuleEntry kFilterModules[] = {
    {CLSID_BcMpegSystemEncoder, "Muxpress"},
    {CLSID_BcMpegAudioEncoder, "Audpress"},
    {CLSID_BcMpegVideoEncoder, "Vidpress"},
    {CLSID_BcMpegSplitter, KIV_MODULE_SPLITPRESS},
    {CLSID_BcMpegVideoDecoder, KIV_MODULE_DECODRA},
    {CLSID_BcMpegAudioDecoder, KIV_MODULE_DECODRA},
    {CLSID_BcAsyncReader, KIV_MODULE_AUDFETCH},
    {CLSID_BcVideoService, KIV_MODULE_VIDSERVE},
    {CLSID_BcAdDetector, KIV_MODULE_SPOTSIEVE},
    {CLSID_BcDeinterlacer, KIV_MODULE_WEAVEFIX},
};

}  // namespace

std::string FilterModuleName(REFCLSID clsid) {
  for (const ModuleEntry& e : kFilterModules)
    if (memcmp(&e.clsid, &clsid, sizeof(CLSID)) == 0) return e.stem;
  return "";
}

std::string FilterModulePath(REFCLSID clsid) {
  std::string stem = FilterModuleName(clsid);
  if (stem.empty()) return "";
  std::string folder = PathFolder(GetHostPath());
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + stem + ".ax";
}

HRESULT CreateObjectFromModule(REFCLSID clsid, const char* module_file, IUnknown* outer, REFIID riid,
                               void** object, HMODULE* module) {
  if (!object || !module) return E_POINTER;
  HMODULE lib = module_file ? LoadLibraryA(module_file) : nullptr;
  if (!lib) return REGDB_E_CLASSNOTREG;
  using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  auto get_class_object =
      reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(lib, "DllGetClassObject")));
  if (!get_class_object) {
    FreeLibrary(lib);
    return REGDB_E_CLASSNOTREG;
  }
  IClassFactory* factory = nullptr;
  HRESULT hr = get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr) || !factory) {
    if (factory) factory->Release();
    FreeLibrary(lib);
    return FAILED(hr) ? hr : E_UNEXPECTED;
  }
  hr = factory->CreateInstance(outer, riid, object);
  factory->Release();
  if (FAILED(hr)) {
    *object = nullptr;
    FreeLibrary(lib);
    return hr;
  }
  *module = lib;
  return hr;
}

}  // namespace kiv
