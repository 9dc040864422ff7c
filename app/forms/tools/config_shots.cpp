// Screenshots of the configuration window over the recorder with the test
// card, as a person sees them (run under Xvfb with Wine's X11 driver by
// scripts/config_screenshots.sh):
//   config_shots <out folder> <program folder>
// Each sheet collapsed and expanded (config-input, config-input-more, ...),
// after choosing NTSC M and the custom MPEG-2 preset, and the encoder
// settings dialog ADVANCED opens with the encoder filters' own pages
// (encoder-settings, encoder-settings-audio). Exit code 0 when every picture
// was saved.
#include "app/forms/config.h"
#include "app/forms/tests/window_driver.h"
#include "app/forms/tools/card_shots.h"

using namespace kiv;

int main(int argc, char** argv) {
  int failures = 0;
  {
    app::test::CardShots shots(argc, argv, "config_shots");
    if (!shots.ready) return shots.exit_code;
    {
      app::TfKivRearWall w(nullptr, &shots.host);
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
        app::test::Settle(400);
        failures += !app::test::Shot(w.Handle(), shots.out, s.name);
        w.sbMore->Click();
        app::test::Settle(400);
        failures += !app::test::Shot(w.Handle(), shots.out, std::string(s.name) + "-more");
        w.sbMore->Click();
      }
      // Another theme repaints the window at once.
      w.sbTabGeneral->MouseClick();
      const int meadow = app::test::IndexOf(w.ThemeSwitcher, "Meadow");
      if (meadow >= 0) w.ThemeSwitcher->SetItemIndex(meadow);
      app::test::Settle(400);
      failures += meadow < 0 || !app::test::Shot(w.Handle(), shots.out, "config-general-theme");
      skins::ThemeList::Instance().SetCurrent(0);
      // ADVANCED: the encoder's General page, then its audio page; OK.
      w.sbTabRecord->MouseClick();
      bool shown = false;
      app::test::AnswerWindow("TfPpHolder", [&](HWND dlg) {
        app::test::Settle(500);
        shown = app::test::Shot(dlg, shots.out, "encoder-settings");
        HWND tabs = FindWindowExA(app::test::FindNamed(dlg, "PageControl"), nullptr, WC_TABCONTROLA, nullptr);
        const int last = TabCtrl_GetItemCount(tabs) - 1;
        TabCtrl_SetCurFocus(tabs, last);
        app::test::Settle(500);
        shown = app::test::Shot(dlg, shots.out, "encoder-settings-audio") && shown;
        PostMessageA(app::test::FindNamed(dlg, "btnOk"), BM_CLICK, 0, 0);
      });
      w.sbPresetAdvanced->Click();
      failures += !shown;
    }
  }
  return failures ? 1 : 0;
}
