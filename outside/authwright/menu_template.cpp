/*
 * Turns the *.kmt files of a folder, in INI format, into menu templates and computes button
 * rectangles from them. Positions are thousandths of the picture's width or height, so one
 * template serves every menu size. LoadTemplates forces the numbers into ranges that LayoutButtons
 * relies on, such as at least one column and one row to divide by. GridFor enlarges the grid when
 * there are more titles than the template planned for.
 */
#include "menu_template.h"

#include <windows.h>

#include <stdlib.h>

#include <algorithm>

namespace kiv::authwright {
namespace {

std::string ReadText(const std::string& file, const char* section, const char* key) {
  char buf[MAX_PATH];
  GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file.c_str());
  return buf;
}

// The API returns an unsigned number; the cast brings a negative entry back so that it is raised
// to `lo` instead of lowered to `hi`. A missing key gives the fallback, which is clamped as well.
int ReadInt(const std::string& file, const char* section, const char* key, int fallback, int lo, int hi) {
  int v = static_cast<int>(GetPrivateProfileIntA(section, key, fallback, file.c_str()));
  return std::clamp(v, lo, hi);
}

// Takes hexadecimal digits such as FF8000. Anything left over after the number rejects the whole
// entry, and bits above the 24 of the colour are dropped.
uint32_t ReadColor(const std::string& file, const char* key, uint32_t fallback) {
  std::string s = ReadText(file, "Template", key);
  if (s.empty()) return fallback;
  char* end = nullptr;
  unsigned long v = strtoul(s.c_str(), &end, 16);
  return end && *end == 0 ? static_cast<uint32_t>(v & 0xFFFFFF) : fallback;
}

}  // namespace

std::vector<MenuTemplate> LoadTemplates(const std::string& folder) {
  std::vector<MenuTemplate> out;
  if (folder.empty()) return out;
  std::string base = folder;
  if (base.back() != '\\' && base.back() != '/') base += '\\';
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((base + "*.kmt").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  // Clients choose a template by its index, and the order of a file search is not guaranteed.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string file = base + n;
    MenuTemplate t;
    t.name = ReadText(file, "Template", "Name");
    std::string bg = ReadText(file, "Template", "Background");
    // The picture has to be named relative to the templates folder, without a drive or a step
    // upwards. A skipped template takes up no index.
    if (t.name.empty() || bg.empty() || bg.find("..") != std::string::npos || bg.find(':') != std::string::npos)
      continue;
    t.background = base + bg;
    t.text_color = ReadColor(file, "TextColor", t.text_color);
    t.frame_color = ReadColor(file, "FrameColor", t.frame_color);
    t.columns = ReadInt(file, "Buttons", "Columns", t.columns, 1, 6);
    t.rows = ReadInt(file, "Buttons", "Rows", t.rows, 1, 6);
    t.left = ReadInt(file, "Buttons", "Left", t.left, 0, 999);
    t.top = ReadInt(file, "Buttons", "Top", t.top, 0, 999);
    // Needs `left` to be read already: the lower limit keeps the area at least one thousandth
    // wide, so left 900 with right 500 gives right 901.
    t.right = ReadInt(file, "Buttons", "Right", t.right, t.left + 1, 1000);
    t.bottom = ReadInt(file, "Buttons", "Bottom", t.bottom, t.top + 1, 1000);
    t.gap = ReadInt(file, "Buttons", "Gap", t.gap, 0, 200);
    out.push_back(t);
  }
  return out;
}

// Grows the smaller side in turn, up to 6 by 6. For 10 titles, 2 columns by 3 rows become 3 by 3
// and then 3 by 4, which holds 12.
Grid GridFor(const MenuTemplate& t, int count) {
  Grid g{t.columns, t.rows};
  while (g.columns * g.rows < count && (g.columns < 6 || g.rows < 6)) {
    if ((g.rows <= g.columns && g.rows < 6) || g.columns == 6)
      ++g.rows;
    else
      ++g.columns;
  }
  return g;
}

std::vector<ButtonRect> LayoutButtons(const MenuTemplate& tpl, int count, int width, int height) {
  std::vector<ButtonRect> out;
  MenuTemplate t = tpl;
  const Grid g = GridFor(tpl, count);
  t.columns = g.columns;
  t.rows = g.rows;
  // Titles beyond the largest grid of 36 get no rectangle, so callers must loop over the result
  // and not over their titles.
  count = std::min(count, g.columns * g.rows);
  if (count <= 0 || width < 16 || height < 16) return out;
  // Edges are inclusive. At width 720 with left 100, right 900, gap 20 and 2 columns, the area
  // runs from 72 to 647, the gap is 14 and a button is (576 - 14) / 2 = 281 wide: the first covers
  // 72 to 352, the second 367 to 647.
  const int ax0 = width * t.left / 1000, ax1 = width * t.right / 1000 - 1;
  const int ay0 = height * t.top / 1000, ay1 = height * t.bottom / 1000 - 1;
  const int gx = width * t.gap / 1000, gy = height * t.gap / 1000;
  const int bw = std::max(2, ((ax1 - ax0 + 1) - gx * (t.columns - 1)) / t.columns);
  const int bh = std::max(2, ((ay1 - ay0 + 1) - gy * (t.rows - 1)) / t.rows);
  for (int i = 0; i < count; ++i) {
    const int c = i % t.columns, r = i / t.columns;
    ButtonRect b;
    // Wide gaps in a small picture can push buttons past the edge; the clamps keep each inside and
    // at least two pixels wide and high, though such buttons may then overlap.
    b.x0 = std::clamp(ax0 + c * (bw + gx), 0, width - 2);
    b.y0 = std::clamp(ay0 + r * (bh + gy), 0, height - 2);
    b.x1 = std::clamp(b.x0 + bw - 1, b.x0 + 1, width - 1);
    b.y1 = std::clamp(b.y0 + bh - 1, b.y0 + 1, height - 1);
    out.push_back(b);
  }
  return out;
}

}  // namespace kiv::authwright
