/*
 * Holds the film archive's decisions as functions of plain values, without a window or direct file
 * access; whether a side file exists is asked through a callback. The comparisons ignore case byte
 * by byte, and the row sort, the side file list and the extension checks build on the small
 * helpers at the top.
 */
#include "app/forms/archive_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "archive_names.h"

namespace kiv::app {
namespace {

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: tolower on a negative char is undefined, and letters beyond ASCII can be
    // negative.
    int x = std::tolower(static_cast<unsigned char>(a[i]));
    int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal beginning the shorter text comes first: "ab" before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string UpperExtension(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b\film" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

const char kForbiddenNameChars[] = "\\:*?<>;/";

bool HasForbiddenNameChar(const std::string& name) {
  return name.find_first_of(kForbiddenNameChars) != std::string::npos;
}

std::string FilmSizeText(uint64_t bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bytes));
  return text;
}

std::string FilmDurationText(double seconds) {
  // Only an exact 0 gives "N/A"; 0.4 gives "00:00:00" and 3725.9 gives "01:02:05".
  if (seconds == 0) return "N/A";
  long long s = static_cast<long long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60),
                static_cast<int>(s % 60));
  return text;
}

int CompareFilmRows(int column, const FilmRowKey& a, const FilmRowKey& b) {
  switch (column) {
    case 0:
      return CompareNoCase(a.caption, b.caption);
    case 1:
      // A row without a film counts as equal to any other row here.
      if (!a.has_film || !b.has_film || a.size == b.size) return 0;
      return a.size < b.size ? -1 : 1;
    default: {
      // Column 2 reads sub-item 1, the duration; a column outside the row's sub-items compares as
      // equal.
      size_t sub = static_cast<size_t>(column - 1);
      if (column < 0 || sub >= a.sub_items.size() || sub >= b.sub_items.size()) return 0;
      return CompareNoCase(a.sub_items[sub], b.sub_items[sub]);
    }
  }
}

FilmRename PlanFilmRename(const std::string& edited) {
  FilmRename plan;
  std::string name = Trim(edited);
  if (HasForbiddenNameChar(edited) || name.empty()) return plan;
  // A name of exactly 260 characters is kept whole; 261 become 258.
  if (name.size() > 260) name.resize(258);
  plan.rename = true;
  plan.name = name;
  return plan;
}

bool IsDroppableRecording(const std::string& path) {
  std::string ext = UpperExtension(path);
  return ext == ".MPG" || ext == ".MPEG";
}

bool IsAviFile(const std::string& path) { return UpperExtension(path) == ".AVI"; }

std::vector<std::string> WithSideFiles(const std::vector<std::string>& films,
                                       bool (*exists)(const std::string& path)) {
  std::vector<std::string> all;
  for (const std::string& film : films) {
    all.push_back(film);
    for (const std::string& side : engine::SideFilePaths(film)) {
      bool listed = false;
      // A side file shared by two films, or already chosen as a film, is not listed again. The
      // callback is asked only about paths not yet listed.
      for (const std::string& a : all) listed = listed || CompareNoCase(a, side) == 0;
      if (!listed && exists(side)) all.push_back(side);
    }
  }
  return all;
}

bool SplitterAccepts(int new_size) { return new_size > 200; }

PanelPlace FitPicture(int w, int h, int area_width, int area_height) {
  PanelPlace p;
  if (w == 0 || h == 0) return p;
  // Width is filled first, and height takes over if the result is too tall. For 100 x 200 in 242 x
  // 238 the height would be 484, so it becomes 238 with width 119 and left 61. The 64-bit products
  // keep large pictures from overflowing.
  p.width = area_width;
  p.height = static_cast<int>(static_cast<int64_t>(area_width) * h / w);
  if (p.height > area_height) {
    p.height = area_height;
    p.width = static_cast<int>(static_cast<int64_t>(w) * area_height / h);
  }
  p.top = (area_height - p.height) / 2;
  p.left = (area_width - p.width) / 2;
  return p;
}

}  // namespace kiv::app
