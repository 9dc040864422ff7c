/*
 * Stateless text helpers: one checks a file name part by part, the others turn raw bytes and
 * milliseconds into plain text.
 */
#include "app/main/settings_rules.h"

#include <cctype>
#include <cstdio>

namespace kiv::app {

bool IsProgramFolderFileName(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  if (name.find(':') != std::string::npos) return false;
  size_t b = 0;
  for (;;) {
    size_t e = name.find_first_of("\\/", b);
    std::string part = name.substr(b, e == std::string::npos ? std::string::npos : e - b);
    // Only a whole part counts: "a..b" passes, "a\..\b" does not.
    if (part == "..") return false;
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return true;
}

std::string FilterNamesText(const unsigned char* bytes, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = bytes[i];
    text += c == 0 ? ' ' : static_cast<char>(std::tolower(c));
  }
  return text;
}

std::string DiskTimeText(long ms) {
  long s = ms > 0 ? ms / 1000 : 0;
  char text[32];
  // 3725000 ms give 3725 s, and 3725 / 60 % 60 = 2, so the text is "01:02:05".
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

}  // namespace kiv::app
