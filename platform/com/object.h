// The base of every COM object of our servers: reference count, the inner
// (non-delegating) IUnknown for aggregation, and the module lock.
//
// A derived class lists its interfaces in QueryInterfaceFor and puts
// KIV_DELEGATING_IUNKNOWN into its body, which routes the IUnknown methods of
// all its interfaces to the controlling unknown: the outer object when it is
// aggregated, its own inner unknown otherwise.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <initializer_list>
#include <new>

namespace kiv::com {

struct QiEntry {
  const IID* iid;
  void* ptr;  // the interface pointer, already cast from the object
};

// Answers riid from the table (IUnknown is not in it: the caller handles it).
// S_OK with a reference taken, or E_NOINTERFACE with *ppv = null.
HRESULT QueryFromTable(REFIID riid, void** ppv, std::initializer_list<QiEntry> table);

template <class I>
QiEntry Entry(I* p) { return QiEntry{&__uuidof(I), static_cast<void*>(p)}; }
template <class I, class From>
QiEntry EntryAs(From* p) { return QiEntry{&__uuidof(I), static_cast<void*>(static_cast<I*>(p))}; }

class ObjectBase {
 public:
  explicit ObjectBase(IUnknown* outer);
  virtual ~ObjectBase();
  ObjectBase(const ObjectBase&) = delete;
  ObjectBase& operator=(const ObjectBase&) = delete;

  // The step after construction that can fail (creating the engine object).
  virtual HRESULT Construct() { return S_OK; }

  IUnknown* InnerUnknown() { return &inner_; }
  IUnknown* ControllingUnknown() { return outer_ ? outer_ : &inner_; }
  LONG RefCount() const { return refs_; }

 protected:
  // The object's own interfaces, IUnknown excluded.
  virtual HRESULT QueryInterfaceFor(REFIID riid, void** ppv) = 0;

 private:
  struct Inner : IUnknown {
    ObjectBase* self;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
  };
  Inner inner_;
  IUnknown* outer_;
  LONG refs_ = 0;
};

// Creates T (constructed with the outer unknown), runs its construction step
// and queries the requested interface. With an outer object only IUnknown may
// be asked for. Out of memory: E_OUTOFMEMORY. The caller ends up with the only
// reference.
template <class T>
HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  T* obj = new (std::nothrow) T(outer);
  if (!obj) return E_OUTOFMEMORY;
  IUnknown* inner = obj->InnerUnknown();
  inner->AddRef();
  HRESULT hr = obj->Construct();
  if (SUCCEEDED(hr)) hr = inner->QueryInterface(riid, ppv);
  inner->Release();
  return hr;
}

}  // namespace kiv::com

#define KIV_DELEGATING_IUNKNOWN                                                     \
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {                   \
    return ControllingUnknown()->QueryInterface(riid, ppv);                         \
  }                                                                                 \
  STDMETHODIMP_(ULONG) AddRef() override { return ControllingUnknown()->AddRef(); } \
  STDMETHODIMP_(ULONG) Release() override { return ControllingUnknown()->Release(); }
