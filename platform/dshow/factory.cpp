#include "dshow/factory.h"

#include <stdio.h>
#include <uuids.h>

#include <new>

namespace {

class ClassFactory : public IClassFactory {
 public:
  explicit ClassFactory(const CFactoryTemplate* t) : t_(t) { CUnknown::LockModule(true); }
  virtual ~ClassFactory() { CUnknown::LockModule(false); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) return GetInterface(this, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&ref_); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&ref_);
    if (n == 0) delete this;
    return n;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    CUnknown* obj = t_->m_lpfnNew(outer, &hr);
    if (!obj) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // One reference held across the query so that a failed query deletes
    // the object.
    obj->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) hr = obj->NonDelegatingQueryInterface(riid, ppv);
    obj->NonDelegatingRelease();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    CUnknown::LockModule(lock != FALSE);
    return S_OK;
  }

 private:
  volatile LONG ref_ = 0;
  const CFactoryTemplate* t_;
};

HRESULT FromWin32(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc); }

HRESULT SetKeyValue(HKEY parent, const char* sub, const char* name, const char* value) {
  HKEY key;
  LONG rc = RegCreateKeyExA(parent, sub, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return FromWin32(rc);
  rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                      static_cast<DWORD>(lstrlenA(value) + 1));
  RegCloseKey(key);
  return FromWin32(rc);
}

// Removes a key and everything below it.
LONG DeleteTree(HKEY parent, const char* sub) {
  HKEY key;
  LONG rc = RegOpenKeyExA(parent, sub, 0, KEY_ALL_ACCESS, &key);
  if (rc != ERROR_SUCCESS) return rc;
  char child[256];
  for (;;) {
    DWORD n = sizeof child;
    if (RegEnumKeyExA(key, 0, child, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (DeleteTree(key, child) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyA(parent, sub);
}

}  // namespace

void GuidToStringA(REFGUID g, char* out, size_t n) {
  snprintf(out, n, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(g.Data1),
           g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
           g.Data4[7]);
}

HRESULT ModuleGetClassObject(const CFactoryTemplate* templates, int n, REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
  for (int i = 0; i < n; ++i) {
    if (!templates[i].IsClassID(clsid)) continue;
    auto* f = new (std::nothrow) ClassFactory(&templates[i]);
    if (!f) return E_OUTOFMEMORY;
    return GetInterface(f, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ModuleCanUnloadNow() { return CUnknown::ActiveObjects() == 0 ? S_OK : S_FALSE; }

void ModuleInit(const CFactoryTemplate* templates, int n, BOOL loaded) {
  for (int i = 0; i < n; ++i)
    if (templates[i].m_lpfnInit) templates[i].m_lpfnInit(loaded, templates[i].m_ClsID);
}

HRESULT RegisterServers(HMODULE module, const CFactoryTemplate* templates, int n, bool do_register) {
  char path[MAX_PATH];
  DWORD len = GetModuleFileNameA(module, path, sizeof path);
  if (len == 0 || len >= sizeof path) return E_FAIL;
  for (int i = 0; i < n; ++i) {
    char guid[64], key[128];
    GuidToStringA(*templates[i].m_ClsID, guid, sizeof guid);
    snprintf(key, sizeof key, "CLSID\\%s", guid);
    if (!do_register) {
      LONG rc = DeleteTree(HKEY_CLASSES_ROOT, key);
      if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return FromWin32(rc);
      continue;
    }
    char name[256];
    WideCharToMultiByte(CP_ACP, 0, templates[i].m_Name, -1, name, sizeof name, nullptr, nullptr);
    HRESULT hr = SetKeyValue(HKEY_CLASSES_ROOT, key, nullptr, name);
    if (SUCCEEDED(hr)) {
      char server[160];
      snprintf(server, sizeof server, "%s\\InprocServer32", key);
      hr = SetKeyValue(HKEY_CLASSES_ROOT, server, nullptr, path);
      if (SUCCEEDED(hr)) hr = SetKeyValue(HKEY_CLASSES_ROOT, server, "ThreadingModel", "Both");
    }
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

BOOL ModuleMain(HINSTANCE instance, DWORD reason, const CFactoryTemplate* templates, int n, HMODULE* module) {
  if (reason == DLL_PROCESS_ATTACH) {
    *module = instance;
    ModuleInit(templates, n, TRUE);
  } else if (reason == DLL_PROCESS_DETACH) {
    ModuleInit(templates, n, FALSE);
  }
  return TRUE;
}

HRESULT RegisterModule(HMODULE module, const CFactoryTemplate* templates, int n, bool do_register) {
  HRESULT hr = RegisterServers(module, templates, n, do_register);
  if (FAILED(hr)) return hr;
  HRESULT init = CoInitialize(nullptr);
  hr = RegisterFilters(templates, n, do_register);
  if (SUCCEEDED(init)) CoUninitialize();
  return hr;
}

HRESULT RegisterFilters(const CFactoryTemplate* templates, int n, bool do_register) {
  HRESULT result = S_OK;
  for (int i = 0; i < n; ++i) {
    const FilterSetup* setup = templates[i].m_pAMovieSetup_Filter;
    if (!setup) continue;
    IFilterMapper2* mapper = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  reinterpret_cast<void**>(&mapper));
    if (SUCCEEDED(hr)) {
      if (do_register)
        hr = mapper->RegisterFilter(*templates[i].m_ClsID, templates[i].m_Name, nullptr, setup->category,
                                    templates[i].m_Name, setup->reg);
      else
        hr = mapper->UnregisterFilter(setup->category, templates[i].m_Name, *templates[i].m_ClsID);
      mapper->Release();
    }
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}
