/*
 * Takes a filter module through register, unregister and register again, and checks what the
 * system sees after each step. CheckRegistration drives the sequence, while the helpers read the
 * registry, list the category through the device enumerator and query the filter mapper. The
 * helpers create COM objects, so COM must be initialized on the calling thread.
 */
#include "registration_check.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include "dshow/factory.h"

bool CategoryHolds(REFCLSID category, REFCLSID clsid, std::wstring* name) {
  ICreateDevEnum* devenum = nullptr;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              reinterpret_cast<void**>(&devenum))))
    return false;
  IEnumMoniker* monikers = nullptr;
  bool found = false;
  // An empty category gives S_FALSE and no enumerator, so testing with SUCCEEDED would let a null
  // pointer through.
  if (devenum->CreateClassEnumerator(category, &monikers, 0) == S_OK) {
    IMoniker* m = nullptr;
    // found is tested before Next, so no further moniker is fetched after a match and left
    // unreleased.
    while (!found && monikers->Next(1, &m, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(bag->Read(L"CLSID", &v, nullptr)) && v.vt == VT_BSTR) {
          CLSID got;
          if (SUCCEEDED(CLSIDFromString(v.bstrVal, &got)) && IsEqualCLSID(got, clsid)) found = true;
        }
        // Frees the class id string and empties v, which is then used again for the friendly name.
        VariantClear(&v);
        if (found && name && SUCCEEDED(bag->Read(L"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR) *name = v.bstrVal;
        VariantClear(&v);
        bag->Release();
      }
      m->Release();
    }
    monikers->Release();
  }
  devenum->Release();
  return found;
}

namespace {

std::string ServerKey(REFCLSID clsid) {
  char guid[64];
  GuidToStringA(clsid, guid, sizeof guid);
  return std::string("CLSID\\") + guid + "\\InprocServer32";
}

// A null value name reads the key's default value. A missing key and a missing value both give an
// empty string, which is what the check after unregistering compares with.
std::string ReadString(const std::string& key, const char* value) {
  char data[MAX_PATH] = "";
  LONG size = sizeof data;
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::string();
  DWORD type = 0, n = sizeof data;
  LONG rc = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &n);
  RegCloseKey(k);
  (void)size;
  return rc == ERROR_SUCCESS ? std::string(data) : std::string();
}

// Whether the mapper finds the filter for the types at the given least merit.
bool MapperFinds(const RegistrationCase& c, DWORD merit) {
  IFilterMapper2* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper))))
    return false;
  // One pair of major type and subtype for each side, which is why the type counts passed below
  // are 1.
  GUID in[2] = {c.in_major, c.in_sub}, out[2] = {c.out_major, c.out_sub};
  IEnumMoniker* e = nullptr;
  bool found = false;
  // The match needn't be exact, and the filter must have both an input and an output pin for these
  // types. The call can succeed without an enumerator, hence the extra test of e.
  if (SUCCEEDED(mapper->EnumMatchingFilters(&e, 0, FALSE, merit, TRUE, 1, in, nullptr, nullptr, FALSE, TRUE, 1,
                                            out, nullptr, nullptr)) &&
      e) {
    IMoniker* m = nullptr;
    while (!found && e->Next(1, &m, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT v;
        VariantInit(&v);
        CLSID got;
        if (SUCCEEDED(bag->Read(L"CLSID", &v, nullptr)) && v.vt == VT_BSTR &&
            SUCCEEDED(CLSIDFromString(v.bstrVal, &got)) && IsEqualCLSID(got, c.clsid))
          found = true;
        VariantClear(&v);
        bag->Release();
      }
      m->Release();
    }
    e->Release();
  }
  mapper->Release();
  return found;
}

}  // namespace

void CheckRegistration(FilterModule& module, const RegistrationCase& c) {
  // A failed ASSERT leaves this function at once, as the later checks mean nothing without a
  // registration.
  ASSERT_EQ(module.Register(), S_OK);
  char path[MAX_PATH];
  GetModuleFileNameA(c.module, path, sizeof path);
  std::string key = ServerKey(c.clsid);
  // Windows paths ignore case, so the comparison does too.
  EXPECT_STRCASEEQ(ReadString(key, nullptr).c_str(), path);
  EXPECT_EQ(ReadString(key, "ThreadingModel"), "Both");
  std::wstring name;
  EXPECT_TRUE(CategoryHolds(c.category, c.clsid, &name));
  EXPECT_EQ(name, c.name);
  EXPECT_TRUE(MapperFinds(c, MERIT_DO_NOT_USE));
  // Found with a least merit of MERIT_DO_NOT_USE but not with one more: together the two checks
  // pin the merit to exactly that value.
  EXPECT_FALSE(MapperFinds(c, MERIT_DO_NOT_USE + 1));

  ASSERT_EQ(module.Unregister(), S_OK);
  EXPECT_FALSE(CategoryHolds(c.category, c.clsid, nullptr));
  EXPECT_EQ(ReadString(key, nullptr), "");

  // A class made from the module file needs no registration.
  IBaseFilter* f = nullptr;
  // The module is unregistered at this point, so success shows that the class factory works
  // without the registry entries.
  EXPECT_EQ(module.Create(c.clsid, IID_IBaseFilter, reinterpret_cast<void**>(&f)), S_OK);
  if (f) f->Release();
  ASSERT_EQ(module.Register(), S_OK);
  EXPECT_TRUE(CategoryHolds(c.category, c.clsid, nullptr));
}
