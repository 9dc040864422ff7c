/*
 * Provides COM reference counting and identity for objects that may be aggregated, and counts live
 * objects and module locks together in g_active. The owner is the outer object if there is one,
 * else the object's own non-delegating interface.
 */
#include "dshow/unknown.h"

namespace {
volatile LONG g_active = 0;
}

// The cast works only while INonDelegatingUnknown keeps its methods in the order of IUnknown's.
CUnknown::CUnknown(const wchar_t* name, IUnknown* outer)
    : owner_(outer ? outer : reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(this))),
      name_(name) {
  InterlockedIncrement(&g_active);
}

CUnknown::~CUnknown() { InterlockedDecrement(&g_active); }

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown)) {
    // The inner unknown itself, never the owner: that is what an
    // aggregating outer object asks for.
    *ppv = static_cast<INonDelegatingUnknown*>(this);
    NonDelegatingAddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(InterlockedIncrement(&ref_)); }

ULONG CUnknown::NonDelegatingRelease() {
  LONG n = InterlockedDecrement(&ref_);
  if (n == 0) {
    // A reference taken and released during destruction then returns to 1, not 0, so the object is
    // not deleted twice.
    ref_ = 1;
    delete this;
    return 0;
  }
  return static_cast<ULONG>(n);
}

LONG CUnknown::ActiveObjects() { return g_active; }

void CUnknown::LockModule(bool lock) {
  if (lock)
    InterlockedIncrement(&g_active);
  else
    InterlockedDecrement(&g_active);
}

HRESULT GetInterface(IUnknown* iface, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = iface;
  // The caller owns this reference; iface must not be null.
  iface->AddRef();
  return S_OK;
}
