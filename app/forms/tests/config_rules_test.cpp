// The configuration window's rules without a window: the standard table and
// its mask filter, the size lists presets get, which sizes their flags allow,
// the height rewrite after a change of standard, and the film-archive folder
// checks (without regard to case).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/forms/config_rules.h"

namespace kiv::app {
namespace {

using Items = std::vector<std::string>;

// The first and last rows are pinned so that a reordered or shortened table is noticed. The loop
// then checks what the masks rely on: no two rows may share a bit.
TEST(ConfigRules, StandardTableAndLineCounts) {
  EXPECT_STREQ(kTvStandards[0].text, "NTSC M");
  EXPECT_STREQ(kTvStandards[kTvStandardCount - 1].text, "PAL N COMBO");
  EXPECT_EQ(kTvStandards[kTvStandardCount - 1].value, 0x100000);
  long all = 0;
  int n525 = 0;
  for (const TvStandard& s : kTvStandards) {
    // n & (n - 1) clears the lowest set bit, so a single-bit value gives 0: 0x10 & 0x0F is 0,
    // while 0x30 & 0x2F would leave 0x20.
    EXPECT_EQ(s.value & (s.value - 1), 0) << s.text << ": one bit each";
    // all holds the bits of the rows before this one, so this check must precede the |= below, or
    // each row would clash with itself.
    EXPECT_EQ(all & s.value, 0) << s.text << ": bits distinct";
    all |= s.value;
    n525 += Is525LineValue(s.value);
  }
  EXPECT_EQ(n525, 4) << "NTSC M, NTSC MJ, NTSC 433, PAL M";
  EXPECT_TRUE(Is525LineValue(0x200));
  EXPECT_FALSE(Is525LineValue(0x800)) << "PAL 60 is not in the 525-line mask";

  // 0x50 is 0x10 | 0x40 and yields PAL B and PAL G. Neither 0x8 nor 0x200000 belongs to a row, so
  // those bits are dropped.
  const struct {
    const char* label;
    long mask;
    std::vector<std::string> names;
  } cases[] = {
      {"only NTSC M", 0x1, {"NTSC M"}},
      {"PAL B/G and the last", 0x50 | 0x100000, {"PAL B", "PAL G", "PAL N COMBO"}},
      {"bits outside the table", 0x8 | 0x200000, {}},
      {"none", 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const TvStandard& s : StandardsInMask(c.mask)) got.push_back(s.text);
    // Vectors compare element by element, so the names must come in table order, and a mask
    // without matches must give an empty list.
    EXPECT_EQ(got, c.names) << c.label;
  }
  EXPECT_EQ(StandardsInMask(-1).size(), size_t(kTvStandardCount));
}

TEST(ConfigRules, SizeListsFollowFlagsTypeAndStandard) {
  // In these rows flag 0x10 goes with width 352, 0x20 with 704 and 720, and 0x40 with 480. So 0x73
  // offers five sizes for MPEG-1 and MPEG-2, while DVD with 0x33 has no 480 entry and gets 352
  // only at field height.
  const struct {
    const char* label;
    PresetShape preset;
    // A disabled list still holds its one size, selected at index 0. VCD with both_fields set
    // stays at 352x288 and SVCD without it stays at 480x480, so there the type outweighs
    // both_fields.
    bool enabled;
    Items items;
    // Zero-based index into items, or -1 for no selection. MPEG-2 at 352 picks 1 (352x576) with
    // both fields and 0 (352x240) with one. Width 640 gives -1, but DVD treats 500 as 720, index
    // 2.
    int selection;
  } cases[] = {
      {"VCD preset under NTSC: one disabled field size",
       {.flags = 0x10, .compression = kCompressionVcd, .width = 352, .both_fields = false, .is525 = true}, false,
       {"352x240"}, 0},
      {"VCD preset under PAL",
       {.flags = 0x10, .compression = kCompressionVcd, .width = 352, .both_fields = false, .is525 = false}, false,
       {"352x288"}, 0},
      {"no flag 0x2: width and both fields",
       {.flags = 0x40, .compression = kCompressionSvcd, .width = 480, .both_fields = true, .is525 = false}, false,
       {"480x576"}, 0},
      {"selectable without encoder settings (AVI), 720",
       {.flags = 0x22, .compression = kCompressionAvi, .width = 720, .both_fields = true, .is525 = false}, true,
       {"704x576", "720x576"}, 1},
      {"selectable without encoder settings, other width: no selection",
       {.flags = 0x22, .compression = kCompressionAvi, .width = 640, .both_fields = true, .is525 = true}, true,
       {"704x480", "720x480"}, -1},
      {"MPEG-2 0x73, 352 both fields, PAL",
       {.flags = 0x73, .compression = kCompressionMpeg2, .width = 352, .both_fields = true, .is525 = false}, true,
       {"352x288", "352x576", "480x576", "704x576", "720x576"}, 1},
      {"MPEG-2 352 one field, NTSC",
       {.flags = 0x73, .compression = kCompressionMpeg2, .width = 352, .both_fields = false, .is525 = true}, true,
       {"352x240", "352x480", "480x480", "704x480", "720x480"}, 0},
      {"MPEG-1 720",
       {.flags = 0x73, .compression = kCompressionMpeg1, .width = 720, .both_fields = true, .is525 = false}, true,
       {"352x288", "352x576", "480x576", "704x576", "720x576"}, 4},
      {"MPEG-2 other width: no selection",
       {.flags = 0x73, .compression = kCompressionMpeg2, .width = 640, .both_fields = true, .is525 = false}, true,
       {"352x288", "352x576", "480x576", "704x576", "720x576"}, -1},
      {"DVD 704, NTSC",
       {.flags = 0x33, .compression = kCompressionDvd, .width = 704, .both_fields = true, .is525 = true}, true,
       {"352x240", "704x480", "720x480"}, 1},
      {"DVD any other width: 720",
       {.flags = 0x33, .compression = kCompressionDvd, .width = 500, .both_fields = true, .is525 = false}, true,
       {"352x288", "704x576", "720x576"}, 2},
      {"VCD with flags 0x3: disabled single",
       {.flags = 0x13, .compression = kCompressionVcd, .width = 352, .both_fields = true, .is525 = false}, false,
       {"352x288"}, 0},
      {"SVCD with flags 0x3: disabled single full",
       {.flags = 0x43, .compression = kCompressionSvcd, .width = 480, .both_fields = false, .is525 = true}, false,
       {"480x480"}, 0},
  };
  for (const auto& c : cases) {
    const SizeListPlan plan = PlanSizeList(c.preset);
    EXPECT_EQ(plan.enabled, c.enabled) << c.label;
    EXPECT_EQ(plan.items, c.items) << c.label;
    EXPECT_EQ(plan.selection, c.selection) << c.label;
  }
}

TEST(ConfigRules, FlagsAllowSizesAndTextsParse) {
  // The width must be one the flags cover: 600x576 is refused even under 0x70, which has all three
  // size flags. Text lacking a width or a height is refused too.
  const struct {
    long flags;
    const char* text;
    bool allowed;
  } cases[] = {
      {0x10, "352x288", true},  {0x10, "480x576", false}, {0x10, "704x576", false},
      {0x20, "704x576", true},  {0x20, "720x480", true},  {0x20, "352x240", false},
      {0x40, "480x480", true},  {0x40, "352x288", false}, {0x70, "480x576", true},
      {0x70, "600x576", false}, {0x70, "352", false},     {0x70, "", false},
      {0x70, "x576", false},    {0x00, "352x288", false},
  };
  // The flags print in decimal on failure, so 0x70 shows as 112.
  for (const auto& c : cases) EXPECT_EQ(SizeAllowed(c.flags, c.text), c.allowed) << c.flags << " " << c.text;
  int w = 0, h = 0;
  EXPECT_TRUE(ParseFrameSize("704x576", &w, &h));
  EXPECT_EQ(w, 704);
  EXPECT_EQ(h, 576);
  EXPECT_FALSE(ParseFrameSize("704 by 576", &w, &h));
  // The second argument is true for a 525-line standard, with 240 lines to a field instead of 288.
  // Both fields are needed only above one field's height, so exactly 240 or 288 gives false.
  EXPECT_TRUE(BothFieldsFor(480, true));
  EXPECT_FALSE(BothFieldsFor(240, true));
  EXPECT_TRUE(BothFieldsFor(480, false)) << "480 lines are more than PAL's field of 288";
  EXPECT_FALSE(BothFieldsFor(288, false));
}

TEST(ConfigRules, HeightsAreRewrittenForTheNewStandard) {
  // The width is kept and the height becomes the new standard's full or field height. 480 counts
  // as full and 479 does not, so 352x479 drops to 240 under NTSC. A zero height or text that is no
  // size comes back unchanged.
  const struct {
    const char* entry;
    long standard;
    const char* result;
  } cases[] = {
      {"704x576", 0x1, "704x480"},   {"352x288", 0x1, "352x240"},   {"352x240", 0x10, "352x288"},
      {"720x480", 0x100000, "720x576"}, {"480x480", 0x200, "480x480"}, {"352x479", 0x1, "352x240"},
      {"704x0", 0x1, "704x0"},       {"no size", 0x1, "no size"},
  };
  for (const auto& c : cases) EXPECT_EQ(RewriteHeight(c.entry, c.standard), c.result) << c.entry;
}

TEST(ConfigRules, FilmArchiveFoldersIgnoreCase) {
  using C = ArchiveFolderCheck;
  // A trailing backslash on the Windows folder makes no difference, and the match must end at a
  // folder boundary: C:\WINDOWS.OLD shares the prefix but is accepted. A bare root gives
  // kWindowsDriveRoot on the Windows drive and kAskForRoot on another.
  const struct {
    const char* chosen;
    const char* windows;
    C check;
  } cases[] = {
      {"C:\\WINDOWS\\Video", "C:\\WINDOWS", C::kInsideWindows},
      {"C:\\WINDOWS\\Video", "C:\\windows", C::kInsideWindows},
      {"c:\\Windows", "C:\\WINDOWS", C::kInsideWindows},
      {"C:\\windows\\system32\\x", "C:\\WINDOWS\\", C::kInsideWindows},
      {"C:\\WINDOWS.OLD\\films", "C:\\WINDOWS", C::kAccept},
      {"C:\\", "C:\\WINDOWS", C::kWindowsDriveRoot},
      {"c:\\", "C:\\WINDOWS", C::kWindowsDriveRoot},
      {"D:\\", "C:\\WINDOWS", C::kAskForRoot},
      {"d:\\", "c:\\windows", C::kAskForRoot},
      {"D:\\Films", "C:\\WINDOWS", C::kAccept},
      {"C:\\Films", "C:\\WINDOWS", C::kAccept},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckArchiveFolder(c.chosen, c.windows), c.check) << c.chosen << " with Windows in " << c.windows;
}

}  // namespace
}  // namespace kiv::app
