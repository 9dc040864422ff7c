/*
 * Takes paths apart, joins them again, cleans outside text into file names and builds 32-bit ids.
 * SplitPath does the parsing for the folder, title, extension and rename helpers, so a change to
 * its rules reaches them all. MakeUniqueId reads the clock and the shared counter, then leaves the
 * bit layout to PackUniqueId.
 */
#include "path_utils.h"

#include <time.h>

namespace kiv {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

uint16_t g_id_counter = 0;

// Names that Windows takes for a device in any folder, with any extension.
bool IsDeviceName(const std::string& name) {
  // The part before the first dot decides, without its trailing blanks: "nul .txt" gives "nul",
  // which the loop below turns into "NUL".
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

PathParts SplitPath(const std::string& path) {
  PathParts p;
  size_t pos = 0;
  // A drive needs no separator after it: "C:a.txt" gives drive "C:", an empty dir, name "a" and
  // ext ".txt".
  if (path.size() >= 2 && path[1] == ':') {
    p.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t last_sep = std::string::npos;
  for (size_t i = pos; i < path.size(); ++i)
    if (IsSeparator(path[i])) last_sep = i;
  size_t name_start = pos;
  if (last_sep != std::string::npos) {
    p.dir = path.substr(pos, last_sep + 1 - pos);
    name_start = last_sep + 1;
  }
  // Searching the file name alone keeps dots in folder names out of the extension: "C:\a.b\c" has
  // none.
  std::string file = path.substr(name_start);
  size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    p.name = file;
  } else {
    p.name = file.substr(0, dot);
    p.ext = file.substr(dot);
  }
  return p;
}

std::string StripQuotes(const std::string& text) {
  if (text.empty() || text[0] != '"') return text;
  std::string s = text.substr(1);
  if (s.size() >= 2 && s.back() == '"') s.pop_back();
  return s;
}

std::string RemoveTrailingBackslashes(const std::string& path) {
  size_t n = path.size();
  while (n > 0 && path[n - 1] == '\\') --n;
  return path.substr(0, n);
}

std::string PathFolder(const std::string& path) {
  PathParts p = SplitPath(path);
  return p.drive + p.dir;
}

std::string PathTitle(const std::string& path) { return SplitPath(path).name; }

std::string PathExtension(const std::string& path) { return SplitPath(path).ext; }

std::string ReplaceFileName(const std::string& path, const std::string& name) {
  PathParts p = SplitPath(path);
  return p.drive + p.dir + name + p.ext;
}

std::string SafeFileName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Reading bytes as unsigned keeps ANSI letters from 0x80 up out of the control character test.
  for (unsigned char c : text) {
    bool bad = c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':' || c == '*' ||
               c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    // The comparison is with the output, where a replaced dot no longer counts, so "..." becomes
    // "._.".
    if (c == '.' && !out.empty() && out.back() == '.') bad = true;
    out.push_back(bad ? '_' : static_cast<char>(c));
  }
  if (IsDeviceName(out)) out.insert(out.begin(), '_');
  return out;
}

uint32_t PackUniqueId(int years_since_1900, int month, int day, int hour, uint16_t counter) {
  // For year 125, month 3, day 5, hour 14 and counter 7 the fields are 7, 1 << 16, 3 << 18, 5 <<
  // 22 and 14 << 27, together 0x714D0007.
  return static_cast<uint32_t>(counter) | (static_cast<uint32_t>(years_since_1900 & 3) << 16) |
         (static_cast<uint32_t>(month & 0xF) << 18) | (static_cast<uint32_t>(day & 0x1F) << 22) |
         (static_cast<uint32_t>(hour & 0x1F) << 27);
}

uint32_t MakeUniqueId() {
  time_t now = time(nullptr);
  struct tm local = {};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  uint16_t counter = g_id_counter++;
  return PackUniqueId(local.tm_year, local.tm_mon + 1, local.tm_mday, local.tm_hour, counter);
}

}  // namespace kiv
