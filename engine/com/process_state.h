// Process-wide settings the client makes through the root object at start-up
// and every engine part reads: the host program's path and its parameters.
// Set on the client's thread before units exist, read without locks.
#pragma once
#include <string>

namespace kiv::engine {

void SetHostAppPath(const std::string& path);
const std::string& HostAppPath();
void SetHostAppParamStr(const std::string& params);
const std::string& HostAppParamStr();
void SetConfigRootRaw(const std::string& root);
const std::string& ConfigRootRaw();

}  // namespace kiv::engine
