// The configuration window's rules on numbers and texts (portable): the TV
// standard table and its line counts, the frame sizes a recording preset
// offers and allows, the height rewrite after a change of standard, and which
// folders may become the film archive's root.
#ifndef KIV_APP_FORMS_CONFIG_RULES_H
#define KIV_APP_FORMS_CONFIG_RULES_H

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::app {

// One row of the TV standard table: its name and its bit of DirectShow's
// AnalogVideoStandard enumeration.
struct TvStandard {
  const char* text;
  long value;
};
inline constexpr int kTvStandardCount = 20;
// "NTSC M" (0x1) .. "PAL N COMBO" (0x100000), in the order the lists show them.
extern const TvStandard kTvStandards[kTvStandardCount];

// The bits of the 525-line standards (NTSC M, NTSC MJ, NTSC 433, PAL M).
inline constexpr long kTvStandards525Mask = 0x207;
inline bool Is525LineValue(long value) { return (value & kTvStandards525Mask) != 0; }
// Full-frame and single-field heights: 480 / 240 for 525 lines, 576 / 288 else.
inline int FullHeight(bool is525) { return is525 ? 480 : 576; }
inline int FieldHeight(bool is525) { return FullHeight(is525) / 2; }

// The rows of the table whose bit is in mask, in table order.
std::vector<TvStandard> StandardsInMask(long mask);

// IPreset::Flags as the window reads them.
enum PresetFlag : long {
  kPresetHasEncoderSettings = 0x1,  // ADVANCED enabled, sizes by MPEG type
  kPresetSizeSelectable = 0x2,      // the size list is enabled
  kPresetNarrowWidths = 0x10,       // widths up to 352
  kPresetWideWidths = 0x20,         // widths from 704
  kPresetWidth480 = 0x40,           // the width 480
};

// IPreset::CompressionType: the MPEG type codes and the AVI preset.
enum CompressionType : long {
  kCompressionMpeg1 = 0,
  kCompressionVcd = 1,
  kCompressionMpeg2 = 2,
  kCompressionSvcd = 3,
  kCompressionDvd = 4,
  kCompressionAvi = 0x415649,  // "AVI"
};

// What the size list shows for a preset.
struct SizeListPlan {
  bool enabled = false;
  // The items replace the list's; then entry selection is selected (-1:
  // none is, the list stays without a selection).
  std::vector<std::string> items;
  int selection = -1;
};
struct PresetShape {
  long flags = 0;
  long compression = 0;
  long width = 0;
  bool both_fields = false;
  bool is525 = false;
};
SizeListPlan PlanSizeList(const PresetShape& preset);

// "WIDTHxHEIGHT" into its two numbers; false unless both are read.
bool ParseFrameSize(const std::string& text, int* width, int* height);
// Whether a preset with these flags lets the size list take that entry.
bool SizeAllowed(long flags, const std::string& text);
// Whether the chosen size records both fields under the list's standard.
inline bool BothFieldsFor(int height, bool is525) { return height > FieldHeight(is525); }

// The entry with its height replaced for the standard value (heights above
// 479 become the full, others the field height); the text as it was when no
// non-zero height follows the first x.
std::string RewriteHeight(const std::string& entry, long standard_value);

// What happens to a folder chosen as the film archive's root.
enum class ArchiveFolderCheck {
  kAccept,           // becomes the folder
  kInsideWindows,    // refused, message 1138
  kWindowsDriveRoot, // refused, message 1139
  kAskForRoot,       // another drive's root: question 1140
};
// chosen and windows are Windows paths; compared without regard to case, as
// the file system does. A path inside the Windows folder is the folder
// itself or below it ("C:\WINDOWS.OLD" is not inside "C:\WINDOWS").
ArchiveFolderCheck CheckArchiveFolder(const std::string& chosen, const std::string& windows);

}  // namespace kiv::app

#endif
