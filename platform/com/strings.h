// Conversions between the BSTRs of the COM surface, wide strings and the ANSI
// strings (system code page) used inside the engine, the filters and the
// launcher.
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

// ANSI (system code page) and wide strings, both ways; the one pair every
// layer uses. Null or empty gives the empty string.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const wchar_t* text);
inline std::string WideToAnsi(const std::wstring& text) { return WideToAnsi(text.c_str()); }

// Writes a new BSTR of s into *out: S_OK, E_POINTER for a null out, or
// E_OUTOFMEMORY (nothing written).
HRESULT ReturnString(const std::string& s, BSTR* out);

}  // namespace kiv::com
