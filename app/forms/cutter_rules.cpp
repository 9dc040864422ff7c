/*
 * Converts between the cutter's texts and its frame numbers, and derives file names from a
 * recording's path. The functions share no state; both name builders find the extension through
 * ExtensionDot, and ParseCutListText scans its lines through ReadInt.
 */
#include "app/forms/cutter_rules.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kiv::app {
namespace {

// Position of the extension's dot in path, or npos.
size_t ExtensionDot(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "C:\films.tv\show" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// One decimal integer after optional white space, as "%d" reads it; false
// when there is none or it does not fit 32 bits.
bool ReadInt(const char*& p, int& value) {
  char* end = nullptr;
  long long v = std::strtoll(p, &end, 10);
  // strtoll limits a number too large for 64 bits to its extreme value, so the range test rejects
  // that as well. On failure p and value stay unchanged.
  if (end == p || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  p = end;
  return true;
}

}  // namespace

std::string CutListSidePath(const std::string& recording) {
  size_t dot = ExtensionDot(recording);
  return (dot == std::string::npos ? recording : recording.substr(0, dot)) + ".cutl";
}

std::vector<CutRange> ParseCutListText(const std::string& text) {
  std::vector<CutRange> ranges;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    pos = eol == std::string::npos ? text.size() : eol + 1;
    const char* p = line.c_str();
    CutRange r;
    // The first ReadInt moves p past the start frame, so the second reads the end frame. Anything
    // after the two numbers is ignored: "10 20 x" gives the range 10 to 20.
    if (!ReadInt(p, r.start) || !ReadInt(p, r.end)) continue;
    if (r.start < r.end) ranges.push_back(r);
  }
  return ranges;
}

std::string FrameTimeText(int64_t frame, int64_t frame_duration) {
  int64_t t = frame * frame_duration;
  int64_t s = t / 10000000;
  // Frame 1501 at 400000 units is 600400000 units: 60 seconds with 400000 left over, thus frame 1
  // and "00:01:00.01". A zero duration gives all zeros instead of a division by zero.
  int64_t in_second = frame_duration == 0 ? 0 : (t % 10000000) / frame_duration;
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(s / 3600),
                static_cast<int>((s / 60) % 60), static_cast<int>(s % 60), static_cast<int>(in_second));
  return text;
}

std::string PictureInfoText(int width, int height, int64_t frame_duration) {
  double rate = frame_duration == 0 ? 0.0 : 10000000.0 / static_cast<double>(frame_duration);
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d %4.2f", width, height, rate);
  return text;
}

std::string CleanFileName(const std::string& path) {
  size_t dot = ExtensionDot(path);
  if (dot == std::string::npos) return path + "-clean";
  // "a.mpg" becomes "a-clean.mpg".
  return path.substr(0, dot) + "-clean" + path.substr(dot);
}

bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only letter case and separators are evened out; a relative and a full path to one file
    // compare as different.
    auto norm = [](char c) {
      if (c == '/') c = '\\';
      return std::tolower(static_cast<unsigned char>(c));
    };
    if (norm(a[i]) != norm(b[i])) return false;
  }
  return true;
}

bool CanSaveCut(const CutRanges& ranges, int frames) {
  return ranges.Count() > 0 && ranges.TotalLength() < frames;
}

}  // namespace kiv::app
