// The pin property set through which capture graph builders learn a pin's
// category (AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY): read-only, a GUID.
#ifndef KIV_DEVICES_PIN_CATEGORY_H
#define KIV_DEVICES_PIN_CATEGORY_H

#include <windows.h>
#include <strmif.h>

namespace card {

// The IKsPropertySet answers for a pin of the given category:
//   Get: E_POINTER for a null data pointer, E_PROP_SET_UNSUPPORTED for
//        another set, E_PROP_ID_UNSUPPORTED for another id, E_UNEXPECTED
//        when the buffer is smaller than a GUID; else the GUID and S_OK;
//   Set: E_PROP_ID_UNSUPPORTED for the category (read-only), else
//        E_PROP_SET_UNSUPPORTED;
//   QuerySupported: KSPROPERTY_SUPPORT_GET for the category.
HRESULT PinCategoryGet(const GUID& category, REFGUID set, DWORD id, void* data, DWORD size, DWORD* returned);
HRESULT PinCategorySet(REFGUID set, DWORD id);
HRESULT PinCategoryQuerySupported(REFGUID set, DWORD id, DWORD* support);

}  // namespace card

#endif
