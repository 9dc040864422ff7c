#include "format_text.h"

#include <stdio.h>
#include <ctype.h>
#include <string.h>

namespace kiv {

namespace {

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The format with every "I64" length written as "ll", which every printf of
// both builds reads. Only called on well-formed formats.
std::string PortableFormat(const std::string& format) {
  std::string out;
  out.reserve(format.size());
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    out.push_back(c);
    ++i;
    if (c != '%') continue;
    if (i < format.size() && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    while (i < format.size() && !isalpha(static_cast<unsigned char>(format[i]))) out.push_back(format[i++]);
    if (format.compare(i, 3, "I64") == 0) {
      out += "ll";
      i += 3;
    } else if (format.compare(i, 3, "I32") == 0) {
      i += 3;
    }
  }
  return out;
}

}  // namespace

bool FormatConversions(const std::string& format, std::vector<std::string>* conversions) {
  conversions->clear();
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    size_t start = i++;
    if (i < n && format[i] == '%') {
      ++i;
      continue;
    }
    while (i < n && IsFlag(format[i])) ++i;
    if (i < n && format[i] == '*') ++i;
    else while (i < n && IsDigit(format[i])) ++i;
    if (i < n && format[i] == '.') {
      ++i;
      if (i < n && format[i] == '*') ++i;
      else while (i < n && IsDigit(format[i])) ++i;
    }
    static const char* const kLengths[] = {"I64", "I32", "hh", "ll", "h", "l", "L", "j", "z", "t"};
    for (const char* len : kLengths) {
      size_t l = strlen(len);
      if (format.compare(i, l, len) == 0) {
        i += l;
        break;
      }
    }
    if (i >= n || !strchr("diouxXcsfFeEgGaAp", format[i]) || format[i] == '\0') return false;
    ++i;
    conversions->push_back(format.substr(start, i - start));
  }
  return true;
}

bool SameConversions(const std::string& a, const std::string& b) {
  std::vector<std::string> sa, sb;
  return FormatConversions(a, &sa) && FormatConversions(b, &sb) && sa == sb;
}

const std::string& ChooseFormat(const std::string& translated, const std::string& fallback) {
  return SameConversions(translated, fallback) ? translated : fallback;
}

std::string FormatTextV(const std::string& format, va_list args) {
  std::string fmt = PortableFormat(format);
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int len = vsnprintf(small, sizeof small, fmt.c_str(), copy);
  va_end(copy);
  if (len < 0) return std::string();
  if (static_cast<size_t>(len) < sizeof small) return std::string(small, static_cast<size_t>(len));
  std::string out(static_cast<size_t>(len) + 1, '\0');
  vsnprintf(&out[0], out.size(), fmt.c_str(), args);
  out.resize(static_cast<size_t>(len));
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatTextV(format, args);
  va_end(args);
  return s;
}

}  // namespace kiv
