#include "object.h"

#include "module.h"

namespace kiv::com {

HRESULT QueryFromTable(REFIID riid, void** ppv, std::initializer_list<QiEntry> table) {
  for (const QiEntry& e : table) {
    if (IsEqualIID(riid, *e.iid)) {
      static_cast<IUnknown*>(e.ptr)->AddRef();
      *ppv = e.ptr;
      return S_OK;
    }
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ObjectBase::ObjectBase(IUnknown* outer) : outer_(outer) {
  inner_.self = this;
  ModuleLock();
}

ObjectBase::~ObjectBase() { ModuleUnlock(); }

STDMETHODIMP ObjectBase::Inner::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  return self->QueryInterfaceFor(riid, ppv);
}

STDMETHODIMP_(ULONG) ObjectBase::Inner::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&self->refs_));
}

STDMETHODIMP_(ULONG) ObjectBase::Inner::Release() {
  LONG n = InterlockedDecrement(&self->refs_);
  if (n == 0) {
    // Guard against re-entry while the destructor releases what it holds.
    self->refs_ = 1;
    delete self;
  }
  return static_cast<ULONG>(n);
}

}  // namespace kiv::com
