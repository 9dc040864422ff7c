/*
 * Edits parameter strings in two ways: the char functions work in place on a terminated buffer,
 * while InsertParam and RemoveParam change a std::string. Both of these search an upper-cased copy
 * and apply the positions found there to the original text. Keys containing ':' carry a value, and
 * other keys are flags found through FindFlag.
 */
#include "app/components/param_strings.h"

#include <cstring>

namespace kiv::app {
namespace {

bool IsTrimmable(char c) { return c >= 1 && c <= 32; }
// As signed bytes 0x80-0xFF are negative, so they count as blanks here and end a value in
// InUnquotedValue. The terminator is excluded so that the scan in ExtractValue stops at the end of
// the text.
bool SkippedBeforeValue(char c) { return static_cast<signed char>(c) < 33 && c != 0; }
bool InUnquotedValue(char c) { return static_cast<signed char>(c) > 33; }

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

void TrimBoth(std::string& s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmable(s[b])) ++b;
  size_t e = s.size();
  while (e > b && IsTrimmable(s[e - 1])) --e;
  s = s.substr(b, e - b);
}

// Where the value of a keyed parameter starts: after the key and its blanks.
size_t ValueStart(const std::string& s, size_t key_pos, size_t key_len) {
  size_t p = key_pos + key_len;
  while (p < s.size() && SkippedBeforeValue(s[p])) ++p;
  return p;
}

// The first occurrence of flag standing as a whole parameter.
size_t FindFlag(const std::string& upper, const std::string& flag) {
  if (flag.empty()) return std::string::npos;
  // Goes on after a partial hit: in "/DEMO /D" the flag "/D" is found at 6, not at 0.
  for (size_t p = upper.find(flag); p != std::string::npos; p = upper.find(flag, p + 1)) {
    bool starts = p == 0 || IsTrimmable(upper[p - 1]);
    size_t e = p + flag.size();
    bool ends = e == upper.size() || IsTrimmable(upper[e]);
    if (starts && ends) return p;
  }
  return std::string::npos;
}

}  // namespace

char* TrimLeft(char* buffer) {
  char* p = buffer;
  while (IsTrimmable(*p)) ++p;
  // The ranges overlap, hence memmove; the extra byte is the terminator.
  if (p != buffer) std::memmove(buffer, p, std::strlen(p) + 1);
  return buffer;
}

char* TrimRight(char* buffer) {
  size_t n = std::strlen(buffer);
  while (n > 0 && IsTrimmable(buffer[n - 1])) --n;
  buffer[n] = 0;
  return buffer;
}

std::string ExtractValue(const char* text, const char* key) {
  if (!text || !key) return {};
  const char* p = std::strstr(text, key);
  if (!p) return {};
  p += std::strlen(key);
  while (SkippedBeforeValue(*p)) ++p;
  const char* b;
  if (*p == '"') {
    b = ++p;
    while (*p && *p != '"') ++p;
  } else {
    b = p;
    while (InUnquotedValue(*p)) ++p;
  }
  return std::string(b, p);
}

void InsertParam(std::string& parameters, const std::string& key, const std::string& value) {
  // Upper keeps the length, so an index into the copy is valid in parameters, whose own letter
  // case survives.
  std::string upper = Upper(parameters);
  if (key.find(':') != std::string::npos) {
    size_t k = upper.find(key);
    std::string old = k == std::string::npos ? std::string() : ExtractValue(upper.c_str(), key.c_str());
    if (old.empty()) {
      parameters += " " + key + value;
    } else {
      size_t v = ValueStart(upper, k, key.size());
      // The quotes are replaced along with the value, the closing one only if present. In /TASK:"A
      // B" v is 6 and old has 3 characters; 10 < 11, so 5 characters go. The new value is inserted
      // as given, without quotes.
      if (upper[v] == '"')
        parameters.replace(v, old.size() + (v + 1 + old.size() < upper.size() ? 2 : 1), value);
      else
        parameters.replace(v, old.size(), value);
    }
  } else if (FindFlag(upper, key) == std::string::npos) {
    parameters += " " + key;
  }
  TrimBoth(parameters);
}

void RemoveParam(std::string& parameters, const std::string& key) {
  std::string upper = Upper(parameters);
  bool keyed = key.find(':') != std::string::npos;
  size_t p = keyed ? upper.find(key) : FindFlag(upper, key);
  if (p == std::string::npos || key.empty()) return;
  size_t e = p + key.size();
  if (keyed) {
    e = ValueStart(upper, p, key.size());
    if (e < upper.size() && upper[e] == '"') {
      ++e;
      while (e < upper.size() && upper[e] != '"') ++e;
      if (e < upper.size()) ++e;
    } else {
      while (e < upper.size() && InUnquotedValue(upper[e])) ++e;
    }
  }
  // Taking one separator along keeps the neighbours one blank apart: removing "/TASK:" from "/A
  // /TASK:5 /D" erases 8 characters from index 3 and leaves "/A /D".
  if (e < upper.size()) ++e;  // the separator after the parameter
  parameters.erase(p, e - p);
  TrimBoth(parameters);
}

}  // namespace kiv::app
