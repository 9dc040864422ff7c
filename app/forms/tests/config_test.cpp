// The configuration window as a person uses it: over the recorder with the
// test card (its devices and standards under the loading guard, an NTSC
// standard rewriting the sizes, presets whose sizes follow their flags,
// ADVANCED showing the encoder filters' own pages), and without a recorder
// (the side buttons, MORE/LESS, F1, moving the main window, closing, the
// film-archive folder checks and the stored check boxes).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "app/forms/config.h"
#include "app/forms/tests/config_host_double.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/window_driver.h"
#include "app/forms/windows.h"
#include "kiv_names.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

using test::CardRecorder;
using test::IndexOf;
using test::TestHost;
using test::Texts;

IPreset* Selected(const forms::ComboBox* presets) {
  return static_cast<IPreset*>(presets->Item(presets->ItemIndex()).object);
}

std::string CaptionOf(IPreset* p) {
  BSTR b = nullptr;
  p->get_Caption(&b);
  std::string s = FromBstr(b);
  SysFreeString(b);
  return s;
}

// A visible child of top by its dialog control id (the property pages' controls).
struct IdSearch {
  int id;
  HWND found;
};
BOOL CALLBACK MatchId(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<IdSearch*>(lp);
  if (GetDlgCtrlID(h) != s->id || !IsWindowVisible(h)) return TRUE;
  s->found = h;
  return FALSE;
}
HWND ChildById(HWND top, int id) {
  IdSearch s{id, nullptr};
  EnumChildWindows(top, MatchId, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::string WindowText(HWND h) {
  char text[512] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

class ConfigWindow : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    test::InitApp();
    ProgramFolder = ::ProgramFolder();
    preview_ = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    ReleaseAndClear(host_.mixer);
    ReleaseAndClear(gLocalizer);
    ReleaseAndClear(gRecorder);
    ReleaseAndClear(gEngine);
    DestroyWindow(preview_);
    ComTest::TearDown();
  }
  // The card's recorder as the program's globals, as the main window holds it.
  void UseCard() {
    ASSERT_EQ(card_.Open(folder_.Folder(), preview_), S_OK);
    gRecorder = card_.recorder;
    gRecorder->AddRef();
    gEngine = card_.engine;
    gEngine->AddRef();
    ASSERT_EQ(gRecorder->get_AudioMixer(&host_.mixer), S_OK);
  }
  // The main window's settings reload: everything under the loading guard.
  void Reload(TfKivRearWall& w) { test::ReloadSettings(w); }

  kiv::test::TempFolder folder_{"kivconfig-"};
  HWND preview_ = nullptr;
  CardRecorder card_;
  TestHost host_;
};

TEST_F(ConfigWindow, TheCardsDevicesStandardsAndPresetsUnderTheLoadingGuard) {
  ASSERT_NO_FATAL_FAILURE(UseCard());
  TfKivRearWall w(nullptr, &host_);
  w.ApplyLanguage();
  Reload(w);
  EXPECT_FALSE(host_.Called("assign video")) << "filling under the guard assigns nothing";
  EXPECT_FALSE(host_.Called("assign audio"));
  EXPECT_TRUE(host_.Called("stop"));
  EXPECT_FALSE(host_.Called("off")) << "not in VCR mode: the mode is left alone";

  // The devices: the engine's, each entry holding its IDevice; the card's sound selected.
  ASSERT_GE(w.cbDevicesVideo->Count(), 1);
  EXPECT_EQ(w.cbDevicesVideo->ItemIndex(), 0);
  for (int i = 0; i < w.cbDevicesVideo->Count(); ++i) EXPECT_NE(w.cbDevicesVideo->Item(i).object, nullptr);
  ASSERT_GE(w.cbDevicesAudio->ItemIndex(), 0);
  BSTR card_sound = SysAllocString(card::kAudioDeviceName);
  EXPECT_EQ(w.cbDevicesAudio->Item(w.cbDevicesAudio->ItemIndex()).text, FromBstr(card_sound));
  SysFreeString(card_sound);

  // The standards: the table less what the card's mask leaves out, the current one selected.
  IVideoControls* controls = card_.VideoControls();
  ASSERT_NE(controls, nullptr);
  LONG mask = 0, current = 0;
  ASSERT_EQ(controls->get_AvailableTvStandards(&mask), S_OK);
  ASSERT_EQ(controls->get_TvStandard(&current), S_OK);
  std::vector<std::string> expected;
  for (const TvStandard& s : StandardsInMask(mask)) expected.push_back(s.text);
  EXPECT_EQ(Texts(w.cbTvStandard), expected);
  EXPECT_LT(expected.size(), size_t(kTvStandardCount)) << "the card's mask filters the table";
  ASSERT_GE(w.cbTvStandard->ItemIndex(), 0);
  EXPECT_EQ(reinterpret_cast<long>(w.cbTvStandard->Item(w.cbTvStandard->ItemIndex()).object), current);
  EXPECT_FALSE(TfKivRearWall::Is525LineStandard(w.cbTvStandard)) << "the card starts in PAL B";

  // The presets: the engine's, its current one selected.
  IPresets* presets = nullptr;
  ASSERT_EQ(gRecorder->get_Presets(&presets), S_OK);
  LONG count = 0, current_preset = -1;
  presets->get_Count(&count);
  presets->get_CurrentIndex(&current_preset);
  presets->Release();
  EXPECT_EQ(w.cbCapturePreset->Count(), count);
  EXPECT_EQ(w.cbCapturePreset->ItemIndex(), current_preset < 0 ? 0 : current_preset);

  // The mixer lines: the record lines are the recorder's.
  LONG lines = 0;
  gRecorder->get_RecordLinesCount(&lines);
  EXPECT_EQ(w.cbAudioInputRecord->Count(), lines);
  EXPECT_EQ(w.cbAudioInputRecord->Enabled(), lines > 0);

  // The playback lines are the mixer's destination lines (none: empty and disabled).
  LONG destinations = 0;
  host_.mixer->get_DestLinesCount(&destinations);
  EXPECT_EQ(w.cbAudioInputPlayback->Count(), destinations);
  EXPECT_EQ(w.cbAudioInputPlayback->Enabled(), destinations > 0);
  // Choosing the selected audio device again still refills both line lists.
  w.cbAudioInputRecord->Clear();
  w.cbDevicesAudio->SetItemIndex(w.cbDevicesAudio->ItemIndex());
  EXPECT_EQ(w.cbAudioInputRecord->Count(), lines);

  // ActivatePreset: nothing under the guard, E_UNEXPECTED without a preset there.
  w.FLoadingSettings = true;
  EXPECT_EQ(w.ActivatePreset(-1), 0);
  w.FLoadingSettings = false;
  EXPECT_EQ(w.ActivatePreset(w.cbCapturePreset->Count()), E_UNEXPECTED);
  EXPECT_EQ(w.ActivatePreset(-1), S_OK);

  // The user picks the card again in VCR mode: assigned, and the mode comes back.
  host_.calls.clear();
  host_.vcr = true;
  w.cbDevicesVideo->SetItemIndex(0);
  const std::vector<std::string> order = {"off", "stop", "assign video", "assign audio", "vcr"};
  std::vector<std::string> seen;
  for (const std::string& c : host_.calls)
    if (std::find(order.begin(), order.end(), c) != order.end() && (seen.empty() || seen.back() != c)) seen.push_back(c);
  EXPECT_EQ(seen, order);
  host_.vcr = false;

  // An NTSC standard: the device takes it, every size gets 480 or 240 lines.
  const int ntsc = IndexOf(w.cbTvStandard, "NTSC M");
  ASSERT_GE(ntsc, 0);
  w.cbTvStandard->SetItemIndex(ntsc);
  ASSERT_EQ(controls->get_TvStandard(&current), S_OK);
  EXPECT_EQ(current, 0x1);
  EXPECT_TRUE(TfKivRearWall::Is525LineStandard(w.cbTvStandard));
  ASSERT_GT(w.cbSize->Count(), 0);
  for (const std::string& s : Texts(w.cbSize)) {
    int width = 0, height = 0;
    ASSERT_TRUE(ParseFrameSize(s, &width, &height)) << s;
    EXPECT_TRUE(height == 480 || height == 240) << s;
  }

  // The VCD preset: one disabled field size.
  const int vcd = IndexOf(w.cbCapturePreset, "VCD");
  ASSERT_GE(vcd, 0) << testing::PrintToString(Texts(w.cbCapturePreset));
  w.cbCapturePreset->SetItemIndex(vcd);
  EXPECT_EQ(Texts(w.cbSize), std::vector<std::string>{"352x240"});
  EXPECT_FALSE(w.cbSize->Enabled());

  // The custom MPEG-2 preset: the five sizes, each applied to the preset when chosen.
  const int mpeg2 = IndexOf(w.cbCapturePreset, "(MPEG2)");
  ASSERT_GE(mpeg2, 0);
  w.cbCapturePreset->SetItemIndex(mpeg2);
  EXPECT_EQ(Texts(w.cbSize), (std::vector<std::string>{"352x240", "352x480", "480x480", "704x480", "720x480"}));
  EXPECT_TRUE(w.cbSize->Enabled());
  EXPECT_TRUE(w.sbPresetAdvanced->Enabled());
  EXPECT_TRUE(w.tbPresetPerformance->Enabled());
  IPreset* preset = Selected(w.cbCapturePreset);
  const struct {
    int entry;
    long width, both;
  } choices[] = {{2, 480, 1}, {0, 352, 0}, {4, 720, 1}};
  for (const auto& c : choices) {
    ASSERT_TRUE(w.cbSize->SetItemIndex(c.entry));
    LONG width = 0, both = -1;
    preset->get_FrameWidth(&width);
    preset->get_FrameBothFields(&both);
    EXPECT_EQ(width, c.width) << c.entry;
    EXPECT_EQ(both, c.both) << c.entry;
  }
  // The performance bar writes the preset.
  w.tbPresetPerformance->SetPosition(40);
  LONG performance = 0;
  preset->get_Performance(&performance);
  EXPECT_EQ(performance, 40);
  // Back to PAL: the sizes follow and the current size is applied again.
  w.cbTvStandard->SetItemIndex(IndexOf(w.cbTvStandard, "PAL B"));
  EXPECT_EQ(w.cbSize->Item(w.cbSize->ItemIndex()).text, "720x576");

  // The DVD preset offers only the wide sizes: a size its flags refuse cannot be selected.
  const int dvd = IndexOf(w.cbCapturePreset, "DVD");
  ASSERT_GE(dvd, 0);
  w.cbCapturePreset->SetItemIndex(dvd);
  EXPECT_EQ(Texts(w.cbSize), (std::vector<std::string>{"704x576", "720x576"}));
  const int before = w.cbSize->ItemIndex();
  w.cbSize->SetItemText(0, "480x576");
  EXPECT_FALSE(w.cbSize->SetItemIndex(0));
  EXPECT_EQ(w.cbSize->ItemIndex(), before);

  // The AVI preset: no performance bar; the ad-detector button hears of it.
  const int avi = IndexOf(w.cbCapturePreset, "AVI");
  ASSERT_GE(avi, 0);
  {
    w.cbCapturePreset->SetItemIndex(avi);
    EXPECT_FALSE(w.tbPresetPerformance->Enabled());
    ASSERT_FALSE(host_.ad_types.empty());
    EXPECT_EQ(host_.ad_types.back(), kCompressionAvi);
  }
  controls->Release();
}

TEST_F(ConfigWindow, AdvancedShowsTheEncodersOwnPagesAndOnlyOkChangesThePreset) {
  ASSERT_NO_FATAL_FAILURE(UseCard());
  TfKivRearWall w(nullptr, &host_);
  w.ApplyLanguage();
  Reload(w);
  const int mpeg2 = IndexOf(w.cbCapturePreset, "(MPEG2)");
  ASSERT_GE(mpeg2, 0);
  w.cbCapturePreset->SetItemIndex(mpeg2);
  IPreset* preset = Selected(w.cbCapturePreset);

  // Cancel: the page's choice of MPEG-1 is forgotten.
  const struct {
    const char* button;
    const char* suffix;
  } runs[] = {{"btnCancel", "(MPEG2)"}, {"btnOk", "(MPEG1)"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.button);
    int tabs = -1;
    bool clicked = false;
    std::string button = run.button;
    test::AnswerWindow("TfPpHolder", [&](HWND dlg) {
      tabs = TabCtrl_GetItemCount(FindWindowExA(test::FindNamed(dlg, "PageControl"), nullptr, WC_TABCONTROLA, nullptr));
      if (HWND mpeg1 = ChildById(dlg, 1001)) {
        SendMessageA(mpeg1, BM_CLICK, 0, 0);
        clicked = true;
      }
      PostMessageA(test::FindNamed(dlg, button), BM_CLICK, 0, 0);
    });
    w.sbPresetAdvanced->Click();
    EXPECT_EQ(tabs, 3) << "the encoder's two video pages and its audio page";
    EXPECT_TRUE(clicked) << "the General page's MPEG-1 choice";
    const std::string caption = CaptionOf(preset);
    EXPECT_NE(caption.find(run.suffix), std::string::npos) << caption;
    EXPECT_EQ(w.cbCapturePreset->Item(w.cbCapturePreset->ItemIndex()).text, caption) << "the entry shows the new name";
  }
}

TEST_F(ConfigWindow, AnotherLanguageReLocalisesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(UseCard());
  ASSERT_EQ(gEngine->get_Localizer(&gLocalizer), S_OK);
  TfKivRearWall w(nullptr, &host_);
  host_.on_language = [&w] { w.ApplyLanguage(); };
  w.ApplyLanguage();
  w.LoadLocales();
  EXPECT_FALSE(host_.Called("language")) << "filling the list changes no language";
  const int english = w.cbLocale->ItemIndex();
  const int german = IndexOf(w.cbLocale, "Deutsch");
  ASSERT_GE(english, 0);
  ASSERT_GE(german, 0) << testing::PrintToString(Texts(w.cbLocale));
  w.cbLocale->SetItemIndex(german);
  EXPECT_TRUE(host_.Called("language"));
  EXPECT_EQ(w.Caption(), "KONFIGURATION");
  EXPECT_EQ(w.sbMore->Caption(), "MEHR >>");
  EXPECT_EQ(w.sbPresetAdvanced->Caption(), "ERWEITERT");
  w.cbLocale->SetItemIndex(english);
  EXPECT_EQ(w.Caption(), "CONFIGURE");
}

TEST_F(ConfigWindow, FrameButtonsKeysMovingAndClosing) {
  forms::Form main(nullptr, "TKivFakeMain");
  main.Create();
  main.SetBounds(400, 300, 200, 100);
  fKivMain = &main;
  {
    TfKivRearWall w(nullptr, &host_);
    w.ApplyLanguage();
    EXPECT_EQ(w.Height(), 141);
    EXPECT_FALSE(w.pcConfig->TabsVisible());
    EXPECT_EQ(w.pcConfig->ActivePageIndex(), 0);
    EXPECT_EQ(w.sbMore->Caption(), "MORE >>");

    // The side buttons switch the sheets and take MORE along.
    const struct {
      forms::SpeedButton* button;
      forms::Panel* top;
    } tabs[] = {{w.sbTabRecord, w.pMainRecord}, {w.sbTabGeneral, w.pMainGeneral}, {w.sbTabInput, w.pMainInput}};
    for (int i = 0; i < 3; ++i) {
      tabs[i].button->MouseClick();
      EXPECT_EQ(w.pcConfig->ActivePageIndex(), tabs[i].button->Tag());
      EXPECT_EQ(w.sbMore->Parent(), tabs[i].top);
      EXPECT_TRUE(tabs[i].button->Down());
    }
    // MORE and LESS.
    w.sbMore->Click();
    EXPECT_EQ(w.Height(), 275);
    EXPECT_TRUE(w.Expanded());
    EXPECT_EQ(w.sbMore->Caption(), "LESS <<");
    w.sbMore->Click();
    EXPECT_EQ(w.Height(), 141);
    EXPECT_EQ(w.sbMore->Caption(), "MORE >>");

    // Moving it while hidden leaves the main window; shown, the main window follows.
    SetWindowPos(w.Handle(), nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(main.Left(), 400);
    w.ShowForm();
    SetWindowPos(w.Handle(), nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(main.Left(), 120);
    EXPECT_EQ(main.Top(), 90);

    // F1 goes to the main window's key handler; other keys do not.
    PostMessageA(w.cbLocale->Handle(), WM_KEYDOWN, VK_F2, 0);
    PostMessageA(w.cbLocale->Handle(), WM_KEYDOWN, VK_F1, 0);
    test::Pump();
    EXPECT_TRUE(host_.Called("key 112"));
    EXPECT_FALSE(host_.Called("key 113"));
    w.Hide();

    // Shown modally and closed: the recorder's settings are saved.
    test::AnswerWindow("TfKivRearWall", [](HWND h) { PostMessageA(h, WM_CLOSE, 0, 0); });
    w.ShowModal();
    EXPECT_TRUE(host_.Called("save"));

    // The scheduler box switches the launcher.
    w.cbEnableScheduler->SetChecked(true);
    EXPECT_TRUE(host_.Called("scheduler on"));

    // The theme switcher lists the program's skins folder.
    EXPECT_GE(w.ThemeSwitcher->Count(), 2) << w.ThemeSwitcher->InitialFolder();
  }
  fKivMain = nullptr;
}

TEST_F(ConfigWindow, EncoderPagesFromAnotherThreadAreNotAnswered) {
  TfKivRearWall w(nullptr, &host_);
  bool dialog = false;
  test::AnswerWindow("TfPpHolder", [&dialog](HWND h) {
    dialog = true;
    PostMessageA(h, WM_CLOSE, 0, 0);
  });
  // Addresses that mean nothing in this process: answered, nothing shown, no crash.
  HWND target = w.Handle();
  LRESULT result = -1;
  std::thread sender([target, &result] {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(target, KIV_WM_ENCODER_PAGES, 0x10, 0x20, SMTO_NORMAL, 5000, &r);
    result = LRESULT(r);
  });
  EXPECT_TRUE(test::PumpUntil([&result] { return result != -1; }));
  sender.join();
  test::Pump(10);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(dialog);
  test::PendingAnswers().clear();
  // From this thread with no pages: the empty dialog shows and closes.
  IPropertyPage* none[] = {nullptr};
  test::AnswerWindow("TfPpHolder", [&dialog](HWND h) {
    dialog = true;
    PostMessageA(h, WM_CLOSE, 0, 0);
  });
  SendMessageA(target, KIV_WM_ENCODER_PAGES, WPARAM(none), 0);
  EXPECT_TRUE(dialog);
}

TEST_F(ConfigWindow, FilmArchiveFoldersInsideWindowsOrOnItsRootAreRefused) {
  TfKivRearWall w(nullptr, &host_);
  w.ApplyLanguage();
  w.eFilmArchiveFolder->SetText("D:\\Films");
  char windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  std::string upper = windows;
  for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
  const std::string root = std::string(windows).substr(0, 3);
  std::string other_root = "Q:\\";

  const struct {
    const char* label;
    std::string path;
    const char* button;  // the answer, null: no message expected
    std::string message;
    bool taken;
  } cases[] = {
      {"a Windows sub-folder in other case", upper + "\\Video", "btnOk",
       "You can not use the Windows folder of system partition as FilmArchive root.", false},
      {"the Windows drive's root", root, "btnOk",
       "You can not use root folder of system partition as FilmArchive root.", false},
      {"another root, answered No", other_root, "btnNo", "Are you sure to using root folder as FilmArchive?", false},
      {"another root, answered Yes", other_root, "btnYes", "Are you sure to using root folder as FilmArchive?", true},
      {"a plain folder", "D:\\Recordings", nullptr, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string before = w.eFilmArchiveFolder->Text();
    auto shown = std::make_shared<std::string>();
    bool answered = false;
    if (c.button) {
      std::string button = c.button;
      test::AnswerWindow("TKivSkinMessage", [shown, button, &answered](HWND box) {
        *shown = WindowText(test::FindNamed(box, "lText"));
        answered = true;
        PostMessageA(test::FindNamed(box, button), BM_CLICK, 0, 0);
      });
    }
    EXPECT_EQ(w.ChooseFilmArchiveFolder(c.path), c.taken);
    EXPECT_EQ(answered, c.button != nullptr);
    EXPECT_EQ(*shown, c.message);
    EXPECT_EQ(w.eFilmArchiveFolder->Text(), c.taken ? c.path : before);
  }
  test::PendingAnswers().clear();
}

TEST_F(ConfigWindow, TheTwoCheckBoxesAreKeptBetweenRuns) {
  for (bool value : {false, true}) {
    {
      TfKivRearWall w(nullptr, &host_);
      w.cbShowLogOnError->SetChecked(value);
      w.cbStartWizard->SetChecked(!value);
    }
    TfKivRearWall again(nullptr, &host_);
    EXPECT_EQ(again.cbShowLogOnError->Checked(), value);
    EXPECT_EQ(again.cbStartWizard->Checked(), !value);
  }
}

}  // namespace
}  // namespace kiv::app
