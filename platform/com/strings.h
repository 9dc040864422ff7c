// Conversions between the BSTRs of the COM surface and the ANSI strings (system
// code page) used inside the engine, the filters and the launcher.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>

namespace kiv::com {

// A null BSTR is the empty string.
std::string AnsiFromBstr(BSTR s);
// A new BSTR owned by the caller; null when memory runs out.
BSTR BstrFromAnsi(const char* s);
inline BSTR BstrFromAnsi(const std::string& s) { return BstrFromAnsi(s.c_str()); }

// Writes a new BSTR of s into *out: S_OK, E_POINTER for a null out, or
// E_OUTOFMEMORY (nothing written).
HRESULT ReturnString(const std::string& s, BSTR* out);

}  // namespace kiv::com
