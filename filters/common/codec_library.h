// Binds the entries of an outside codec library by ordinal. The library is
// looked for first in the folder of the module that holds this code (the
// filter module's folder, where the program keeps its libraries), then on
// the normal search path. A library stays loaded for the life of the process.
#ifndef KIV_FILTERS_CODEC_LIBRARY_H
#define KIV_FILTERS_CODEC_LIBRARY_H

#include <windows.h>

class CodecLibrary {
 public:
  explicit CodecLibrary(const char* file_name) : file_name_(file_name) {}

  // Loads the library once. S_OK, or the Win32 error of the load as an HRESULT.
  HRESULT Load();
  // The entry with the ordinal, or null (library not loaded or entry missing).
  FARPROC Entry(int ordinal) const;
  bool loaded() const { return module_ != nullptr; }

 private:
  const char* file_name_;
  HMODULE module_ = nullptr;
  HRESULT load_result_ = S_FALSE;  // S_FALSE: not tried yet
};

#endif
