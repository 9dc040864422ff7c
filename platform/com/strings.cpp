#include "strings.h"

#include <vector>

namespace kiv::com {

std::string AnsiFromBstr(BSTR s) {
  if (!s) return {};
  int wlen = static_cast<int>(SysStringLen(s));
  if (wlen == 0) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, s, wlen, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, s, wlen, out.data(), n, nullptr, nullptr);
  return out;
}

BSTR BstrFromAnsi(const char* s) {
  if (!s) s = "";
  int len = lstrlenA(s);
  int n = len ? MultiByteToWideChar(CP_ACP, 0, s, len, nullptr, 0) : 0;
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (!out) return nullptr;
  if (n) MultiByteToWideChar(CP_ACP, 0, s, len, out, n);
  out[n] = 0;
  return out;
}

HRESULT ReturnString(const std::string& s, BSTR* out) {
  if (!out) return E_POINTER;
  BSTR b = BstrFromAnsi(s);
  if (!b) return E_OUTOFMEMORY;
  *out = b;
  return S_OK;
}

}  // namespace kiv::com
