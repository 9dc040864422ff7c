// Screenshots of the first-run wizard's pages over the configuration window
// and the recorder with the test card (run under Xvfb with Wine's X11 driver
// by scripts/first_run_screenshots.sh):
//   first_run_shots <out folder> <program folder>
// wizard-1-language ... wizard-7-complete, one per reachable page, with a
// choice made on the pages that have one (NTSC M, the custom MPEG-2 preset).
// Exit code 0 when every picture was saved.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/forms/first_run.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/config_host_double.h"
#include "app/forms/tests/first_run_host_double.h"
#include "app/forms/tests/window_driver.h"
#include "platform/skins/skins.h"
#include "window_shots.h"

namespace {

using namespace kiv;

void Settle(DWORD ms) { app::test::CardRecorder::Pump(ms); }

bool Shot(HWND window, const std::string& folder, const std::string& name) {
  const bool ok = kiv::test::SaveWindow(window, folder + "\\" + name + ".bmp");
  printf("%s %s\n", name.c_str(), ok ? "saved" : "NOT saved");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: first_run_shots <out folder> <program folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  app::ProgramFolder = std::string(argv[2]) + "\\";
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&icc);
  forms::Application::Instance().Initialize(GetModuleHandleA(nullptr));
  skins::ThemeList::Instance().SetCurrent(0);
  CoInitialize(nullptr);
  int failures = 0;
  {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string config = std::string(temp) + "kiv-first-run-shots";
    CreateDirectoryA(config.c_str(), nullptr);
    HWND preview = CreateWindowA("STATIC", "Live picture", WS_OVERLAPPEDWINDOW, 20, 20, 400, 320, nullptr, nullptr,
                                 nullptr, nullptr);
    app::test::CardRecorder card;
    const HRESULT hr = card.Open(config, preview, app::ProgramFolder);
    if (FAILED(hr)) {
      fprintf(stderr, "the recorder with the test card did not open: 0x%08lx\n", static_cast<unsigned long>(hr));
      return 1;
    }
    app::gRecorder = card.recorder;
    app::gRecorder->AddRef();
    app::gEngine = card.engine;
    app::gEngine->AddRef();
    card.engine->get_Localizer(&app::gLocalizer);
    app::test::TestHost config_host;
    card.recorder->get_AudioMixer(&config_host.mixer);
    app::test::WizardHost host;
    host.film_archive = "D:\\Films\\";
    host.mixer = config_host.mixer;
    {
      app::TfKivRearWall c(nullptr, &config_host);
      c.ApplyLanguage();
      c.LoadLocales();
      app::test::ReloadSettings(c);
      static const char* const kNames[] = {"wizard-1-language", "wizard-2-folders", "wizard-3-video",
                                           "wizard-4-audio",    "wizard-5-channels", "wizard-6-preset",
                                           "wizard-7-complete"};
      app::test::AnswerWindow("TfKivFirstRunWizard", [&](HWND h) {
        app::TfKivFirstRunWizard* w = app::test::WizardOf(h);
        if (!w) return;
        for (int page = 0; page <= app::TfKivFirstRunWizard::kComplete; ++page) {
          if (page == app::TfKivFirstRunWizard::kVideo)
            w->cbTvStandard->SetItemIndex(app::test::IndexOf(w->cbTvStandard, "NTSC M"));
          if (page == app::TfKivFirstRunWizard::kPreset)
            w->cbCapturePreset->SetItemIndex(app::test::IndexOf(w->cbCapturePreset, "(MPEG2)"));
          Settle(400);
          failures += !Shot(h, out, kNames[page]);
          w->btnNext->Click();
        }
        if (w->GetModalResult() == forms::mrNone) w->SetModalResult(forms::mrCancel);
      });
      if (app::ShowFirstRunWizard(&c, &host) != forms::mrOk) ++failures;
    }
    app::ReleaseAndClear(config_host.mixer);
    app::ReleaseAndClear(app::gRecorder);
    app::ReleaseAndClear(app::gEngine);
    app::ReleaseAndClear(app::gLocalizer);
    card.Close();
    DestroyWindow(preview);
  }
  CoUninitialize();
  return failures ? 1 : 0;
}
