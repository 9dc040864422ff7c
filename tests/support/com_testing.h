// Helpers for COM tests that use an object as a client process does: COM
// for the test's thread, BSTRs, reference counts, interface tables,
// sentinels and an outer object for aggregation.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kiv::test {

// COM for the test's thread (single-threaded apartment, as the main program).
class ComTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
};

// COM for the test's thread in the multithreaded apartment, where the
// filters and the engine's graphs run; as a fixture, or for the whole test
// program (::testing::AddGlobalTestEnvironment(new MtaComEnvironment)).
class MtaComTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  void TearDown() override { CoUninitialize(); }
};
// COM for the test's thread and one new object of a registered in-process
// class for each test, as interface I in object_; at the end the test must
// have dropped every other reference it took (the last Release answers 0).
template <class I, const CLSID& kClsid, const IID& kIid>
class CreatedObjectTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIid, reinterpret_cast<void**>(&object_)),
              S_OK);
  }
  void TearDown() override {
    if (object_) {
      EXPECT_EQ(object_->Release(), 0u);
    }
    ComTest::TearDown();
  }
  I* object_ = nullptr;
};

class MtaComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

// An owned BSTR.
class Bstr {
 public:
  explicit Bstr(const char* s) {
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    b_ = SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n - 1 : 0));
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, b_, n);
  }
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return b_; }

 private:
  BSTR b_;
};

inline std::string Narrow(BSTR s) {
  if (!s) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(SysStringLen(s)), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(SysStringLen(s)), out.data(), n, nullptr, nullptr);
  return out;
}

// A late-bound client, as a script host calls an object: a name's dispatch
// id, and Invoke with the arguments in reverse order (a property put's value
// named DISPID_PROPERTYPUT); an exception answers its scode.
class LateBound {
 public:
  explicit LateBound(IDispatch* d) : d_(d) {}
  DISPID Id(const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    EXPECT_EQ(d_->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
    return id;
  }
  HRESULT Call(DISPID id, WORD flags, VARIANT* args, UINT n, VARIANT* result) {
    DISPPARAMS params{args, nullptr, n, 0};
    DISPID put = DISPID_PROPERTYPUT;
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    EXCEPINFO excep{};
    UINT arg_err = 0;
    HRESULT hr = d_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excep, &arg_err);
    if (hr == DISP_E_EXCEPTION) {
      SysFreeString(excep.bstrSource);
      SysFreeString(excep.bstrDescription);
      SysFreeString(excep.bstrHelpFile);
      return excep.scode;
    }
    return hr;
  }
  HRESULT Call(const wchar_t* name, WORD flags, VARIANT* args, UINT n, VARIANT* result) {
    return Call(Id(name), flags, args, n, result);
  }

 private:
  IDispatch* d_;
};

// The reference count an object reports, without changing it.
inline ULONG RefCount(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

// One row of an interface table: what QueryInterface must answer for iid.
struct QiCase {
  const IID* iid;
  const char* label;
  HRESULT expected;
};

// Checks the rows [first, last) on obj, which must hold exactly `held`
// references (one unless the test holds more of its interfaces): a granted
// interface takes one more reference on obj, a refused one writes null.
inline void ExpectInterfaces(IUnknown* obj, const QiCase* first, const QiCase* last, ULONG held) {
  EXPECT_EQ(RefCount(obj), held);
  for (const QiCase* c = first; c != last; ++c) {
    IUnknown* p = reinterpret_cast<IUnknown*>(static_cast<uintptr_t>(0xDEADBEEF));
    EXPECT_EQ(obj->QueryInterface(*c->iid, reinterpret_cast<void**>(&p)), c->expected) << c->label;
    if (c->expected == S_OK) {
      EXPECT_EQ(RefCount(obj), held + 1) << c->label;
      if (p) p->Release();
    } else {
      EXPECT_EQ(p, nullptr) << c->label;
    }
  }
  EXPECT_EQ(RefCount(obj), held);
}
inline void ExpectInterfaces(IUnknown* obj, std::initializer_list<QiCase> cases, ULONG held = 1) {
  ExpectInterfaces(obj, cases.begin(), cases.end(), held);
}
template <size_t N>
void ExpectInterfaces(IUnknown* obj, const QiCase (&cases)[N], ULONG held = 1) {
  ExpectInterfaces(obj, cases, cases + N, held);
}

// A value written into out-parameters before a call, to see whether the
// call wrote them.
template <class T>
T Sentinel() {
  return reinterpret_cast<T>(static_cast<uintptr_t>(0xDEADBEEF));
}

// A minimal outer object for aggregation tests: it keeps its own count and
// hands every other interface query to the inner object.
class Outer : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  IUnknown* inner = nullptr;
  ULONG refs = 1;
};

}  // namespace kiv::test
