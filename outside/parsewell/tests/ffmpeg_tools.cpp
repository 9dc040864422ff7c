/*
 * Tests use these helpers to run a command line tool and look up single values in what it printed.
 * ProbeFile has Shell run ffprobe, splits the text with ParseFlat and remembers the key prefixes
 * of the first video and audio stream, which callers then pass to Probe::Get.
 */
#include "ffmpeg_tools.h"

#include <stdio.h>
#include <stdlib.h>

namespace kiv::test {

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  // A pipe that cannot be opened looks like a command that printed nothing. The exit status is
  // dropped too, so callers judge by the output.
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::map<std::string, std::string> ParseFlat(const std::string& text) {
  std::map<std::string, std::string> m;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::string v = line.substr(eq + 1);
      // Takes the quotes off strings, so "mp2" compares as mp2; numbers come without quotes and
      // stay as they are.
      if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
      m[line.substr(0, eq)] = v;
    }
    pos = eol + 1;
  }
  return m;
}

double Ratio(const std::string& s) {
  size_t slash = s.find('/');
  if (slash == std::string::npos) return atof(s.c_str());
  double d = atof(s.c_str() + slash + 1);
  // A rate of 0/0 gives 0 instead of a division by zero.
  return d ? atof(s.c_str()) / d : 0;
}

std::string Probe::Get(const std::string& prefix, const std::string& key) const {
  auto it = m.find(prefix + key);
  // A missing key reads as an empty string, which atoi turns into 0.
  return it == m.end() ? "" : it->second;
}

Probe ProbeFile(const std::string& path) {
  Probe p;
  p.m = ParseFlat(Shell("ffprobe -v error -count_frames -show_entries "
                      "format=format_name:stream=index,id,codec_name,codec_type,width,height,r_frame_rate,"
                      "sample_rate,channels,bit_rate,profile,level,nb_read_frames,display_aspect_ratio "
                      "-of flat '" + path + "'"));
  // Looks at stream indices 0 to 7. The empty() tests keep the first stream of each type.
  for (int i = 0; i < 8; ++i) {
    std::string pre = "streams.stream." + std::to_string(i) + ".";
    std::string type = p.Get(pre, "codec_type");
    if (type == "video" && p.video.empty()) p.video = pre;
    if (type == "audio" && p.audio.empty()) p.audio = pre;
  }
  return p;
}

}  // namespace kiv::test
