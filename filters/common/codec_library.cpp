#include "codec_library.h"

#include <string.h>

namespace {
// An address inside this module, to find the module's own file.
int g_module_marker;
}  // namespace

HRESULT CodecLibrary::Load() {
  if (load_result_ != S_FALSE) return load_result_;
  char path[MAX_PATH];
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&g_module_marker), &self);
  DWORD n = self ? GetModuleFileNameA(self, path, sizeof path) : 0;
  if (n > 0 && n < sizeof path) {
    char* slash = strrchr(path, '\\');
    if (slash && static_cast<size_t>(slash + 1 - path) + strlen(file_name_) < sizeof path) {
      strcpy(slash + 1, file_name_);
      module_ = LoadLibraryA(path);
    }
  }
  if (!module_) module_ = LoadLibraryA(file_name_);
  load_result_ = module_ ? S_OK : HRESULT_FROM_WIN32(GetLastError());
  if (load_result_ == S_OK && !module_) load_result_ = E_FAIL;
  return load_result_;
}

FARPROC CodecLibrary::Entry(int ordinal) const {
  if (!module_) return nullptr;
  return GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
}
