// The process-wide strings live in the engine core, where every engine part
// reads them; the root object sets them through these names.
#include "process_state.h"

#include "engine_state.h"

namespace kiv::engine {

void SetHostAppPath(const std::string& path) { kiv::SetHostPath(path); }
const std::string& HostAppPath() { return kiv::GetHostPath(); }
void SetHostAppParamStr(const std::string& params) { kiv::SetHostParamStr(params); }
const std::string& HostAppParamStr() { return kiv::GetHostParamStr(); }

void SetConfigRootRaw(const std::string& root) { kiv::SetConfigRoot(root); }
const std::string& ConfigRootRaw() { return kiv::GetConfigRoot(); }

}  // namespace kiv::engine
