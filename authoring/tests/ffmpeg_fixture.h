// The small disc-target files made with ffmpeg at build time
// (make_fixtures.sh) for the tests that need real streams.
#ifndef KIV_AUTHORING_FFMPEG_FIXTURE_H
#define KIV_AUTHORING_FFMPEG_FIXTURE_H

#include <string>

namespace dwtest {

// Path of fixture file name ("pal-dvd.mpg", "pal-vcd.m1v", "music.mp2", ...)
// in the folder the build made them in.
std::string Fixture(const std::string& name);

}  // namespace dwtest

#endif
