// Host-build file system: POSIX calls on paths whose "\" is read as "/".
// It serves the host tests and fuzz targets; unlike the Windows side it does
// not flush a replaced file to the disk before renaming it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <glob.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "file_system.h"

namespace kiv {

namespace {

std::string Native(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool EndsWithNoCase(const std::string& name, const std::string& ext) {
  return name.size() >= ext.size() &&
         strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0;
}

std::atomic<unsigned> g_temp_counter{0};

}  // namespace

HRESULT PreparePathForWrite(const std::string& path, bool file_flag) {
  std::string p = Native(path);
  if (file_flag) {
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return S_OK;
    p.resize(slash);
  }
  if (p.empty()) return S_OK;
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i != p.size() && p[i] != '/') continue;
    std::string part = p.substr(0, i);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return E_FAIL;
  }
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? S_OK : E_FAIL;
}

bool FileExists(const std::string& path) {
  glob_t g = {};
  int rc = glob(Native(path).c_str(), GLOB_NOSORT, nullptr, &g);
  bool found = rc == 0 && g.gl_pathc > 0;
  globfree(&g);
  return found;
}

ReadResult ReadWholeFile(const std::string& path, std::string* data) {
  std::string p = Native(path);
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return ReadResult::kMissing;
  FILE* f = S_ISDIR(st.st_mode) ? nullptr : fopen(p.c_str(), "rb");
  if (!f) return ReadResult::kUnopenable;
  data->clear();
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data->append(buf, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok ? ReadResult::kOk : ReadResult::kUnopenable;
}

HRESULT WriteFileReplacing(const std::string& path, const std::string& data) {
  std::string p = Native(path);
  std::string tmp = p + "." + std::to_string(getpid()) + "-" + std::to_string(g_temp_counter++) + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return E_FAIL;
  size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    ssize_t w = write(fd, data.data() + done, data.size() - done);
    if (w <= 0) ok = false;
    else done += static_cast<size_t>(w);
  }
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), p.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(tmp.c_str());
    return E_FAIL;
  }
  return S_OK;
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext) {
  std::vector<std::string> names;
  std::string dir = Native(folder);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (!EndsWithNoCase(name, ext)) continue;
    struct stat st;
    std::string full = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    names.push_back(name);
  }
  closedir(d);
  return names;
}

}  // namespace kiv
