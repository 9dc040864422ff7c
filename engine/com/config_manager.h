// ConfigManager: a creatable class whose members are accepted and do nothing
// (settings live in the engine objects' own ini files). A string that would
// put a line break into an ini file is refused with E_INVALIDARG all the same,
// so no client comes to rely on passing one.
#pragma once
#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class ConfigManager : public com::ObjectBase, public com::Dual<IConfigManager> {
 public:
  explicit ConfigManager(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  // S_OK without doing anything; E_INVALIDARG when a string holds CR or LF.
  STDMETHODIMP SaveString(BSTR KeyName, BSTR ValueName, BSTR Value) override;
  // S_OK; the out-value is not written.
  STDMETHODIMP LoadString(BSTR KeyName, BSTR ValueName, BSTR* Value) override;
  STDMETHODIMP LoadLong(BSTR KeyName, BSTR ValueName, LONG* Value) override;
  // S_OK without doing anything; E_INVALIDARG when a name holds CR or LF.
  STDMETHODIMP SaveLong(BSTR KeyName, BSTR ValueName, LONG Value) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;
};

}  // namespace kiv::engine
