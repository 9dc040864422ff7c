/*
 * Answers the wizard's questions from plain values: the caller passes in the film, disc, page or
 * method and applies the result itself. No function here keeps state between calls, so they can be
 * called in any order. The lists and names come from constant tables whose order is tied to the
 * enum values in the header.
 */
#include "app/forms/author_rules.h"

#include <stdio.h>

namespace kiv::app::author {

// The 29.0 cut counts 29.97 fps as NTSC and 25 as PAL/SECAM. A film of unknown type (-1) fails
// every disc's MPEG test.
bool IsCompatible(const FilmFormat& f, DiscType disc, TvStandard standard) {
  const bool ntsc = f.frame_rate >= 29.0;
  const long full_height = ntsc ? 480 : 576;
  if (ntsc != (standard == kNtsc)) return false;
  switch (disc) {
    case kDvd:
      // A 352-wide picture must be of half height; 480 is SVCD's width.
      return f.mpeg_type == 2 && f.width != 480 && !(f.width == 352 && f.height == full_height);
    case kSvcd:
      return f.mpeg_type == 2 && f.width == 480 && f.height == full_height;
    case kVcd:
      return f.mpeg_type == 1 && f.width == 352 && f.height <= 288;
  }
  return false;
}

std::string FilmNodeText(const std::string& name, const FilmFormat& f) {
  if (f.mpeg_type < 0) return name;
  char tail[96];
  // snprintf cuts the tail at 95 characters, so extreme values shorten the text instead of
  // overrunning the buffer.
  snprintf(tail, sizeof tail, " (%ldx%ldx%4.2f MPEG%ld)", f.width, f.height, f.frame_rate, f.mpeg_type);
  return name + tail;
}

// The two branches meet again at kBurn: page 5 gets there by the plain + 1. There is no upper
// bound here; NextAllowed holds it.
int NextPage(int page, Method method) {
  if (page == kAuthoringMethod) return method == kBurnDisc ? kRecorderSetup : kTargetPath;
  if (page == kTargetPath) return kBurn;  // the writer page is skipped
  return page + 1;
}

int BackPage(int page, Method method, bool start_enabled) {
  // Needs its own case, since 5 - 1 would land on kTargetPath, which belongs to the other branch.
  if (page == kRecorderSetup) return kAuthoringMethod;
  if (page == kBurn) {
    if (!start_enabled) return kIntro;
    return method == kBurnDisc ? kRecorderSetup : kTargetPath;
  }
  return page > 0 ? page - 1 : 0;
}

namespace {

// The write-speed table: CD bits 0-13, DVD bits 20-23.
const SpeedEntry kCdSpeeds[] = {
    {0x1, "1x (150 KB/s)"},     {0x2, "2x (300 KB/s)"},     {0x4, "4x (600 KB/s)"},
    {0x8, "6x (900 KB/s)"},     {0x10, "8x (1200 KB/s)"},   {0x20, "10x (1500 KB/s)"},
    {0x40, "12x (1800 KB/s)"},  {0x80, "16x (2400 KB/s)"},  {0x100, "20x (3000 KB/s)"},
    {0x200, "24x (3600 KB/s)"}, {0x400, "32x (4800 KB/s)"}, {0x800, "40x (6000 KB/s)"},
    {0x1000, "44x (6600 KB/s)"}, {0x2000, "48x (7200 KB/s)"},
};
const SpeedEntry kDvdSpeeds[] = {
    {0x100000, "1x (1380 KB/s)"}, {0x200000, "2x (2760 KB/s)"},
    {0x400000, "2.4x (3312 KB/s)"}, {0x800000, "4x (5520 KB/s)"},
};

}  // namespace

// The order comes from the tables, and merging the masks lists a speed found in both only once.
// For a VCD, mask 0x5 gives 1x and 4x.
std::vector<SpeedEntry> SpeedEntries(DiscType disc, uint32_t write_mask, uint32_t rewrite_mask) {
  const uint32_t mask = write_mask | rewrite_mask;
  std::vector<SpeedEntry> out;
  auto take = [&](const auto& table) {
    for (const SpeedEntry& e : table)
      if (mask & e.bit) out.push_back(e);
  };
  if (disc == kDvd) take(kDvdSpeeds); else take(kCdSpeeds);
  return out;
}

// The format never reaches printf, so a faulty translation cannot read an argument that isn't
// there. Numbers go in by position, not by letter; a third specifier or an unknown one is copied
// as it stands.
std::string SelectionLine(const std::string& format, uint64_t kilobytes, int count) {
  std::string out;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) { out += format[i]; continue; }
    size_t j = i + 1;
    if (format[j] == '%') { out += '%'; i = j; continue; }
    if (format[j] == 'L' || format[j] == 'l') ++j;
    if (j < format.size() && (format[j] == 'u' || format[j] == 'd') && filled < 2) {
      out += filled == 0 ? std::to_string(kilobytes) : std::to_string(count);
      ++filled;
      i = j;
      continue;
    }
    out += format[i];
  }
  return out;
}

