#include "source_file.h"

#include <vfwmsgs.h>

namespace {
constexpr DWORD kPollMs = 10;
}

HRESULT SourceFile::Open(const wchar_t* path) {
  Close();
  file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
  return S_OK;
}

void SourceFile::Close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

LONGLONG SourceFile::Size() const {
  LARGE_INTEGER size{};
  if (file_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(file_, &size)) return 0;
  return size.QuadPart;
}

HRESULT SourceFile::Read(LONGLONG pos, LONG n, BYTE* buf, LONG* got, DWORD deadline_ms) {
  *got = 0;
  if (file_ == INVALID_HANDLE_VALUE) return E_UNEXPECTED;
  if (pos < 0 || n < 0) return E_INVALIDARG;
  if (live_) {
    const DWORD start = GetTickCount();
    while (live_ && !cancelled_ && Size() < pos + n) {
      if (deadline_ms != INFINITE && GetTickCount() - start >= deadline_ms) return VFW_E_TIMEOUT;
      Sleep(kPollMs);
    }
  }
  std::lock_guard<std::mutex> guard(lock_);
  LARGE_INTEGER at;
  at.QuadPart = pos;
  if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return HRESULT_FROM_WIN32(GetLastError());
  DWORD read = 0;
  if (n > 0 && !ReadFile(file_, buf, static_cast<DWORD>(n), &read, nullptr)) return HRESULT_FROM_WIN32(GetLastError());
  *got = static_cast<LONG>(read);
  return read == static_cast<DWORD>(n) ? S_OK : S_FALSE;
}
