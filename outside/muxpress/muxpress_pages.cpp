/*
 * Turns a property page's CLSID into a class object by loading the module that implements it from
 * this module's own folder and passing the request on to its DllGetClassObject.
 */
#include "muxpress_pages.h"

#include <string>

#include "encoder_config.h"

namespace {

struct PageModule {
  const CLSID* clsid;
  const char* file;
};

const PageModule kPageModules[] = {
    {&CLSID_BcVideoGeneralPage, "Vidpress.ax"},
    {&CLSID_BcVideoAdvancedPage, "Vidpress.ax"},
    {&CLSID_BcAudioPage, "Audpress.ax"},
};

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

std::string FolderOf(HMODULE module) {
  char path[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
  std::string folder(path, n);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

HRESULT PageClassObject(HMODULE self, REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const PageModule& page : kPageModules) {
    if (!IsEqualCLSID(clsid, *page.clsid)) continue;
    // Kept loaded: pages made from it may outlive any one call.
    HMODULE module = LoadLibraryA((FolderOf(self) + page.file).c_str());
    // GetLastError is read straight after the failed load, before another call can overwrite it.
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    auto get = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (!get) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return get(clsid, riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}
