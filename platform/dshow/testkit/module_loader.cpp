/*
 * Loads a filter DLL and calls its COM entry points directly, so objects can be made without
 * registry entries. The constructor does the loading and doesn't report failure; later calls
 * return E_FAIL when there is no module. Objects must be released before the FilterModule goes,
 * because its destructor may unload their code.
 */
#include "module_loader.h"

#include <stdlib.h>

std::string ProgramFolder() {
  const char* bin = getenv("KIV_BIN_DIR");
  if (!bin || !*bin) return std::string();
  // Wine maps drive Z: to the Unix root, so "/opt/bin" becomes "Z:\opt\bin\".
  std::string path = std::string("Z:") + bin;
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.back() != '\\') path += '\\';
  return path;
}

FilterModule::FilterModule(const char* file) {
  std::string full = ProgramFolder() + file;
  module_ = LoadLibraryA(full.c_str());
  // A bare file name makes Windows use its normal DLL search order.
  if (!module_) module_ = LoadLibraryA(file);
}

FilterModule::~FilterModule() {
  if (module_) FreeLibrary(module_);
}

HRESULT FilterModule::GetClassObject(REFCLSID clsid, IClassFactory** factory) {
  if (!module_) return E_FAIL;
  auto fn = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, "DllGetClassObject")));
  if (!fn) return E_FAIL;
  return fn(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory));
}

HRESULT FilterModule::Create(REFCLSID clsid, REFIID riid, void** ppv, IUnknown* outer) {
  IClassFactory* factory = nullptr;
  HRESULT hr = GetClassObject(clsid, &factory);
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, ppv);
  // The factory is released whether or not it made an object; a new object has its own reference.
  factory->Release();
  return hr;
}

namespace {
// A missing module and a missing export both give E_FAIL.
HRESULT CallExport(HMODULE m, const char* name) {
  if (!m) return E_FAIL;
  auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void (*)()>(GetProcAddress(m, name)));
  return fn ? fn() : E_FAIL;
}
}  // namespace

HRESULT FilterModule::CanUnloadNow() { return CallExport(module_, "DllCanUnloadNow"); }
HRESULT FilterModule::Register() { return CallExport(module_, "DllRegisterServer"); }
HRESULT FilterModule::Unregister() { return CallExport(module_, "DllUnregisterServer"); }
