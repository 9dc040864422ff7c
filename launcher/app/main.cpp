// Kivstart: the tray launcher.
#include <windows.h>

#include "launcher/app/launcher_app.h"

// Runs the application object; its result becomes the process exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  CLauncherApp app;
  return app.Run(instance, command_line);
}
