/*
 * Answers the settings calls of IConfigManager without keeping or fetching a value: the save calls
 * only screen their strings, and the load calls return at once.
 */
#include "config_manager.h"

#include <wchar.h>

namespace kiv::engine {

namespace {

// Scans the full SysStringLen count, so a CR or LF behind an embedded NUL is found too. A null
// BSTR passes, like an empty one.
bool HoldsLineBreak(BSTR s) {
  if (!s) return false;
  UINT n = SysStringLen(s);
  for (UINT i = 0; i < n; ++i)
    if (s[i] == L'\r' || s[i] == L'\n') return true;
  return false;
}

}  // namespace

HRESULT ConfigManager::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IConfigManager>(this),
      com::EntryAs<IDispatch, IConfigManager>(this),
  });
}

STDMETHODIMP ConfigManager::SaveString(BSTR KeyName, BSTR ValueName, BSTR Value) {
  if (HoldsLineBreak(KeyName) || HoldsLineBreak(ValueName) || HoldsLineBreak(Value))
    return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP ConfigManager::LoadString(BSTR, BSTR, BSTR*) { return S_OK; }

STDMETHODIMP ConfigManager::LoadLong(BSTR, BSTR, LONG*) { return S_OK; }

STDMETHODIMP ConfigManager::SaveLong(BSTR KeyName, BSTR ValueName, LONG) {
  if (HoldsLineBreak(KeyName) || HoldsLineBreak(ValueName)) return E_INVALIDARG;
  return S_OK;
}

}  // namespace kiv::engine
