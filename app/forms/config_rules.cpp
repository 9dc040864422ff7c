/*
 * Turns a preset's flags, type, width and line count into the entries of the size list, and judges
 * size texts and archive folders. The functions keep no state and work only on their arguments.
 * Sizes travel as "WIDTHxHEIGHT" texts: PlanSizeList writes them, and SizeAllowed and
 * RewriteHeight take them apart again, so the form with a small x has to stay the same in all
 * three.
 */
#include "app/forms/config_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kiv::app {

// Each value is a single bit, which lets StandardsInMask test a row with one AND. The row count
// has to match kTvStandardCount: with fewer rows the rest would have a null text.
const TvStandard kTvStandards[kTvStandardCount] = {
    {"NTSC M", 0x1},         {"NTSC MJ", 0x2},       {"NTSC 433", 0x4},     {"PAL B", 0x10},
    {"PAL D", 0x20},         {"PAL G", 0x40},        {"PAL H", 0x80},       {"PAL I", 0x100},
    {"PAL M", 0x200},        {"PAL N", 0x400},       {"PAL 60", 0x800},     {"SECAM B", 0x1000},
    {"SECAM D", 0x2000},     {"SECAM G", 0x4000},    {"SECAM H", 0x8000},   {"SECAM K", 0x10000},
    {"SECAM K1", 0x20000},   {"SECAM L", 0x40000},   {"SECAM L1", 0x80000}, {"PAL N COMBO", 0x100000},
};

// Mask 0x11 gives NTSC M and PAL B; mask 0 gives an empty list.
std::vector<TvStandard> StandardsInMask(long mask) {
  std::vector<TvStandard> out;
  for (const TvStandard& s : kTvStandards)
    if (s.value & mask) out.push_back(s);
  return out;
}

namespace {

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The MPEG presets with encoder settings: the sizes their type permits.
SizeListPlan PlanMpegSizes(const PresetShape& p, int full, int half) {
  SizeListPlan plan;
  plan.enabled = true;
  switch (p.compression) {
    case kCompressionVcd:
      plan.items = {Size(352, half)};
      plan.selection = 0;
      // With a single permitted size there is nothing to choose, so the list is shown disabled.
      plan.enabled = false;
      break;
    case kCompressionSvcd:
      plan.items = {Size(480, full)};
      plan.selection = 0;
      plan.enabled = false;
      break;
    case kCompressionDvd:
      plan.items = {Size(352, half), Size(704, full), Size(720, full)};
      // A width other than 352 or 704 selects the 720 entry.
      plan.selection = p.width == 352 ? 0 : p.width == 704 ? 1 : 2;
      break;
    default:
      plan.items = {Size(352, half), Size(352, full), Size(480, full), Size(704, full), Size(720, full)};
      switch (p.width) {
        // Width 352 is listed twice, so the field setting decides between the half and the full
        // height.
        case 352: plan.selection = p.both_fields ? 1 : 0; break;
        case 480: plan.selection = 2; break;
        case 704: plan.selection = 3; break;
        case 720: plan.selection = 4; break;
        default: plan.selection = -1; break;
      }
      break;
  }
  return plan;
}

}  // namespace

SizeListPlan PlanSizeList(const PresetShape& p) {
  const int full = FullHeight(p.is525), half = FieldHeight(p.is525);
  SizeListPlan plan;
  plan.enabled = (p.flags & kPresetSizeSelectable) != 0;
  if (!plan.enabled) {
    // The fixed size comes from the preset itself: width 352 with one field under 625 lines shows
    // "352x288".
    plan.items = {Size(int(p.width), p.both_fields ? full : half)};
    plan.selection = 0;
  } else if (!(p.flags & kPresetHasEncoderSettings)) {
    plan.items = {Size(704, full), Size(720, full)};
    plan.selection = p.width == 704 ? 0 : p.width == 720 ? 1 : -1;
  } else {
    // Replaces the whole plan, including enabled, which goes back to false for VCD and SVCD.
    plan = PlanMpegSizes(p, full, half);
  }
  return plan;
}

bool ParseFrameSize(const std::string& text, int* width, int* height) {
  // Text after the second number is ignored. When only the width can be read, it is stored
  // although the result is false.
  return std::sscanf(text.c_str(), "%dx%d", width, height) == 2;
}

bool SizeAllowed(long flags, const std::string& text) {
  int width = 0, height = 0;
  if (!ParseFrameSize(text, &width, &height)) return false;
  // Only the width counts. Widths between 352 and 704 other than 480 match no flag and are
  // refused.
  return ((flags & kPresetNarrowWidths) && width <= 352) || ((flags & kPresetWideWidths) && width >= 704) ||
         ((flags & kPresetWidth480) && width == 480);
}

std::string RewriteHeight(const std::string& entry, long standard_value) {
  const size_t x = entry.find('x');
  if (x == std::string::npos) return entry;
  const int h = std::atoi(entry.c_str() + x + 1);
  if (h == 0) return entry;
  const bool is525 = Is525LineValue(standard_value);
  // The limit of 479 separates the full heights 480 and 576 from the field heights 240 and 288.
  const int height = h > 479 ? FullHeight(is525) : FieldHeight(is525);
  std::string out = entry;
  out.erase(x + 1, 5);
  return out + std::to_string(height);
}

namespace {

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.empty() || s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string WithoutTrailingSlash(std::string p) {
  while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  return p;
}

}  // namespace

ArchiveFolderCheck CheckArchiveFolder(const std::string& chosen, const std::string& windows) {
  const std::string win = WithoutTrailingSlash(windows);
  // The character after the prefix has to be a separator, or a folder whose name merely begins the
  // same would count as inside.
  if (!win.empty() && StartsWithNoCase(chosen, win) &&
      (chosen.size() == win.size() || chosen[win.size()] == '\\' || chosen[win.size()] == '/'))
    return ArchiveFolderCheck::kInsideWindows;
  // Three characters are taken as a drive root. With Windows in "C:\WINDOWS", "c:\" is the Windows
  // drive's root and "D:\" leads to the question.
  if (chosen.size() == 3)
    return StartsWithNoCase(windows, chosen) ? ArchiveFolderCheck::kWindowsDriveRoot : ArchiveFolderCheck::kAskForRoot;
  return ArchiveFolderCheck::kAccept;
}

}  // namespace kiv::app
