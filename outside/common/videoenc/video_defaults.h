// The video settings block as the codec library fills and reads it:
// defaults per MPEG type and video mode, the motion search levels, and the
// check that reports every problem of a block.
#ifndef KIV_VIDEOENC_SETTINGS_H
#define KIV_VIDEOENC_SETTINGS_H

#include <string>
#include <vector>

#include "video_settings.h"

namespace kiv::video {

void FillDefaults(VideoEncoderSettings& s, int mpeg_type, int video_mode);
void ApplyPerformance(VideoEncoderSettings& s, int selector, int level, int extra);

}  // namespace kiv::video

#endif
