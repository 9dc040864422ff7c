/*
 * Turns names into other names for the archive without touching the disk. Text from a client is
 * checked or trimmed here before the store joins it to a folder, and recordings are recognised by
 * extension through one upper-case table. That table also yields the sibling names, so an
 * extension added to it affects both.
 */
#include "archive_names.h"

#include <stdio.h>

#include <algorithm>
#include <cctype>

#include "path_utils.h"

namespace kiv::engine {

// The header's extern declaration gives these constants external linkage; without it a
// namespace-scope const would be private to this unit. The title must stay the upper-case form of
// the folder name, or the store would not recognise the folder it made itself.
const char kCaptureShelfTitle[] = "CAPTURED VIDEO";
const char kCaptureShelfFolder[] = "Captured video";

namespace {

// Recording extensions in upper case, the one a new recording gets first.
const char* const kRecordingExtensions[] = {".MPEG", ".MPG", ".AVI"};
// Side files, by extension: cut list, thumbnail, audio and video index.
const char* const kSideExtensions[] = {".cutl", ".bmp", ".adx", ".vdx"};

// The characters pass through unsigned char because toupper is undefined for negative values other
// than EOF.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

bool IsRecordingName(const std::string& name) {
  std::string ext = Upper(PathExtension(name));
  for (const char* known : kRecordingExtensions)
    if (ext == known) return true;
  return false;
}

bool IsOneComponent(const std::string& name) {
  if (name.empty()) return false;
  if (name.find_first_of("\\/:") != std::string::npos) return false;
  // Something other than a dot must be present: "..." fails, "a..b" passes.
  return name.find_first_not_of('.') != std::string::npos;
}

// An empty part takes its "~" with it: "News", "" and "2" give "News~2".
std::string CaptureBaseName(const std::string& prefix, const std::string& middle, const std::string& postfix) {
  std::string base = prefix;
  if (!middle.empty()) base += "~" + middle;
  if (!postfix.empty()) base += "~" + postfix;
  return base;
}

std::string CaptureCandidate(const std::string& base, int n) {
  if (n == 0) return base + ".mpeg";
  return NumberedFolder(base, n) + ".mpeg";
}

std::string NumberedFolder(const std::string& base, int n) {
  // The longest int, "(-2147483648)", needs 14 bytes with its terminator, so 16 suffice.
  char number[16];
  snprintf(number, sizeof number, "(%d)", n);
  return base + number;
}

std::vector<std::string> SplitCriterion(const std::string& criterion) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t semi = criterion.find(';', start);
    if (semi == std::string::npos) break;
    pieces.push_back(criterion.substr(start, semi - start));
    start = semi + 1;
  }
  // The rest after the last semicolon is always a piece, so "a;;b" gives "a", "" and "b", and an
  // empty criterion gives one empty piece.
  pieces.push_back(criterion.substr(start));
  return pieces;
}

// Examples: " news " gives "*news*", "film.mpg" gives "*film.mpg*", "ne?s" gives "ne?s.*", and
// "*.avi" stays as it is.
std::string SearchMask(const std::string& pattern) {
  std::string p = Trim(pattern);
  if (!IsOneComponent(p)) return std::string();
  if (p.find_first_of("?*") == std::string::npos) return "*" + p + "*";
  if (p.find('.') == std::string::npos) return p + ".*";
  return p;
}

std::vector<std::string> SideFilePaths(const std::string& recording) {
  std::vector<std::string> paths;
  for (const char* ext : kSideExtensions) paths.push_back(ReplaceExtension(recording, ext));
  return paths;
}

// For "film.avi" the result is "film.mpeg" and "film.mpg". A path whose extension is not in the
// table gets all three.
std::vector<std::string> SiblingRecordingPaths(const std::string& recording) {
  std::vector<std::string> paths;
  std::string own = Upper(PathExtension(recording));
  for (const char* ext : kRecordingExtensions) {
    if (own == ext) continue;
    std::string lower = ext;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    paths.push_back(ReplaceExtension(recording, lower));
  }
  return paths;
}

}  // namespace kiv::engine
