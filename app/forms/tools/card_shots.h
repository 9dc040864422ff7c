// What the configuration window's and the first-run wizard's screenshot
// tools share: the program's start (arguments, common controls, the forms
// application, the first theme, COM), the recorder with the test card in a
// temporary settings folder as the program's globals, the configuration
// window's host with the card's mixer, and saving a window's picture.
#ifndef KIV_APP_FORMS_TOOLS_CARD_SHOTS_H
#define KIV_APP_FORMS_TOOLS_CARD_SHOTS_H

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/config_host_double.h"
#include "platform/skins/skins.h"
#include "window_shots.h"

namespace kiv::app::test {

inline void Settle(DWORD ms) { CardRecorder::Pump(ms); }

inline bool Shot(HWND window, const std::string& folder, const std::string& name) {
  const bool ok = kiv::test::SaveWindow(window, folder + "\\" + name + ".bmp");
  printf("%s %s\n", name.c_str(), ok ? "saved" : "NOT saved");
  return ok;
}

class CardShots {
 public:
  // name: the tool's name (usage line, settings folder "kiv-<name>").
  CardShots(int argc, char** argv, const char* name) {
    if (argc < 3) {
      fprintf(stderr, "usage: %s <out folder> <program folder>\n", name);
      exit_code = 2;
      return;
    }
    out = argv[1];
    ProgramFolder = std::string(argv[2]) + "\\";
    INITCOMMONCONTROLSEX icc = {sizeof icc,
                                ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
    skins::ThemeList::Instance().SetCurrent(0);
    CoInitialize(nullptr);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string config = std::string(temp) + "kiv-" + name;
    CreateDirectoryA(config.c_str(), nullptr);
    preview_ = CreateWindowA("STATIC", "Live picture", WS_OVERLAPPEDWINDOW, 20, 20, 400, 320, nullptr, nullptr,
                             nullptr, nullptr);
    const HRESULT hr = card.Open(config, preview_, ProgramFolder);
    if (FAILED(hr)) {
      fprintf(stderr, "the recorder with the test card did not open: 0x%08lx\n", static_cast<unsigned long>(hr));
      exit_code = 1;
      return;
    }
    gRecorder = card.recorder;
    gRecorder->AddRef();
    gEngine = card.engine;
    gEngine->AddRef();
    card.engine->get_Localizer(&gLocalizer);
    card.recorder->get_AudioMixer(&host.mixer);
    ready = true;
  }
  ~CardShots() {
    ReleaseAndClear(host.mixer);
    ReleaseAndClear(gRecorder);
    ReleaseAndClear(gEngine);
    ReleaseAndClear(gLocalizer);
    card.Close();
    if (preview_) DestroyWindow(preview_);
    if (exit_code != 2) CoUninitialize();
  }
  CardShots(const CardShots&) = delete;
  CardShots& operator=(const CardShots&) = delete;

  bool ready = false;
  int exit_code = 0;  // when not ready
  std::string out;
  CardRecorder card;
  TestHost host;

 private:
  HWND preview_ = nullptr;
};

}  // namespace kiv::app::test

#endif
