#include "launcher/fs/dir_list.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#endif

std::string DirJoin(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  const char sep = '\\';
#else
  const char sep = '/';
#endif
  if (folder.empty() || folder.back() == sep || folder.back() == '/') return folder + name;
  return folder + sep + name;
}

#ifdef _WIN32

std::vector<std::string> DirListFiles(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(DirJoin(folder, "*" + suffix).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The pattern also matches short 8.3 names; keep only real suffix matches.
    const std::string name = fd.cFileName;
    if (name.size() >= suffix.size() &&
        lstrcmpiA(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0)
      out.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

#else

std::vector<std::string> DirListFiles(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> out;
  DIR* d = opendir(folder.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() < suffix.size() ||
        strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) != 0)
      continue;
    struct stat st;
    if (stat(DirJoin(folder, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    out.push_back(name);
  }
  closedir(d);
  return out;
}

#endif
