// Windows file system: Win32 and shell calls.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <vector>

#include "file_system.h"

namespace kiv {

namespace {

constexpr DWORD kPrepareDirCreate = 1;        // SHPPFW_DIRCREATE
constexpr DWORD kPrepareIgnoreFileName = 4;   // SHPPFW_IGNOREFILENAME

typedef HRESULT(WINAPI* PrepareForWriteFn)(HWND, void*, LPCSTR, DWORD);

bool EndsWithNoCase(const std::string& name, const std::string& ext) {
  return name.size() >= ext.size() &&
         lstrcmpiA(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0;
}

bool IsWindows2000OrLater() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return false;
  return info.dwMajorVersion >= 5;
}

HRESULT ShellDelete(const std::string& path, FILEOP_FLAGS flags) {
  // The shell takes a list of names ended by an empty name.
  std::vector<char> from(path.begin(), path.end());
  from.push_back('\0');
  from.push_back('\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.data();
  op.fFlags = flags;
  return SHFileOperationA(&op) != 0 ? E_FAIL : S_OK;
}

std::atomic<unsigned> g_temp_counter{0};

HRESULT LastErrorHr() {
  DWORD err = GetLastError();
  return err ? HRESULT_FROM_WIN32(err) : E_FAIL;
}

}  // namespace

HRESULT PreparePathForWrite(const std::string& path, bool file_flag) {
  if (!IsWindows2000OrLater()) return E_FAIL;
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (!shell) return E_FAIL;
  auto fn = reinterpret_cast<PrepareForWriteFn>(
      reinterpret_cast<void*>(GetProcAddress(shell, "SHPathPrepareForWriteA")));
  HRESULT hr = E_FAIL;
  if (fn) {
    DWORD flags = kPrepareDirCreate | (file_flag ? kPrepareIgnoreFileName : 0);
    hr = fn(nullptr, nullptr, path.c_str(), flags);
  }
  FreeLibrary(shell);
  return hr;
}

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

ReadResult ReadWholeFile(const std::string& path, std::string* data) {
  DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? ReadResult::kMissing
                                                                       : ReadResult::kUnopenable;
  }
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) return ReadResult::kUnopenable;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ReadResult::kUnopenable;
  data->clear();
  char buf[4096];
  DWORD got = 0;
  bool ok = true;
  for (;;) {
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    data->append(buf, got);
  }
  CloseHandle(h);
  return ok ? ReadResult::kOk : ReadResult::kUnopenable;
}

HRESULT WriteFileReplacing(const std::string& path, const std::string& data) {
  std::string tmp = path + "." + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(g_temp_counter++) + ".tmp";
  HANDLE h = CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErrorHr();
  HRESULT hr = S_OK;
  size_t done = 0;
  while (SUCCEEDED(hr) && done < data.size()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(data.size() - done > 65536 ? 65536 : data.size() - done);
    if (!WriteFile(h, data.data() + done, chunk, &put, nullptr) || put == 0)
      hr = LastErrorHr();
    done += put;
  }
  if (SUCCEEDED(hr) && !FlushFileBuffers(h)) hr = LastErrorHr();
  CloseHandle(h);
  if (SUCCEEDED(hr) &&
      !MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    hr = LastErrorHr();
  if (FAILED(hr)) {
    DeleteFileA(tmp.c_str());
  }
  return hr;
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext) {
  std::vector<std::string> names;
  std::string pattern = folder + "\\*" + ext;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // "*.loc" also matches longer extensions through their short names.
    if (!EndsWithNoCase(data.cFileName, ext)) continue;
    names.push_back(data.cFileName);
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return names;
}

HRESULT DeleteToRecycleBin(const std::string& path) {
  return ShellDelete(path, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI);
}

HRESULT DeleteFilesByMask(const std::string& path) {
  return ShellDelete(path, FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI);
}

}  // namespace kiv
