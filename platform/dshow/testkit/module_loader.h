// Loads a filter module from the program folder without registration and
// makes objects through its DllGetClassObject, as the engine does.
#ifndef KIV_DSHOW_TESTKIT_MODULE_LOADER_H
#define KIV_DSHOW_TESTKIT_MODULE_LOADER_H

#include <string>

#include "dshow/sdk.h"

class FilterModule {
 public:
  // file: e.g. "Vidpress.ax", looked for in the folder of KIV_BIN_DIR (a Unix
  // path, as the tests get it) or else on the search path.
  explicit FilterModule(const char* file);
  ~FilterModule();
  bool loaded() const { return module_ != nullptr; }
  HMODULE handle() const { return module_; }

  // The module's class object for clsid.
  HRESULT GetClassObject(REFCLSID clsid, IClassFactory** factory);
  // A new object of clsid, asked for riid.
  HRESULT Create(REFCLSID clsid, REFIID riid, void** ppv, IUnknown* outer = nullptr);
  HRESULT CanUnloadNow();
  HRESULT Register();
  HRESULT Unregister();

 private:
  HMODULE module_ = nullptr;
};

// The program folder as a Windows path with a trailing backslash.
std::string ProgramFolder();

#endif
