// Cuts one file through the registered engine's MpegCutter and prints the
// frames of the source and the seconds the cut took:
//   bench_cutter source dest a-b [c-d ...]
#include <windows.h>
#include <oleauto.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "kivcore.h"

namespace {

// n includes the terminating zero, hence n - 1 characters. If the conversion fails, n is 0 and the
// result is an empty string; the caller frees it in either case.
BSTR Wide(const char* s) {
  const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  BSTR b = SysAllocStringLen(nullptr, UINT(n > 0 ? n - 1 : 0));
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, b, n);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: bench_cutter source dest a-b [c-d ...]\n");
    return 2;
  }
  CoInitialize(nullptr);
  CLSID clsid;
  IMpegCutter* cutter = nullptr;
  ICutList* list = nullptr;
  // The conditions run in order and stop at the first failure, so clsid can serve both classes:
  // the cutter is created before the second lookup overwrites it.
  if (CLSIDFromProgID(L"Kivcore.MpegCutter", &clsid) != S_OK ||
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMpegCutter, reinterpret_cast<void**>(&cutter)) != S_OK ||
      CLSIDFromProgID(L"Kivcore.CutList", &clsid) != S_OK ||
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ICutList, reinterpret_cast<void**>(&list)) != S_OK) {
    fprintf(stderr, "the engine is not registered\n");
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const char* dash = strchr(argv[i], '-');
    if (!dash) return 2;
    // For "100-250" the first conversion stops at the dash and gives 100, the second starts behind
    // it and gives 250.
    list->AppendItem(_atoi64(argv[i]), _atoi64(dash + 1));
  }
  BSTR src = Wide(argv[1]), dst = Wide(argv[2]);
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  const HRESULT hr = cutter->CutOut2(src, dst, list);
  QueryPerformanceCounter(&t1);
  // The result code comes first, in hexadecimal, and is printed for a failed cut too; the exit
  // code then tells failure apart.
  printf("%08lx %.3f\n", static_cast<unsigned long>(hr), double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart));
  SysFreeString(src);
  SysFreeString(dst);
  list->Release();
  cutter->Release();
  CoUninitialize();
  return FAILED(hr) ? 1 : 0;
}
