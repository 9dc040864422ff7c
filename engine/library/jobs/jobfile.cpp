/*
 * Moves one buffer from or to a file per call, with a Windows and a POSIX version that both report
 * errors as HRESULTs made from Win32 codes. A read loops until the buffer is full or the file
 * ends; a short file is still S_OK, so the caller must compare *got with size. A write empties the
 * file on opening and makes a single write call, so a failure does not bring the old content back.
 */
#include "engine/library/jobs/jobfile.h"

#ifdef _WIN32

HRESULT JobFileRead(const char* path, void* buf, size_t size, size_t* got) {
  *got = 0;
  // Without FILE_SHARE_WRITE this open would fail while JobFileWrite holds the file open.
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  HRESULT hr = S_OK;
  size_t total = 0;
  while (total < size) {
    DWORD n = 0;
    if (!ReadFile(h, static_cast<char*>(buf) + total, static_cast<DWORD>(size - total), &n,
                  nullptr)) {
      hr = HRESULT_FROM_WIN32(GetLastError());
      break;
    }
    if (n == 0) break;
    total += n;
  }
  CloseHandle(h);
  if (SUCCEEDED(hr)) *got = total;
  return hr;
}

HRESULT JobFileWrite(const char* path, const void* buf, size_t size) {
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  DWORD n = 0;
  HRESULT hr = S_OK;
  if (!WriteFile(h, buf, static_cast<DWORD>(size), &n, nullptr)) {
    hr = HRESULT_FROM_WIN32(GetLastError());
  } else if (n != size) {
    // WriteFile succeeded here, so GetLastError has no error to give and the code is chosen by
    // hand.
    hr = HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL);
  }
  CloseHandle(h);
  return hr;
}

#else

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The Win32 errors matching the errno values a file open or write gives.
HRESULT FromErrno(int e) {
  DWORD w;
  switch (e) {
    case ENOENT: w = 2; break;         // ERROR_FILE_NOT_FOUND
    case ENOTDIR: w = 3; break;        // ERROR_PATH_NOT_FOUND
    case EMFILE: w = 4; break;         // ERROR_TOO_MANY_OPEN_FILES
    case EACCES: case EPERM: case EISDIR: case EROFS: w = 5; break;  // ERROR_ACCESS_DENIED
    case ENOSPC: w = 112; break;       // ERROR_DISK_FULL
    default: w = 31; break;            // ERROR_GEN_FAILURE
  }
  return HRESULT_FROM_WIN32(w);
}

}  // namespace

HRESULT JobFileRead(const char* path, void* buf, size_t size, size_t* got) {
  *got = 0;
  int fd = open(path, O_RDONLY);
  if (fd < 0) return FromErrno(errno);
  HRESULT hr = S_OK;
  size_t total = 0;
  while (total < size) {
    ssize_t n = read(fd, static_cast<char*>(buf) + total, size - total);
    if (n < 0) {
      // A signal interrupted the call before any byte arrived, so the same read is repeated.
      if (errno == EINTR) continue;
      hr = FromErrno(errno);
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  close(fd);
  if (SUCCEEDED(hr)) *got = total;
  return hr;
}

HRESULT JobFileWrite(const char* path, const void* buf, size_t size) {
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return FromErrno(errno);
  ssize_t n = write(fd, buf, size);
  HRESULT hr = S_OK;
  // A short count sets no errno, so ENOSPC is passed in and gives 112, not the code the Windows
  // version uses.
  if (n < 0) hr = FromErrno(errno);
  else if (static_cast<size_t>(n) != size) hr = FromErrno(ENOSPC);
  close(fd);
  return hr;
}

#endif
