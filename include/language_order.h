// The order of the language files in the "locales" folder, which the stored
// "Locale" index refers to: by file name without regard to ASCII case, names
// equal but for case in byte order. The engine and the launcher list the
// files this way, so an index means the same language in every process.
#ifndef KIV_LANGUAGE_ORDER_H
#define KIV_LANGUAGE_ORDER_H

#include <algorithm>
#include <string>

namespace kiv {

inline bool LanguageFileBefore(const std::string& a, const std::string& b) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(fold(a[i]));
    unsigned char cb = static_cast<unsigned char>(fold(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace kiv

#endif
