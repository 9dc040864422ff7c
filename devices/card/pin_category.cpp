#include "pin_category.h"

#include <ks.h>
#include <uuids.h>
#include <vfwmsgs.h>

namespace card {

HRESULT PinCategoryGet(const GUID& category, REFGUID set, DWORD id, void* data, DWORD size, DWORD* returned) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (!data) return E_POINTER;
  if (size < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(data) = category;
  if (returned) *returned = sizeof(GUID);
  return S_OK;
}

HRESULT PinCategorySet(REFGUID set, DWORD id) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  return E_PROP_ID_UNSUPPORTED;
}

HRESULT PinCategoryQuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

}  // namespace card
