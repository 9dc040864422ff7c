// The rules of the video encoder's property pages that do not need a window:
// the GOP structure example, the I- and P-frame choices, the field-encoding
// writes, the aspect-ratio and deinterlacing repairs, the bit-rate edits, the
// search-range text and which controls are enabled. Portable.
//
// MPEG type: 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD, 4 DVD; types 0 and 1 are the
// MPEG-1 types.
#ifndef KIV_FILTERS_VIDEO_PAGE_RULES_H
#define KIV_FILTERS_VIDEO_PAGE_RULES_H

#include <string>
#include <vector>

#include "video_settings.h"

bool IsMpeg1Type(int type);

// The letters of one GOP for I-frame distance n and P-frame distance m
// (I, P, B), e.g. "BBIBBPBBPBBPBBP ..." for 15 and 3; n < 2 gives
// "IIIIIIIIIIIIIII ...".
std::string GopStructureText(int n, int m);
// The I-frame distance offered for P-frame distance m when the current one
// is not a multiple of m: 2 -> 12, 3 -> 15, 4 -> 16, 5 -> 15, 6 -> 12,
// 7 -> 14, 8 -> 16; 15 for any other m.
int DefaultIFrameDistance(int m);
// n when it is a multiple of m (every n for m < 2), else the default for m.
int FitIFrameDistance(int n, int m);
// The multiples of m (m < 1 counts as 1) up to 128, ascending.
std::vector<int> IFrameChoices(int m);
// The largest P-frame distance offered: 1 for MPEG-2 types with profile 5
// (Simple, no B frames), else 8.
int MaxPFrameDistance(int type, int profile);

// Field-encoding choices, in the order of the combo box.
enum FieldEncoding { kProgressiveFrame = 0, kTopFieldFirst = 1, kBottomFieldFirst = 2 };
// Writes the fields the choice sets; an unknown choice changes nothing.
void ApplyFieldEncoding(VideoEncoderSettings* s, int choice);
// The choice the settings show: progressive when offset 508 is 1, else top
// field first when offset 440 is 1, else bottom field first.
int ShownFieldEncoding(const VideoEncoderSettings& s);

// Number of aspect-ratio codes of the type: 14 for MPEG-1 types, else 4.
int AspectRatioCount(int type);
// The aspect-ratio code the Advanced page keeps: above the type's count it
// becomes 12 (MPEG-1 types) or 2 (MPEG-2 types).
int FixAspectRatio(int type, int code);
// A deinterlacing value outside 0-2 becomes 0.
int FixDeinterlace(int value);

// Which bit rate an edit changes.
enum BitRateField { kConstantRate, kAverageRate, kMaximumRate };
// Stores kbps x 1000 into the field, clamped to the type's range rounded
// down to whole kbps; afterwards the maximum is at least the average.
// False (nothing changed) for a type outside 0-4.
bool EditBitRate(VideoEncoderSettings* s, BitRateField field, long kbps);

// "P: h,v" with the first pair of the first search record, then
// "    B2: h,v / h,v" with both pairs of the second record.
std::string SearchRangeText(const VideoEncoderSettings& s);

// The filter's state as a page reads it on activation.
struct PageState {
  bool input_connected;
  bool output_connected;
  bool running;
  long override_value;  // parameter 80: 1 enables everything, 2 disables everything
};

struct GeneralEnabling {
  bool type_group;     // the MPEG-type group box
  bool type_radio[5];  // each type's radio (also needs type_group)
  bool buffer;         // output buffer size
  bool send_on_frame;  // "Send frame when ready"
  bool others;         // every other control
};
// width, height: the input size; mode: 0 NTSC, 1 PAL.
GeneralEnabling GeneralPageEnabling(const PageState& state, int width, int height, int mode);
// Every control of the Advanced page shares one state.
bool AdvancedPageEnabled(const PageState& state);

// The video mode (0 NTSC, 1 PAL) of the settings' video format code.
int ModeOfFormat(int video_format);

#endif
