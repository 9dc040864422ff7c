#include "launcher/fs/text_file.h"

#include <errno.h>
#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <filesystem>
#include <system_error>
#endif

TextFileResult TextFileRead(const std::string& path, std::string* text) {
  text->clear();
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return errno == ENOENT ? TextFileResult::kMissing : TextFileResult::kUnreadable;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  const bool bad = ferror(f) != 0;
  fclose(f);
  return bad ? TextFileResult::kUnreadable : TextFileResult::kOk;
}

bool TextFileReplace(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".new";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  // The flush is checked on its own: the Windows C runtime's fclose reports
  // success even when its final flush failed (a full disk), and an empty new
  // file would then replace the old one.
  const bool flushed = fflush(f) == 0 && ferror(f) == 0;
  const bool closed = fclose(f) == 0;
  if (!written || !flushed || !closed) {
    remove(tmp.c_str());
    return false;
  }
#ifdef _WIN32
  if (!MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
#else
  if (rename(tmp.c_str(), path.c_str()) != 0) {
#endif
    remove(tmp.c_str());
    return false;
  }
  return true;
}

#ifdef _WIN32
void TextFilePrepareFolder(const std::string& path) {
  // SHPathPrepareForWriteA exists from Windows 2000 on; take it at run time and
  // skip the step where it is missing.
  typedef HRESULT(WINAPI * PrepareFn)(HWND, IUnknown*, LPCSTR, DWORD);
  HMODULE shell = GetModuleHandleA("shell32.dll");
  if (!shell) shell = LoadLibraryA("shell32.dll");
  if (!shell) return;
  PrepareFn prepare = reinterpret_cast<PrepareFn>(
      reinterpret_cast<void*>(GetProcAddress(shell, "SHPathPrepareForWriteA")));
  if (!prepare) return;
  const DWORD kDirCreate = 0x00000001, kIgnoreFileName = 0x00000004;  // SHPPFW_ flags
  prepare(nullptr, nullptr, path.c_str(), kDirCreate | kIgnoreFileName);
}
#else
void TextFilePrepareFolder(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
}
#endif
