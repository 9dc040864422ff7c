/*
 * Deletes time-shift files in two passes: a wildcard search gathers candidates, which the strict
 * name check and an optional stem narrow down, and deletion starts only after the search handle is
 * closed. The segment variant derives folder and stem from a path and uses the same route.
 */
#include "timeshift_cleanup.h"

#include <vector>

#include "path_utils.h"
#include "timeshift_files.h"

namespace kiv {

namespace {

bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

std::string Stem(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

HRESULT DeleteTimeshiftFiles(const std::string& folder, const std::string& stem) {
  if (folder.empty()) return E_INVALIDARG;
  const std::string base = RemoveTrailingBackslashes(folder) + "\\";
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((base + "~kivts*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return S_OK;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = found.cFileName;
    // The wildcard is wider than the rule: "~kivts0001.notes" matches it but is kept here.
    if (!IsTimeshiftFileName(name)) continue;
    if (!stem.empty() && !SameText(Stem(name), stem)) continue;
    names.push_back(name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  bool all = true;
  // &= still evaluates its right side after a failure, so one locked file does not spare the rest.
  for (const std::string& name : names) all &= DeleteFileA((base + name).c_str()) != 0;
  return all ? S_OK : S_FALSE;
}

HRESULT DeleteTimeshiftSegment(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return E_INVALIDARG;
  const std::string name = path.substr(slash + 1);
  if (!IsTimeshiftFileName(name)) return E_INVALIDARG;
  return DeleteTimeshiftFiles(path.substr(0, slash + 1), Stem(name));
}

}  // namespace kiv
