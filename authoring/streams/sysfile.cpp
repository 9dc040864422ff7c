/*
 * Wraps the C library's files and a few folder calls, with a Windows and a POSIX branch chosen at
 * build time. The open functions hand out plain FILE pointers that the caller has to close.
 * Failures come back as null, false or -1, and nothing is printed here. A folder from
 * MakeFreshFolder stays until the caller has emptied it and passed its path to RemoveEmptyFolder.
 */
#include "sysfile.h"

#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <share.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dw {

FILE* OpenShared(const char* path) {
#ifdef _WIN32
  return _fsopen(path, "rb", _SH_DENYNO);
#else
  return fopen(path, "rb");
#endif
}

FILE* OpenCreate(const char* path) { return fopen(path, "wb"); }

FILE* OpenCreateNew(const char* path) {
#ifdef _WIN32
  // msvcrt's fopen has no "x" mode; its _open has the exclusive create and
  // takes the same paths as fopen.
  int fd = _open(path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE* f = _fdopen(fd, "wb");
  // After a successful _fdopen the stream owns the descriptor and fclose releases it; after a
  // failed one it still has to be closed here.
  if (!f) _close(fd);
  return f;
#else
  return fopen(path, "wbx");
#endif
}

int64_t FileSize(FILE* f) {
#ifdef _WIN32
  if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
  int64_t size = _ftelli64(f);
  if (_fseeki64(f, 0, SEEK_SET) != 0) return -1;
#else
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  int64_t size = ftello(f);
  if (fseeko(f, 0, SEEK_SET) != 0) return -1;
#endif
  return size;
}

int SeekTo(FILE* f, int64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, offset, SEEK_SET) == 0 ? 0 : -1;
#else
  return fseeko(f, offset, SEEK_SET) == 0 ? 0 : -1;
#endif
}

bool PathExists(const char* path) {
#ifdef _WIN32
  return _access(path, 0) == 0;
#else
  struct stat st;
  return stat(path, &st) == 0;
#endif
}

bool MakeFreshFolder(char* out, size_t out_size) {
#ifdef _WIN32
  char base[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof base, base);
  if (n == 0 || n > MAX_PATH) return false;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "%sdiscwright%08lx%03u", base,
             (unsigned long)(GetCurrentProcessId() ^ GetTickCount()), attempt);
    if (CreateDirectoryA(path, nullptr)) {
      // snprintf returns the length it needed, so a result of out_size or more means the path was
      // cut. The folder just made is then removed, since the caller would have no name for it.
      if ((size_t)snprintf(out, out_size, "%s\\", path) >= out_size) {
        RemoveDirectoryA(path);
        return false;
      }
      return true;
    }
    // Only a name that is already taken is worth trying again with the next attempt number.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
#else
  const char* base = getenv("TMPDIR");
  if (!base || !*base) base = "/tmp";
  char templ[4096];
  if ((size_t)snprintf(templ, sizeof templ, "%s/discwrightXXXXXX", base) >= sizeof templ) return false;
  if (!mkdtemp(templ)) return false;
  if ((size_t)snprintf(out, out_size, "%s/", templ) >= out_size) {
    rmdir(templ);
    return false;
  }
  return true;
#endif
}

bool RemoveEmptyFolder(const char* path) {
  size_t n = strlen(path);
  // The trailing separators are cut from a copy, as the caller's string is const. The loop stops
  // at one character, so a lone root separator survives.
  char* copy = (char*)malloc(n + 1);
  if (!copy) return false;
  memcpy(copy, path, n + 1);
  while (n > 1 && IsPathSep(copy[n - 1])) copy[--n] = 0;
#ifdef _WIN32
  bool ok = _rmdir(copy) == 0;
#else
  bool ok = rmdir(copy) == 0;
#endif
  free(copy);
  return ok;
}

bool DeleteFileAt(const char* path) { return remove(path) == 0; }

}  // namespace dw
