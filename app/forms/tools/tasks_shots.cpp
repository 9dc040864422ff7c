// Saves screenshots of the scheduled-recording dialogs as a person sees them
// (run under Xvfb with Wine's X11 driver by scripts/tasks_screenshots.sh):
//   tasks_shots <out>
// The run-as account dialog with a remembered account, and the shut-down
// count-down for both power actions. Each picture is a BMP of the window as
// it stands on the screen.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>


#include "app/forms/security_dlg.h"
#include "app/forms/shut_down.h"
#include "platform/skins/skins.h"
#include "window_shots.h"

namespace {

using namespace kiv;

std::string g_folder;

bool SaveWindow(HWND h, const std::string& name) { return test::SaveWindow(h, g_folder + "\\" + name + ".bmp"); }

void RunAs() {
  {
    // A first use that remembers the account, as the task editor leaves it.
    app::TfSecurityDlg d(nullptr);
    d.eUser->SetText(app::SamCompatibleUserName());
    d.ePassword->SetText("a password");
    d.cbRemember->SetChecked(true);
    d.SetModalResult(forms::mrOk);
  }
  app::TfSecurityDlg d(nullptr);
  d.ShowForm();
  test::Pump(400);
  SaveWindow(d.Handle(), "run-as");
  // Leave the prefix copy as it was.
  d.cbRemember->SetChecked(false);
  d.SetModalResult(forms::mrOk);
}

void CountDown(int mode, const std::string& name) {
  app::TfShutDownForm f(nullptr);
  f.OnShow = [&](forms::Form*) {
    test::Pump(1300);
    SaveWindow(f.Handle(), name);
    f.btnAbortProcess->Click();
  };
  f.RunCountDown(mode, 20);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: tasks_shots <out>\n");
    return 2;
  }
  g_folder = argv[1];
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
  skins::ThemeList::Instance().SetCurrent(0);
  RunAs();
  CountDown(2, "count-down-shut-down");
  CountDown(3, "count-down-hibernate");
  return 0;
}
