#include "module.h"

namespace kiv::com {
namespace {
HMODULE g_module = nullptr;
LONG g_locks = 0;
char g_path[MAX_PATH * 2] = "";
}  // namespace

void SetModuleHandle(HMODULE module) {
  g_module = module;
  DWORD n = GetModuleFileNameA(module, g_path, sizeof g_path);
  if (n == 0 || n >= sizeof g_path) g_path[0] = 0;
}
HMODULE ModuleHandle() { return g_module; }
const char* ModulePath() { return g_path; }
void ModuleLock() { InterlockedIncrement(&g_locks); }
void ModuleUnlock() { InterlockedDecrement(&g_locks); }
LONG ModuleLockCount() { return g_locks; }

}  // namespace kiv::com
