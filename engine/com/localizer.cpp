/*
 * Passes each call on to the shared language manager or text lookup and turns the narrow strings
 * that come back into BSTRs. Getters refuse a null out-pointer before they touch the manager.
 */
#include "localizer.h"

#include "language_manager.h"
#include "platform/com/strings.h"

namespace kiv::engine {

HRESULT Localizer::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<ILocalizer>(this),
      com::EntryAs<IDispatch, ILocalizer>(this),
  });
}

STDMETHODIMP Localizer::get_CurrentLocaleIndex(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = GetLanguageManager().current();
  return S_OK;
}

STDMETHODIMP Localizer::put_CurrentLocaleIndex(LONG value) {
  // No range check is made here: the manager judges the index, and its result reaches the client
  // unchanged.
  return GetLanguageManager().SetCurrent(value);
}

STDMETHODIMP Localizer::get_LocalesCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = GetLanguageManager().Count();
  return S_OK;
}

STDMETHODIMP Localizer::Localize(LONG Id, BSTR Default, BSTR* Localized) {
  if (!Localized) return E_POINTER;
  // The default text is narrowed first because the lookup works on narrow strings; ReturnString
  // then makes the client's BSTR.
  return com::ReturnString(LocalizedText(Id, com::AnsiFromBstr(Default)), Localized);
}

STDMETHODIMP Localizer::get_LocaleName(LONG Index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return com::ReturnString(GetLanguageManager().GetLocaleName(Index), pVal);
}

STDMETHODIMP Localizer::get_HelpFile(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return com::ReturnString(GetLanguageManager().GetHelpFile(), pVal);
}

}  // namespace kiv::engine
