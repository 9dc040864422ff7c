#include "ffmpeg_fixture.h"

#include <stdlib.h>

#include "test_util.h"

namespace dwtest {

bool RunFfmpeg(const std::string& args, const std::string& out) {
  std::string cmd = "ffmpeg -nostdin -v error -y " + args + " '" + out + "' 2>/dev/null";
  return system(cmd.c_str()) == 0 && FileExists(out);
}

bool MakeDiscFile(const std::string& target, const std::string& path) {
  const bool ntsc = target.rfind("ntsc", 0) == 0;
  std::string rate = ntsc ? "30000/1001" : "25";
  std::string input = "-f lavfi -i testsrc=size=352x288:rate=" + rate + ":duration=1 -f lavfi -i sine=frequency=440:duration=1 ";
  // SVCD wants interlaced coding; every kind here is 4:3.
  std::string extra = target.find("svcd") != std::string::npos ? " -flags +ildct+ilme" : "";
  return RunFfmpeg(input + "-target " + target + " -aspect 4:3 -ac 2" + extra, path);
}

}  // namespace dwtest
