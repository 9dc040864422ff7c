// Process-wide engine state that the client sets at start-up through the root
// object and every engine part reads, unlocked: the configuration root, the
// host program's path and parameter string. The language manager is the
// other piece of this state (language_manager.h).
#ifndef KIV_ENGINE_CORE_ENGINE_STATE_H
#define KIV_ENGINE_CORE_ENGINE_STATE_H

#include <string>

namespace kiv {

// Stores the folder without its trailing backslashes; "" until set. The
// getters' references stay valid until the next set.
void SetConfigRoot(const std::string& folder);
const std::string& GetConfigRoot();
// Root + "\common.ini".
std::string CommonIniPath();

// The per-device ini file name for a capture device path. A path that begins
// with "\" (the \\?\ form) loses its first four characters and is cut before
// "#{65e8773d" (the capture category's interface class GUID); ".ini" is
// appended. The name is one file-name component (SafeFileName), so joined to
// a folder it stays inside that folder; "#" and "&" stay as they are.
std::string DevicePathToIniName(const std::string& device_path);

// The client program's full path as the client passed it, and its command line.
void SetHostPath(const std::string& path);
const std::string& GetHostPath();
void SetHostParamStr(const std::string& params);
const std::string& GetHostParamStr();

}  // namespace kiv

#endif
