// Small disc-target MPEG files made with ffmpeg for the tests that need real
// streams (host build: the tests start ffmpeg themselves).
#ifndef KIV_AUTHORING_FFMPEG_FIXTURE_H
#define KIV_AUTHORING_FFMPEG_FIXTURE_H

#include <string>

namespace dwtest {

// Runs ffmpeg with args (after the input options) writing to out; true when
// ffmpeg succeeded and out exists.
bool RunFfmpeg(const std::string& args, const std::string& out);

// A one-second file for target "pal-dvd", "pal-svcd", "pal-vcd" or
// "ntsc-vcd" at path; true on success.
bool MakeDiscFile(const std::string& target, const std::string& path);

}  // namespace dwtest

#endif
