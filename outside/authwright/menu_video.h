// The menu's background video: the drawn menu encoded as a short MPEG video
// elementary stream (MPEG-2 for DVD and SVCD, MPEG-1 for VCD), which the disc
// authoring library takes as a menu's input file.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "bufstream.h"

namespace kiv::authwright {

// bgra: top-down, width x height x 4 bytes. mpeg_type: the encoder's type
// code (4 DVD, 3 SVCD, 1 VCD). False with the reason in *why.
bool EncodeMenuVideo(const std::vector<uint8_t>& bgra, int width, int height, int mpeg_type, bool pal,
                     ResourceCallback services, const std::string& path, std::string* why);

}  // namespace kiv::authwright
