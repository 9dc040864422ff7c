#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

#include "module.h"
#include "server.h"

namespace kiv::com {
namespace {

LONG SetKey(HKEY root, const std::string& path, const char* value_name, const std::string& value) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExA(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return rc;
}

LONG MakeKey(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return rc;
}

// Deletes a key with everything below it; a missing key is not an error.
LONG DeleteTree(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | KEY_WRITE, &key);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  char child[256];
  for (;;) {
    DWORD len = sizeof child;
    rc = RegEnumKeyExA(key, 0, child, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;
    rc = DeleteTree(key, child);
    if (rc != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (rc != ERROR_NO_MORE_ITEMS && rc != ERROR_SUCCESS) return rc;
  rc = RegDeleteKeyA(root, path.c_str());
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

HRESULT FromWin32(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc); }

HRESULT RegisterClass(const ServerInfo& server, const ClassEntry& e) {
  const std::string description = std::string(e.name) + " Class";
  const std::string independent = std::string(server.prog_id_prefix) + "." + e.name;
  const std::string versioned = independent + ".1";
  char clsid[39];
  GuidToString(*e.clsid, clsid);
  const std::string clsid_key = std::string("CLSID\\") + clsid;

  LONG rc = SetKey(HKEY_CLASSES_ROOT, versioned, nullptr, description);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, versioned + "\\CLSID", nullptr, clsid);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, independent, nullptr, description);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, independent + "\\CLSID", nullptr, clsid);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, independent + "\\CurVer", nullptr, versioned);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, clsid_key, nullptr, description);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, clsid_key + "\\ProgID", nullptr, versioned);
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, clsid_key + "\\VersionIndependentProgID", nullptr, independent);
  if (!rc) rc = MakeKey(HKEY_CLASSES_ROOT, clsid_key + "\\Programmable");
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, clsid_key + "\\InprocServer32", nullptr, ModulePath());
  if (!rc) rc = SetKey(HKEY_CLASSES_ROOT, clsid_key + "\\InprocServer32", "ThreadingModel", server.threading_model);
  if (!rc && server.libid) {
    char libid[39];
    GuidToString(*server.libid, libid);
    rc = SetKey(HKEY_CLASSES_ROOT, clsid_key + "\\TypeLib", nullptr, libid);
  }
  return FromWin32(rc);
}

HRESULT UnregisterClass(const ServerInfo& server, const ClassEntry& e) {
  const std::string independent = std::string(server.prog_id_prefix) + "." + e.name;
  char clsid[39];
  GuidToString(*e.clsid, clsid);
  LONG rc = DeleteTree(HKEY_CLASSES_ROOT, independent + ".1");
  if (!rc) rc = DeleteTree(HKEY_CLASSES_ROOT, independent);
  if (!rc) rc = DeleteTree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + clsid);
  return FromWin32(rc);
}

HRESULT WithTypeLib(ITypeLib** lib) {
  WCHAR wpath[MAX_PATH * 2];
  if (!MultiByteToWideChar(CP_ACP, 0, ModulePath(), -1, wpath, MAX_PATH * 2)) return E_FAIL;
  return LoadTypeLibEx(wpath, REGKIND_NONE, lib);
}

}  // namespace

void GuidToString(const GUID& g, char out[39]) {
  std::snprintf(out, 39, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

HRESULT ServerRegister(const ServerInfo& server) {
  for (size_t i = 0; i < server.count; ++i) {
    if (!server.classes[i].registered) continue;
    HRESULT hr = RegisterClass(server, server.classes[i]);
    if (FAILED(hr)) return hr;
  }
  if (!server.libid) return S_OK;
  ITypeLib* lib = nullptr;
  HRESULT hr = WithTypeLib(&lib);
  if (FAILED(hr)) return hr;
  WCHAR wpath[MAX_PATH * 2];
  MultiByteToWideChar(CP_ACP, 0, ModulePath(), -1, wpath, MAX_PATH * 2);
  hr = RegisterTypeLib(lib, wpath, nullptr);
  lib->Release();
  return hr;
}

HRESULT ServerUnregister(const ServerInfo& server) {
  HRESULT result = S_OK;
  for (size_t i = 0; i < server.count; ++i) {
    if (!server.classes[i].registered) continue;
    HRESULT hr = UnregisterClass(server, server.classes[i]);
    if (FAILED(hr)) result = hr;
  }
  if (server.libid) {
    ITypeLib* lib = nullptr;
    if (SUCCEEDED(WithTypeLib(&lib))) {
      TLIBATTR* attr = nullptr;
      if (SUCCEEDED(lib->GetLibAttr(&attr))) {
        HRESULT hr = UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
        // A library that was never registered is already gone.
        if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && hr != TYPE_E_LIBNOTREGISTERED) result = hr;
        lib->ReleaseTLibAttr(attr);
      }
      lib->Release();
    }
  }
  return result;
}

}  // namespace kiv::com
