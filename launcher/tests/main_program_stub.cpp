// Stand-in for the main program in the launcher's tests: appends its command
// line, one per line, to "calls.txt" beside the executable, and ends.
#include <windows.h>

#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  char* slash = strrchr(path, '\\');
  if (!slash) return 1;
  strcpy(slash + 1, "calls.txt");
  // Several starts may overlap: retry while another one holds the file.
  for (int i = 0; i < 50; ++i) {
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      Sleep(20);
      continue;
    }
    const char* line = GetCommandLineA();
    DWORD w;
    WriteFile(h, line, static_cast<DWORD>(strlen(line)), &w, nullptr);
    WriteFile(h, "\r\n", 2, &w, nullptr);
    CloseHandle(h);
    return 0;
  }
  return 1;
}
