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

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring w(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &w[0], n);
  return w;
}

std::string WideToAnsi(const wchar_t* text) {
  if (!text || !*text) return std::string();
  int len = lstrlenW(text);
  int n = WideCharToMultiByte(CP_ACP, 0, text, len, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, len, &s[0], n, nullptr, nullptr);
  return s;
}

HRESULT ReturnString(const std::string& s, BSTR* out) {
  if (!out) return E_POINTER;
  BSTR b = BstrFromAnsi(s);
  if (!b) return E_OUTOFMEMORY;
  *out = b;
  return S_OK;
}

}  // namespace kiv::com
