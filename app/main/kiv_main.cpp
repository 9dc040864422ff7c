// Kiv.exe: the main program's entry point.
#include <windows.h>

#include <commctrl.h>

#include "app/components/globals.h"
#include "app/main/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace kiv;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // The backslash is kept: C:\Kiv\Kiv.exe gives C:\Kiv\. With no backslash in the path, npos + 1
  // wraps to 0 and the folder is empty.
  app::ProgramFolder = folder.substr(0, folder.find_last_of('\\') + 1);
  SetCurrentDirectoryA(app::ProgramFolder.c_str());

  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  forms::Application& application = forms::Application::Instance();
  application.Initialize(instance);
  application.SetTitle("Kiv");

  app::TfKivMain* main = nullptr;
  try {
    main = new app::TfKivMain(nullptr);
    application.SetMainForm(main);
    main->StartUp();
    // StartUp may already have decided to quit; then no window is created and no message loop
    // runs.
    if (!main->Quitting()) {
      main->Create();
      main->ShowForm();
      application.Run();
    }
  } catch (const std::exception& e) {
    // The main window's destruction releases what the start-up made first.
    delete main;
    // Cleared because the delete after the handler runs on this path too, and deleting null does
    // nothing.
    main = nullptr;
    application.HandleException(e.what());
  }
  delete main;
  return 0;
}
