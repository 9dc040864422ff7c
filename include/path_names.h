// File-name rules that the engine and the stand-ins must share: the engine
// finds the index files (".vdx", ".adx") beside a recording by the same rule
// the multiplexer names them with. Portable, header only.
#ifndef KIV_PATH_NAMES_H
#define KIV_PATH_NAMES_H

#include <string>

namespace kiv {

// path with its extension (from the last '.' after the last '\' or '/')
// replaced by ext (".vdx"); ext is appended when there is none.
inline std::string ReplaceExtension(const std::string& path, const std::string& ext) {
  const size_t sep = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + ext;
  return path.substr(0, dot) + ext;
}

}  // namespace kiv

#endif
