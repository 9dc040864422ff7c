// WebEPG: the programme-guide download object. Its members are accepted and
// do nothing; the class exists so that clients written against the type
// library can create it.
#pragma once
#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class WebEpg : public com::ObjectBase, public com::Dual<IWebEPG> {
 public:
  explicit WebEpg(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  STDMETHODIMP get_Login(BSTR*) override { return S_OK; }
  STDMETHODIMP put_Login(BSTR) override { return S_OK; }
  STDMETHODIMP get_Password(BSTR*) override { return S_OK; }
  STDMETHODIMP put_Password(BSTR) override { return S_OK; }
  STDMETHODIMP Download() override { return S_OK; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override {
    return com::QueryFromTable(riid, ppv, {
        com::Entry<IWebEPG>(this),
        com::EntryAs<IDispatch, IWebEPG>(this),
    });
  }
};

}  // namespace kiv::engine
