// For tests of what happens when a process ends: this test program run
// again as a child with a gtest filter and one environment variable set
// (which tells the child's test to run instead of skipping), waited for
// without a time limit of its own (a child that never ends is caught by the
// test's timeout). Windows.
#pragma once
#include <windows.h>

#include <string>

namespace kiv::test {

// The child's exit code; ~0u when it could not be started.
inline DWORD RunThisProgramAsChild(const char* gtest_filter, const char* variable, const char* value) {
  char self[MAX_PATH];
  if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return ~0u;
  std::string cmd = std::string("\"") + self + "\" --gtest_filter=" + gtest_filter;
  if (!SetEnvironmentVariableA(variable, value)) return ~0u;
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  const BOOL started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA(variable, nullptr);
  if (!started) return ~0u;
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = ~0u;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace kiv::test
