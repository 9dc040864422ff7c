// Module-wide state of an in-process server: its module handle and the count
// of live objects and server locks that DllCanUnloadNow answers from.
#pragma once
#include <windows.h>

namespace kiv::com {

// Set from DllMain (DLL_PROCESS_ATTACH).
void SetModuleHandle(HMODULE module);
HMODULE ModuleHandle();
// Full path of the module file (ANSI).
const char* ModulePath();

// Every live COM object and every IClassFactory::LockServer(TRUE) holds one.
void ModuleLock();
void ModuleUnlock();
LONG ModuleLockCount();

}  // namespace kiv::com
