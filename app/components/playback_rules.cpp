/*
 * Computes playback decisions from plain values and leaves it to the caller to act on them. The
 * shuttle, volume and toolbox rules are single formulas. AspectInUse supplies the ratio that
 * AspectResize and FullScreenLayout divide by, so it has to yield positive numbers. ExpandPlayList
 * flattens nested lists through the recursive Expand, which sorts paths by their extension and
 * reads files only through the callback.
 */
#include "app/components/playback_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kiv::app {
namespace {

std::string UpperExtension(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  size_t dot = path.rfind('.');
  // A dot before the last slash or colon belongs to a folder, so such a path has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  // toupper is undefined for negative values, which ANSI characters above 0x7F would be without
  // the cast.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string FormatPlayTime(long ms) {
  if (ms < 0) return {};
  char text[32];
  // Only minutes and seconds wrap: 90061000 ms gives 25:01:01.
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
  return text;
}

// A rate below 1 goes to 1 first, and 16 or more returns 0 for no change. An unread rate becomes
// 1.0 but fails the read_ok test, so it returns 0 too.
double NextFastForwardRate(double rate, bool read_ok) {
  if (!read_ok) rate = 1.0;
  if (rate < 1.0) return 1.0;
  if (read_ok && rate < 16.0) return rate * 2;
  return 0;
}

int NextRewindTag(int tag) { return tag < 16 ? tag * 2 : tag; }

// Tag 4 goes back 1000 ms per tick, from 10000 to 9000.
long RewindPosition(long position_ms, int tag) { return position_ms - 250L * tag; }

// A range of -10000 to 0 gives steps of 555, so the clamp in VolumeAfterClick is what lands
// exactly on the ends.
long VolumeStep(long min, long max) { return (max - min) / 18; }

long VolumeAfterClick(long volume, long step, long min, long max) {
  return std::clamp(volume + step, min, max);
}

bool ToolboxCanScrollLeft(int film_archive_left) { return film_archive_left < 8; }
bool ToolboxCanScrollRight(int film_archive_left) { return film_archive_left > -68; }
bool ToolboxButtonVisible(int left) { return left >= 13 && left <= 81; }

Aspect AspectInUse(int preset_w, int preset_h, int original_w, int original_h) {
  // Both sides must be positive, otherwise the next source is tried; 4:3 is the last resort.
  if (preset_w > 0 && preset_h > 0) return {preset_w, preset_h};
  if (original_w > 0 && original_h > 0) return {original_w, original_h};
  return {4, 3};
}

// The order of the cases matters: a hidden window keeps any size, full screen overrides the
// proportion, and only then does the ratio apply. A request that changes neither side is refused.
bool AspectResize(const ResizeRequest& r, Aspect a, int* new_width, int* new_height) {
  if (r.hidden) return true;
  if (r.full_screen) {
    *new_width = r.screen_w;
    *new_height = r.screen_h + r.control_bar_h;
    return true;
  }
  if (!r.keep_aspect) return true;
  // A changed width wins over a changed height. The ratio holds for the panel, so the chrome is
  // taken off first and added back: at 4:3 with chrome 10 x 60, width 650 gives 640 * 3 / 4 + 60 =
  // 540.
  if (*new_width != r.width) {
    if (*new_height <= r.frame_h) return false;
    *new_height = (*new_width - r.chrome_w) * a.vertical / a.horizontal + r.chrome_h;
    return true;
  }
  if (*new_height != r.height) {
    if (*new_width <= r.frame_w) return false;
    *new_width = (*new_height - r.chrome_h) * a.horizontal / a.vertical + r.chrome_w;
    return true;
  }
  return false;
}

PanelRect FullScreenLayout(int mw, int mh, Aspect a) {
  // Tries the full width first. At 4:3, 1280 x 1024 gives height 960 and top 32; 1920 x 1080 would
  // need 1440, so the height is filled instead with width 1440 and left 240.
  int h = mw * a.vertical / a.horizontal;
  if (mh >= h) return {0, (mh - h) / 2, mw, h};
  int w = mh * a.horizontal / a.vertical;
  return {(mw - w) / 2, 0, w, mh};
}

bool IsMediaFile(const std::string& path) {
  std::string e = UpperExtension(path);
  return e == ".MPG" || e == ".MPEG" || e == ".AVI" || e == ".WMV" || e == ".ASF";
}

bool IsPlayListFile(const std::string& path) { return UpperExtension(path) == ".KPL"; }

std::string RemoveNumberPrefix(const std::string& caption) {
  size_t colon = caption.find(':');
  if (colon == std::string::npos) return caption;
  // Skips the colon and the blank after it. The check keeps substr from throwing when the colon is
  // the last character.
  return colon + 2 <= caption.size() ? caption.substr(colon + 2) : std::string();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = text.find('\n', b);
    std::string line = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return lines;
}

namespace {

void Expand(const std::vector<std::string>& paths,
            const std::function<bool(const std::string&, std::vector<std::string>*)>& read_lines,
            std::set<std::string>& seen, std::vector<std::string>& out) {
  for (const std::string& p : paths) {
    if (IsPlayListFile(p)) {
      // The list is marked before it is read; otherwise one that names itself would recurse
      // without end.
      if (!seen.insert(Upper(p)).second) continue;
      std::vector<std::string> lines;
      if (read_lines(p, &lines)) Expand(lines, read_lines, seen, out);
    } else if (IsMediaFile(p)) {
      out.push_back(p);
    }
  }
}

}  // namespace

std::vector<std::string> ExpandPlayList(
    const std::vector<std::string>& paths,
    const std::function<bool(const std::string&, std::vector<std::string>*)>& read_lines) {
  std::set<std::string> seen;
  std::vector<std::string> out;
  Expand(paths, read_lines, seen, out);
  return out;
}

int NextTrackIndex(int count, int current, bool loop) {
  if (count <= 0) return -1;
  // With no valid current entry, playback starts at the first.
  if (current < 0 || current >= count) return 0;
  if (current + 1 < count) return current + 1;
  return loop ? 0 : -1;
}

int PreviousTrackIndex(int count, int current, bool loop) {
  // A single entry has no previous one, even with loop on.
  if (count < 2) return -1;
  if (current > 0 && current < count) return current - 1;
  return loop ? count - 1 : -1;
}

}  // namespace kiv::app
