#include "engine_state.h"

#include "path_utils.h"

namespace kiv {

namespace {

// Function-local statics so that objects destroyed at unload (the language
// manager) never see a string that is already gone.
std::string& ConfigRoot() {
  static std::string* root = new std::string;
  return *root;
}
std::string& HostPath() {
  static std::string* path = new std::string;
  return *path;
}
std::string& HostParams() {
  static std::string* params = new std::string;
  return *params;
}

}  // namespace

void SetConfigRoot(const std::string& folder) { ConfigRoot() = RemoveTrailingBackslashes(folder); }

const std::string& GetConfigRoot() { return ConfigRoot(); }

std::string CommonIniPath() { return RemoveTrailingBackslashes(ConfigRoot()) + "\\common.ini"; }

std::string DevicePathToIniName(const std::string& device_path) {
  std::string name = device_path;
  if (!name.empty() && name[0] == '\\') {
    name = name.size() > 4 ? name.substr(4) : std::string();
    size_t guid = name.find("#{65e8773d");
    if (guid != std::string::npos) name.resize(guid);
  }
  return SafeFileName(name) + ".ini";
}

void SetHostPath(const std::string& path) { HostPath() = path; }
const std::string& GetHostPath() { return HostPath(); }
void SetHostParamStr(const std::string& params) { HostParams() = params; }
const std::string& GetHostParamStr() { return HostParams(); }

}  // namespace kiv
