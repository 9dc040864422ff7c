// Localizer: the client's view of the process-wide language list. It holds no
// state of its own; every object sees the same list and current language.
// Made only inside the engine (IKivComEngine::Localizer), never by a factory.
#pragma once
#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class Localizer : public com::ObjectBase, public com::Dual<ILocalizer> {
 public:
  explicit Localizer(IUnknown* outer) : ObjectBase(outer) {}

  KIV_DELEGATING_IUNKNOWN

  STDMETHODIMP get_CurrentLocaleIndex(LONG* pVal) override;
  STDMETHODIMP put_CurrentLocaleIndex(LONG value) override;
  STDMETHODIMP get_LocalesCount(LONG* pVal) override;
  STDMETHODIMP Localize(LONG Id, BSTR Default, BSTR* Localized) override;
  STDMETHODIMP get_LocaleName(LONG Index, BSTR* pVal) override;
  STDMETHODIMP get_HelpFile(BSTR* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;
};

}  // namespace kiv::engine
