// Running ffmpeg and ffprobe from host-build tests, and reading ffprobe's
// flat output.
#ifndef KIV_PARSEWELL_TESTS_FFMPEG_TOOLS_H
#define KIV_PARSEWELL_TESTS_FFMPEG_TOOLS_H

#include <map>
#include <string>

namespace kiv::test {

// Runs a shell command and returns what it wrote to stdout.
std::string Shell(const std::string& cmd);
// ffprobe -of flat output: key=value lines, strings unquoted.
std::map<std::string, std::string> ParseFlat(const std::string& text);
// "30000/1001" -> 29.97.
double Ratio(const std::string& s);

struct Probe {
  std::map<std::string, std::string> m;
  std::string video, audio;  // "streams.stream.N." prefixes of the first video and audio stream
  std::string Get(const std::string& prefix, const std::string& key) const;
};
// Streams and format of a file, with counted frames.
Probe ProbeFile(const std::string& path);

}  // namespace kiv::test

#endif
