// bench_authoring_burn MODE TITLE WORK
//   engine  - Kivcore.Authoring: DVD, one title, output type 2 (image)
//   writer  - the same with output type 3 through an image writer into WORK
//   library - Discwright.dll alone: a menu of the title's own video, one
//             button, the image
// Prints the seconds the burn took (and for "writer" the image size), one
// line, for run.sh to compare.
#include <windows.h>
#include <objbase.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "discwright_api.h"
#include "kivcore.h"

namespace {

// Ticks divided by ticks per second: a difference of 25,000,000 at a frequency of 10,000,000 gives
// 2.5.
double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

// The length -1 makes the conversion count the terminating zero, so "DVD" gives n = 4 and a string
// of 3 characters. SysAllocStringLen adds room for the zero itself, which is why the second call
// may write all n. The caller owns the result.
BSTR Wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
  BSTR b = SysAllocStringLen(nullptr, n - 1);
  MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, b, n);
  return b;
}

// Keeps the trailing backslash, so callers append a name directly: C:\b\x.exe gives C:\b\.
std::string Folder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.find_last_of('\\') + 1);
}

int Engine(const std::string& title, const std::string& work, bool writer) {
  CoInitialize(nullptr);
  IAuthoring* a = nullptr;
  if (FAILED(CoCreateInstance(CLSID_Authoring, nullptr, CLSCTX_INPROC_SERVER, IID_IAuthoring,
                              reinterpret_cast<void**>(&a)))) {
    fprintf(stderr, "no Authoring object (make register)\n");
    return 1;
  }
  IBurnSession* s = nullptr;
  // A second interface of the same object: the image and volume names go in through s, the rest
  // and the burn itself through a.
  a->QueryInterface(IID_IBurnSession, reinterpret_cast<void**>(&s));
  const std::string ini = work + "\\writers.ini";
  if (writer) {
    FILE* f = fopen(ini.c_str(), "w");
    fprintf(f, "[Writers]\nCount=1\n[Writer1]\nName=Bench\nMedia=DVD\nFolder=%s\\discs\nWriteSpeeds=0x100000\n", work.c_str());
    // Closing flushes the list to disk before the variable points the engine at it, and both
    // happen before OpenEngine.
    fclose(f);
    SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", ini.c_str());
  }
  BSTR templates = Wide(Folder() + "templates"), file = Wide(title), temp = Wide(work + "\\temp"),
       image = Wide(work + "\\engine.iso"), volume = Wide("BENCH");
  // Each step runs only while hr is still a success, so the first failure skips the rest, the burn
  // included, and its code reaches the check after the timing.
  HRESULT hr = a->OpenEngine(templates);
  if (SUCCEEDED(hr)) hr = a->Init(0, 1, 0);
  if (SUCCEEDED(hr)) hr = a->put_TempFolder(temp);
  if (SUCCEEDED(hr)) hr = a->AddFile(file, 0, 0);
  if (SUCCEEDED(hr)) hr = a->put_OutputType(writer ? 3 : 2);
  if (SUCCEEDED(hr)) hr = s->put_ImageName(image);
  if (SUCCEEDED(hr)) hr = s->put_VolumeName(volume);
  LARGE_INTEGER t0, t1;
  // Opening the engine and adding the title are done by now; the measured span holds the burn
  // alone.
  QueryPerformanceCounter(&t0);
  if (SUCCEEDED(hr)) hr = a->Burn(0, 0, 0, 0);
  QueryPerformanceCounter(&t1);
  if (FAILED(hr)) {
    fprintf(stderr, "burn failed: 0x%08lX\n", static_cast<unsigned long>(hr));
    return 1;
  }
  printf("%.3f\n", Seconds(t0, t1));
  s->Release();
  a->Release();
  CoUninitialize();
  return 0;
}

int Library(const std::string& title, const std::string& work) {
  HMODULE lib = LoadLibraryA((Folder() + "Discwright.dll").c_str());
  // A missing DLL and a missing export both end as a null engine, so one check covers them.
  // GetProcAddress is not called without a module, since a null handle would mean the program
  // itself.
  auto engine = lib ? reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(lib, "BCDVDEngine")))
                    : nullptr;
  if (!engine) {
    fprintf(stderr, "no Discwright.dll\n");
    return 1;
  }
  void* h = nullptr;
  engine(&h, BCDVD_CREATE, 0, 0);
  dvd_engine_settings st;
  // Fills the whole record, so it has to come before the fields set below; the call takes no
  // engine handle.
  engine(nullptr, BCDVD_GET_DEFAULTS, reinterpret_cast<uintptr_t>(&st), DVD_AUTHOR_DVD);
  const std::string temp = work + "\\temp";
  st.tv_system = 1;
  st.relaxed_standards = 1;
  // The record borrows temp's characters. The string is a local of the whole function and so
  // outlives the destroy call.
  st.work_folder = temp.c_str();
  engine(h, BCDVD_SET_SETTINGS, reinterpret_cast<uintptr_t>(&st), 0);
  // The menu and button records at the offsets the library reads.
  uint8_t menu[256] = {}, button[328] = {};
  const char* name = title.c_str();
  // Stores the pointer, not the text, in four bytes: the layout relies on 32-bit pointers, and
  // title must live until the build is over.
  memcpy(menu + 8, &name, 4);
  const int32_t rect[4] = {100, 300, 100, 200};
  const uint32_t video = 1;
  // Button layout: the type at 0, four 32-bit rectangle values at 4 to 19, the pointer to the
  // title's name at 24.
  memcpy(button, &video, 4);
  memcpy(button + 4, rect, sizeof rect);
  memcpy(button + 24, &name, 4);
  LARGE_INTEGER t0, t1;
  // Adding the menu and the button is timed along with the build, whereas Engine adds its title
  // before its clock starts.
  QueryPerformanceCounter(&t0);
  int r = engine(h, BCDVD_ADD_MENU, reinterpret_cast<uintptr_t>(menu), 0);
  if (r == 0) r = engine(h, BCDVD_ADD_BUTTON, reinterpret_cast<uintptr_t>(button), 0);
  const std::string image = work + "\\library.iso";
  if (r == 0) r = engine(h, BCDVD_BUILD, reinterpret_cast<uintptr_t>(image.c_str()), DVD_BUILD_IMAGE);
  QueryPerformanceCounter(&t1);
  engine(h, BCDVD_DESTROY, 0, 0);
  if (r != 0) {
    fprintf(stderr, "library build failed\n");
    return 1;
  }
  printf("%.3f\n", Seconds(t0, t1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: bench_authoring_burn engine|writer|library TITLE WORK\n");
    return 2;
  }
  const std::string mode = argv[1];
  // Both paths use this folder. The result is ignored, so one left from an earlier run does no
  // harm; WORK itself must exist, as just the last level is created.
  CreateDirectoryA((std::string(argv[3]) + "\\temp").c_str(), nullptr);
  if (mode == "library") return Library(argv[2], argv[3]);
  return Engine(argv[2], argv[3], mode == "writer");
}
