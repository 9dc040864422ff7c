// Screenshots of the cutter's preview for a person to look at (run by
// engine/media/cutter/tests/cutter_screenshots.sh under Xvfb, with the X11
// driver):
//   cutter_shots <recording> <folder>
// previews the recording in a window through the registered engine's
// MpegCutter, saves the paused first picture as preview.bmp, plays a second
// and saves preview_played.bmp. Exit code 0 when both were saved.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

#include <uuids.h>

#include "audio_sink_factory.h"
#include "kivcore.h"
#include "module_loader.h"
#include "com_testing.h"
#include "window_shots.h"

namespace {

using kiv::test::Bstr;
using kiv::test::Pump;
using kiv::test::SaveWindow;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: cutter_shots <recording> <folder>\n");
    return 2;
  }
  const std::string recording = argv[1], out = argv[2];
  CoInitialize(nullptr);
  // The copied prefix under Xvfb has no sound device: the audio goes to a
  // sink of the test's own, as in the archive's screenshots.
  kiv::test::AudioSinkFactory factory;
  DWORD sink_cookie = 0;
  CoRegisterClassObject(CLSID_DSoundRender, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &sink_cookie);
  int result = 1;
  CLSID clsid;
  IMpegCutter* cutter = nullptr;
  IKivComEngine* engine = nullptr;
  HWND window = CreateWindowExA(0, "STATIC", "Cut preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 340,
                                nullptr, nullptr, nullptr, nullptr);
  // The engine finds the maker's filters in the host program's folder.
  HRESULT hr = CoCreateInstance(CLSID_KivComEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKivComEngine,
                                reinterpret_cast<void**>(&engine));
  if (SUCCEEDED(hr)) hr = engine->put_HostAppPath(Bstr((ProgramFolder() + "Kiv.exe").c_str()));
  if (SUCCEEDED(hr)) hr = CLSIDFromProgID(L"Kivcore.MpegCutter", &clsid);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMpegCutter, reinterpret_cast<void**>(&cutter));
  if (SUCCEEDED(hr))
    hr = cutter->EnablePreview(Bstr(recording.c_str()), static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)));
  LONG w = 0, h = 0;
  if (SUCCEEDED(hr)) hr = cutter->GetTrueFrameSize(&w, &h);
  printf("preview %08lx, %ldx%ld\n", static_cast<unsigned long>(hr), w, h);
  if (SUCCEEDED(hr)) {
    cutter->AdjustPreview();
    Pump(1500);
    const bool paused = SaveWindow(window, out + "\\preview.bmp");
    cutter->PlayPreview();
    Pump(1000);
    cutter->StopPreview();
    Pump(300);
    const bool played = SaveWindow(window, out + "\\preview_played.bmp");
    cutter->DisablePreview();
    result = paused && played ? 0 : 1;
  }
  if (cutter) cutter->Release();
  if (engine) engine->Release();
  DestroyWindow(window);
  CoRevokeClassObject(sink_cookie);
  CoUninitialize();
  return result;
}
