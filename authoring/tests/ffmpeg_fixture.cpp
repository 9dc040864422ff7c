#include "ffmpeg_fixture.h"

#include <stdlib.h>

namespace dwtest {

std::string Fixture(const std::string& name) {
  const char* dir = getenv("KIV_AUTHORING_FIXTURES");
  std::string folder = dir ? dir : "";
#ifdef _WIN32
  // The build's folder as a Unix path; Wine shows the root as drive Z:.
  if (!folder.empty() && folder[0] == '/') folder = "Z:" + folder;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder + "\\" + name;
#else
  return folder + "/" + name;
#endif
}

}  // namespace dwtest
