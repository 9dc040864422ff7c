// A snapshot enumerator (IEnumXxx) over a vector of items that carry COM
// references (interface pointers, CONNECTDATA). Each item is referenced while
// the enumerator holds it; Next hands out new references.
#pragma once
#include <windows.h>
#include <ocidl.h>

#include <new>
#include <vector>

#include "module.h"

namespace kiv::com {

inline void AddRefItem(IUnknown* p) { if (p) p->AddRef(); }
inline void ReleaseItem(IUnknown* p) { if (p) p->Release(); }
inline void AddRefItem(const CONNECTDATA& c) { if (c.pUnk) c.pUnk->AddRef(); }
inline void ReleaseItem(const CONNECTDATA& c) { if (c.pUnk) c.pUnk->Release(); }

template <class IEnum, class T>
class Enumerator final : public IEnum {
 public:
  // Takes its own reference on every item.
  static HRESULT Create(const std::vector<T>& items, IEnum** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* e = new (std::nothrow) Enumerator(items, 0);
    if (!e) return E_OUTOFMEMORY;
    *out = e;
    return S_OK;
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(IEnum))) {
      *ppv = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  STDMETHODIMP Next(ULONG count, T* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && pos_ < items_.size()) {
      out[n] = items_[pos_++];
      AddRefItem(out[n]);
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    size_t left = items_.size() - pos_;
    if (count > left) {
      pos_ = items_.size();
      return S_FALSE;
    }
    pos_ += count;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    pos_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* e = new (std::nothrow) Enumerator(items_, pos_);
    if (!e) return E_OUTOFMEMORY;
    *out = e;
    return S_OK;
  }

 private:
  Enumerator(const std::vector<T>& items, size_t pos) : items_(items), pos_(pos) {
    for (const T& t : items_) AddRefItem(t);
    ModuleLock();
  }
  ~Enumerator() {
    for (const T& t : items_) ReleaseItem(t);
    ModuleUnlock();
  }

  LONG refs_ = 1;
  std::vector<T> items_;
  size_t pos_;
};

}  // namespace kiv::com
