// Stand-ins for a device's property bag and moniker, so that the record and
// list logic can be driven device by device without the registry.
#pragma once
#include <windows.h>
#include <dshow.h>

#include <map>
#include <string>

namespace devtest {

// A property bag of strings. A name in `odd` answers S_OK with a VT_I4.
class FakeBag : public IPropertyBag {
 public:
  // A name found in neither map reads as E_INVALIDARG, which is how a test leaves a property out.
  std::map<std::wstring, std::wstring> strings;
  // Looked up before strings, so a name present in both maps is answered with the integer.
  std::map<std::wstring, int> odd;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // Hands out the pointer without counting a reference, which is harmless because the bag's
    // lifetime does not depend on its count.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPropertyBag)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constants: the tests keep the bag on the stack, and it must never delete
  // itself. A test cannot use them to detect a leaked reference.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* v, IErrorLog*) override {
    auto o = odd.find(name);
    if (o != odd.end()) {
      // Frees what an earlier read left in the caller's variant, so the variant must have been
      // initialized before the first call.
      VariantClear(v);
      v->vt = VT_I4;
      v->lVal = o->second;
      return S_OK;
    }
    auto s = strings.find(name);
    if (s == strings.end()) return E_INVALIDARG;
    VariantClear(v);
    v->vt = VT_BSTR;
    // A fresh string for each read; it belongs to the caller, who frees it by clearing the
    // variant.
    v->bstrVal = SysAllocString(s->second.c_str());
    return S_OK;
  }
  STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
};

// A filter that counts its references, handed out by FakeMoniker.
class FakeFilter : public IUnknown {
 public:
  // Starts at 0 instead of the usual 1, so the value is exactly the number of references handed
  // out and not yet returned. Reaching 0 deletes nothing, since the filter is a member of its
  // moniker.
  LONG refs = 0;
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

// A moniker that only binds to its filter (or fails to, with bind_result).
class FakeMoniker : public IMoniker {
 public:
  // Handed out as an IBaseFilter although it implements only the three IUnknown methods. Code
  // driven with it may count references or query it, but must not call a filter method.
  FakeFilter filter;
  // Set to a failure code to make binding fail for a device whose identity is still readable.
  HRESULT bind_result = S_OK;
  // Counts attempts, not successes: it goes up before the interface and bind_result are checked.
  int binds = 0;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMoniker)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
  STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
  STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppv) override {
    ++binds;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IBaseFilter)) return E_NOINTERFACE;
    if (FAILED(bind_result)) return bind_result;
    // The reference for the caller; refs drops back to 0 only when the caller releases it.
    filter.AddRef();
    *ppv = &filter;
    return S_OK;
  }
  // The moniker cannot supply a property bag, so the tests pass the bag to OnDevice beside it.
  STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP Enum(BOOL, IEnumMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP IsEqual(IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP Hash(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
  STDMETHODIMP Inverse(IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP CommonPrefixWith(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP RelativePathTo(IMoniker*, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP IsSystemMoniker(DWORD*) override { return E_NOTIMPL; }
};

}  // namespace devtest
