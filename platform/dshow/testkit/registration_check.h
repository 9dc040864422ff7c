// Checks a filter module's self-registration: DllRegisterServer writes the
// server keys and puts the filter into its category with merit
// MERIT_DO_NOT_USE; DllUnregisterServer takes both away. Leaves the module
// registered.
#ifndef KIV_DSHOW_TESTKIT_REGISTRATION_CHECK_H
#define KIV_DSHOW_TESTKIT_REGISTRATION_CHECK_H

#include "module_loader.h"

struct RegistrationCase {
  HMODULE module;
  CLSID clsid;
  CLSID category;
  const wchar_t* name;
  GUID in_major, in_sub, out_major, out_sub;  // a registered input and output type
};

// Google Test assertions; call from a test body.
void CheckRegistration(FilterModule& module, const RegistrationCase& c);

// Whether the category lists a filter with this class id; its friendly
// name goes to *name.
bool CategoryHolds(REFCLSID category, REFCLSID clsid, std::wstring* name);

#endif
