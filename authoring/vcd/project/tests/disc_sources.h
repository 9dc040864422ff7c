// Source files for the SVCD and VCD build tests: program streams made by
// ffmpeg ("-target pal-vcd", "ntsc-svcd", ...) or by the library's own codec
// stand-ins (Vidcodec and Audcodec multiplexed by Plexcodec).
#ifndef KIV_AUTHORING_VCD_PROJECT_TESTS_DISC_SOURCES_H
#define KIV_AUTHORING_VCD_PROJECT_TESTS_DISC_SOURCES_H

#include <string>

namespace vcdtest {

// ffmpeg's test picture and a tone of `tone_hz`, `seconds` long, for the
// target ("pal-vcd", "ntsc-svcd", ...). False when ffmpeg fails.
bool make_ffmpeg_stream(const std::string& target, double seconds, int tone_hz, const std::string& path);

// A moving picture and a tone through the encoder stand-ins: MPEG-1 352x288
// (VCD) or MPEG-2 480x576 (SVCD), PAL, 44.1 kHz Layer II, multiplexed as a
// plain program stream of the disc kind's MPEG type. False on any failure.
bool make_own_stream(bool svcd, int pictures, int tone_hz, const std::string& path);

}  // namespace vcdtest

#endif