std::string FormatS(const std::string& format, const std::vector<std::string>& args) {
  std::string out = format;
  size_t from = 0;
  for (const std::string& a : args) {
    size_t at = out.find("%s", from);
    if (at == std::string::npos) break;
    out.replace(at, 2, a);
    // Skips the inserted text, so a "%s" inside an argument is not filled by the next one.
    from = at + a.size();
  }
  return out;
}

const char* FolderMask(DiscType disc) {
  switch (disc) {
    case kDvd: return "//video_ts//*.vob";
    case kSvcd: return "//mpeg2//*.mp*";
    case kVcd: return "//mpegav//*.*";
  }
  return "";
}

const char* DiscName(DiscType disc) {
  static const char* const names[] = {"DVD", "SVCD", "VCD"};
  return disc >= kDvd && disc <= kVcd ? names[disc] : "";
}

std::string DefaultTempFolder(const std::string& windows_temp) {
  std::string t = windows_temp;
  while (!t.empty() && (t.back() == '\\' || t.back() == '/')) t.pop_back();
  return t + "\\~KIVAUTH.TMP";
}

// TargetIndex relies on this order: folders for SVCD are 3 + 1 = 4.
const StoredValue kTargetValues[6] = {
    {"TargetFilePathDVD", "C:\\Authoring\\dvd.iso"},
    {"TargetFilePathSVCD", "C:\\Authoring\\svcd.iso"},
    {"TargetFilePathVCD", "C:\\Authoring\\vcd.iso"},
    {"TargetFolderPathDVD", "C:\\Authoring\\Folders\\DVD"},
    {"TargetFolderPathSVCD", "C:\\Authoring\\Folders\\SVCD"},
    {"TargetFolderPathVCD", "C:\\Authoring\\Folders\\VCD"},
};

std::string StoredOrDefault(bool present, const std::string& stored, const std::string& fallback) {
  return present && !stored.empty() ? stored : fallback;
}

// Only shrinks, width first, then height from the reduced size. 720x576 in 204x104 becomes
// 200x160, then 125x100, placed at 39, 2.
Fit FitPicture(int pic_w, int pic_h, int holder_w, int holder_h) {
  int w = pic_w, h = pic_h;
  if (w > 0 && h > 0) {
    if (holder_w < w + 4) {
      h = static_cast<int>(static_cast<long long>(h) * (holder_w - 4) / w);
      w = holder_w - 4;
    }
    // A very flat picture can round to height 0 above; the h > 0 test prevents a division by zero.
    if (holder_h < h + 4 && h > 0) {
      w = static_cast<int>(static_cast<long long>(w) * (holder_h - 4) / h);
      h = holder_h - 4;
    }
  }
  return {(holder_w - w) / 2, (holder_h - h) / 2, w, h};
}

DragMove DropMove(int drag_row, int drop_row, int row_count) {
  if (drag_row < 0 || row_count <= 0) return {0, false};
  // A drop outside the rows counts as one on the last row: row 1 of 5 then moves 3 down.
  if (drop_row < 0 || drop_row >= row_count) drop_row = row_count - 1;
  return drop_row >= drag_row ? DragMove{drop_row - drag_row, true} : DragMove{drag_row - drop_row, false};
}

}  // namespace kiv::app::author
