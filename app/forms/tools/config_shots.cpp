// Screenshots of the configuration window over the recorder with the test
// card, as a person sees them (run under Xvfb with Wine's X11 driver by
// scripts/config_screenshots.sh):
//   config_shots <out folder> <program folder>
// Each sheet collapsed and expanded (config-input, config-input-more, ...),
// after choosing NTSC M and the custom MPEG-2 preset, and the encoder
// settings dialog ADVANCED opens with the encoder filters' own pages
// (encoder-settings, encoder-settings-audio). Exit code 0 when every picture
// was saved.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/forms/config.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/config_host_double.h"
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
    fprintf(stderr, "usage: config_shots <out folder> <program folder>\n");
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
    const std::string config = std::string(temp) + "kiv-config-shots";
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
    app::test::TestHost host;
    card.recorder->get_AudioMixer(&host.mixer);
    {
      app::TfKivRearWall w(nullptr, &host);
      w.ApplyLanguage();
      app::test::ReloadSettings(w);
      w.LoadLocales();
      w.cbShowLogOnError->SetChecked(true);
      w.cbStartWizard->SetChecked(true);
      w.cbTvStandard->SetItemIndex(app::test::IndexOf(w.cbTvStandard, "NTSC M"));
      w.cbCapturePreset->SetItemIndex(app::test::IndexOf(w.cbCapturePreset, "(MPEG2)"));
      w.eTimeShiftFolder->SetText("C:\\KIV\\TimeShift");
      w.eFilmArchiveFolder->SetText("D:\\Films");
      w.LoadPlaybackLines(w.cbAudioInputPlayback);
      w.LoadRecordLines(w.cbAudioInputRecord);
      w.SetBounds(60, 60, w.Width(), w.Height());
      w.ShowForm();
      const struct {
        forms::SpeedButton* tab;
        const char* name;
      } sheets[] = {{w.sbTabInput, "config-input"}, {w.sbTabRecord, "config-record"}, {w.sbTabGeneral, "config-general"}};
      for (const auto& s : sheets) {
        s.tab->MouseClick();
        Settle(400);
        failures += !Shot(w.Handle(), out, s.name);
        w.sbMore->Click();
        Settle(400);
        failures += !Shot(w.Handle(), out, std::string(s.name) + "-more");
        w.sbMore->Click();
      }
      // Another theme repaints the window at once.
      w.sbTabGeneral->MouseClick();
      const int meadow = app::test::IndexOf(w.ThemeSwitcher, "Meadow");
      if (meadow >= 0) w.ThemeSwitcher->SetItemIndex(meadow);
      Settle(400);
      failures += meadow < 0 || !Shot(w.Handle(), out, "config-general-theme");
      skins::ThemeList::Instance().SetCurrent(0);
      // ADVANCED: the encoder's General page, then its audio page; OK.
      w.sbTabRecord->MouseClick();
      bool shown = false;
      app::test::AnswerWindow("TfPpHolder", [&](HWND dlg) {
        Settle(500);
        shown = Shot(dlg, out, "encoder-settings");
        HWND tabs = FindWindowExA(app::test::FindNamed(dlg, "PageControl"), nullptr, WC_TABCONTROLA, nullptr);
        const int last = TabCtrl_GetItemCount(tabs) - 1;
        TabCtrl_SetCurFocus(tabs, last);
        Settle(500);
        shown = Shot(dlg, out, "encoder-settings-audio") && shown;
        PostMessageA(app::test::FindNamed(dlg, "btnOk"), BM_CLICK, 0, 0);
      });
      w.sbPresetAdvanced->Click();
      failures += !shown;
    }
    app::ReleaseAndClear(host.mixer);
    app::ReleaseAndClear(app::gRecorder);
    app::ReleaseAndClear(app::gEngine);
    app::ReleaseAndClear(app::gLocalizer);
    card.Close();
    DestroyWindow(preview);
  }
  CoUninitialize();
  return failures ? 1 : 0;
}
