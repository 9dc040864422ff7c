// Screenshots of the first-run wizard's pages over the configuration window
// and the recorder with the test card (run under Xvfb with Wine's X11 driver
// by scripts/first_run_screenshots.sh):
//   first_run_shots <out folder> <program folder>
// wizard-1-language ... wizard-7-complete, one per reachable page, with a
// choice made on the pages that have one (NTSC M, the custom MPEG-2 preset).
// Exit code 0 when every picture was saved.
#include "app/forms/first_run.h"
#include "app/forms/tests/first_run_host_double.h"
#include "app/forms/tests/window_driver.h"
#include "app/forms/tools/card_shots.h"

using namespace kiv;

int main(int argc, char** argv) {
  int failures = 0;
  {
    app::test::CardShots shots(argc, argv, "first_run_shots");
    if (!shots.ready) return shots.exit_code;
    app::test::WizardHost host;
    host.film_archive = "D:\\Films\\";
    host.mixer = shots.host.mixer;
    {
      app::TfKivRearWall c(nullptr, &shots.host);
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
          app::test::Settle(400);
          failures += !app::test::Shot(h, shots.out, kNames[page]);
          w->btnNext->Click();
        }
        if (w->GetModalResult() == forms::mrNone) w->SetModalResult(forms::mrCancel);
      });
      if (app::ShowFirstRunWizard(&c, &host) != forms::mrOk) ++failures;
    }
  }
  return failures ? 1 : 0;
}
