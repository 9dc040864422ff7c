// Stands in for a PDF reader in the main window's tests: associated with
// ".pdf", it writes the command line it was started with to the file named by
// the environment variable KIV_OPENED_LOG.
#include <windows.h>

#include <cstdio>

int main() {
  char log[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("KIV_OPENED_LOG", log, MAX_PATH)) return 1;
  FILE* f = std::fopen(log, "ab");
  if (!f) return 1;
  std::fputs(GetCommandLineA(), f);
  std::fputs("\n", f);
  std::fclose(f);
  return 0;
}
