// IDispatch for dual interfaces, answered from the module's own type library
// (resource TYPELIB 1), so that late-bound clients (script hosts) reach every
// member that the vtable offers.
#pragma once
#include <windows.h>
#include <oaidl.h>

namespace kiv::com {

// The type information of a dual interface: the dispatch view that
// GetTypeInfo hands out and the vtable view that Invoke calls through.
// Loaded once per interface and kept for the life of the process.
HRESULT DualTypeInfo(REFIID iid, ITypeInfo** dispatch_view, ITypeInfo** vtable_view);

template <class Iface>
class Dual : public Iface {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeInfo* disp = nullptr;
    ITypeInfo* vt = nullptr;
    HRESULT hr = DualTypeInfo(__uuidof(Iface), &disp, &vt);
    if (FAILED(hr)) return hr;
    disp->AddRef();
    *info = disp;
    return S_OK;
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* disp = nullptr;
    ITypeInfo* vt = nullptr;
    HRESULT hr = DualTypeInfo(__uuidof(Iface), &disp, &vt);
    if (FAILED(hr)) return hr;
    return vt->GetIDsOfNames(names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excep, UINT* arg_err) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* disp = nullptr;
    ITypeInfo* vt = nullptr;
    HRESULT hr = DualTypeInfo(__uuidof(Iface), &disp, &vt);
    if (FAILED(hr)) return hr;
    return vt->Invoke(static_cast<Iface*>(this), id, flags, params, result, excep, arg_err);
  }
};

}  // namespace kiv::com
