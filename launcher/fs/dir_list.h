// Listing a folder for the launcher: the names (without folder) of the
// entries matching "*<suffix>" that are not directories, in the order the
// system returns them. The suffix compares without case, as on Windows.
#ifndef KIV_LAUNCHER_DIR_LIST_H
#define KIV_LAUNCHER_DIR_LIST_H

#include <string>
#include <vector>

std::vector<std::string> DirListFiles(const std::string& folder, const std::string& suffix);

// folder + backslash (or slash outside Windows) + name.
std::string DirJoin(const std::string& folder, const std::string& name);

#endif
