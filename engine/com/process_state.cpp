#include "process_state.h"

namespace kiv::engine {
namespace {
std::string g_host_path;
std::string g_host_params;
std::string g_config_root;
}  // namespace

void SetHostAppPath(const std::string& path) { g_host_path = path; }
const std::string& HostAppPath() { return g_host_path; }
void SetHostAppParamStr(const std::string& params) { g_host_params = params; }
const std::string& HostAppParamStr() { return g_host_params; }

void SetConfigRootRaw(const std::string& root) {
  std::string r = root;
  while (!r.empty() && (r.back() == '\\' || r.back() == '/')) r.pop_back();
  g_config_root = r;
}
const std::string& ConfigRootRaw() { return g_config_root; }

}  // namespace kiv::engine
