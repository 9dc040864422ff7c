// The film cutter's rules on strings and numbers (portable): the cut-list
// side file, the time and picture texts, the name proposed for saving and
// the checks made before a cut starts.
#ifndef KIV_APP_FORMS_CUTTER_RULES_H
#define KIV_APP_FORMS_CUTTER_RULES_H

#include <cstdint>
#include <string>
#include <vector>

#include "app/components/cut_ranges.h"

namespace kiv::app {

// The recording's path with its extension replaced by ".cutl".
std::string CutListSidePath(const std::string& recording);
// The side file's ranges: one a line, two decimal integers (start frame, end
// frame); a line that does not scan, whose numbers do not fit 32 bits, or
// whose start is not below its end is left out.
std::vector<CutRange> ParseCutListText(const std::string& text);

// Frame f at frame_duration (100 ns units) as "%02d:%02d:%02d.%02d": hours,
// minutes, seconds and the frame within the second. Hours are not wrapped.
std::string FrameTimeText(int64_t frame, int64_t frame_duration);
// "%dx%d %4.2f": width, height and 10,000,000 / frame_duration (0 for 0).
std::string PictureInfoText(int width, int height, int64_t frame_duration);

// The save dialog's proposal: folder + name + "-clean" + extension.
std::string CleanFileName(const std::string& path);
// Two paths name the same file (case ignored, "/" taken as "\").
bool SamePath(const std::string& a, const std::string& b);

// Save does something only when ranges exist and leave at least one frame.
bool CanSaveCut(const CutRanges& ranges, int frames);

}  // namespace kiv::app

#endif
