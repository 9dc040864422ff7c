// Stand-in for the main program in the task tests: takes "/task:" and the
// quoted settings file from its command line, loads it through the engine's
// PersistTask as the main program does, and appends what it read, one
// "key=value" per line and a blank line after, to "read.txt" beside itself.
#include <windows.h>
#include <oleauto.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "kiv_names.h"
#include "kivcore.h"

namespace {

std::string Narrow(BSTR b) {
  std::string s;
  if (!b) return s;
  int n = WideCharToMultiByte(CP_ACP, 0, b, -1, nullptr, 0, nullptr, nullptr);
  s.resize(n > 0 ? n : 1);
  WideCharToMultiByte(CP_ACP, 0, b, -1, &s[0], n, nullptr, nullptr);
  s.resize(strlen(s.c_str()));
  SysFreeString(b);
  return s;
}

// The text after "/task:" up to the end of the command line, quotes kept:
// LoadFromFile removes them.
std::string TaskArgument() {
  const char* line = GetCommandLineA();
  const char* at = strstr(line, KIV_SWITCH_TASK);
  return at ? std::string(at + strlen(KIV_SWITCH_TASK)) : std::string();
}

std::string ReadTask(const std::string& path) {
  IPersistTask* task = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistTask,
                                reinterpret_cast<void**>(&task));
  if (FAILED(hr)) return "error=create\n";
  int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  BSTR wpath = SysAllocStringLen(nullptr, n > 0 ? n - 1 : 0);
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath, n);
  hr = task->LoadFromFile(wpath);
  SysFreeString(wpath);
  std::string out = "path=" + path + "\n";
  if (FAILED(hr)) {
    task->Release();
    return out + "error=load\n";
  }
  LONG v = 0;
  BSTR b = nullptr;
  task->get_Duration(&v);
  out += "Duration=" + std::to_string(v) + "\n";
  task->get_ShutdownMode(&v);
  out += "ShutdownMode=" + std::to_string(v) + "\n";
  task->get_GeneralMute(&v);
  out += "GeneralMute=" + std::to_string(v) + "\n";
  task->get_NeedPreview(&v);
  out += "NeedPreview=" + std::to_string(v) + "\n";
  task->get_FileNameToRecord(&b);
  out += "FileNameToRecord=" + Narrow(b) + "\n";
  b = nullptr;
  task->get_Folder(&b);
  out += "Folder=" + Narrow(b) + "\n";
  task->Release();
  return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  char* slash = strrchr(self, '\\');
  if (!slash) return 1;
  strcpy(slash + 1, "read.txt");
  CoInitialize(nullptr);
  const std::string text = ReadTask(TaskArgument()) + "\n";
  CoUninitialize();
  for (int i = 0; i < 50; ++i) {
    HANDLE h = CreateFileA(self, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      Sleep(20);
      continue;
    }
    DWORD w;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &w, nullptr);
    CloseHandle(h);
    return 0;
  }
  return 1;
}
