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

namespace {

using namespace kiv;

std::string g_folder;

void Settle(int ms = 400) {
  DWORD end = GetTickCount() + ms;
  while (GetTickCount() < end) {
    forms::Application::Instance().ProcessMessages();
    Sleep(10);
  }
}

bool SaveWindow(HWND h, const std::string& name) {
  RECT r;
  GetWindowRect(h, &r);
  int w = r.right - r.left, ht = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = ht;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + stride * ht;
  std::string path = g_folder + "\\" + name + ".bmp";
  FILE* f = fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    fwrite(bits, stride, ht, f);
    fclose(f);
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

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
  Settle();
  SaveWindow(d.Handle(), "run-as");
  // Leave the prefix copy as it was.
  d.cbRemember->SetChecked(false);
  d.SetModalResult(forms::mrOk);
}

void CountDown(int mode, const std::string& name) {
  app::TfShutDownForm f(nullptr);
  f.OnShow = [&](forms::Form*) {
    Settle(1300);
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
