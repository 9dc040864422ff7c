// The first-run wizard as a person walks it, over the configuration window
// and the recorder with the test card: every page in order with a choice on
// each (language, folders, TV standard, lines, the scan, preset, size and
// performance) and Close, after which the configuration window and the
// engine show those choices; and Cancel on the audio page, after which the
// engine and the main window are back on the old ones.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/forms/channels.h"
#include "app/forms/first_run.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/config_host_double.h"
#include "app/forms/tests/first_run_host_double.h"
#include "app/forms/tests/window_driver.h"
#include "kiv_temp_folder.h"
#include "platform/forms/actions.h"

namespace kiv::app {
namespace {

using test::CardRecorder;
using test::IndexOf;
using test::TestHost;
using test::Texts;
using test::WizardHost;

std::string SelectedText(const forms::ComboBox* list) {
  return list->ItemIndex() >= 0 ? list->Item(list->ItemIndex()).text : std::string();
}

long EngineStandard() {
  IVideoControls* controls = nullptr;
  long value = -1;
  if (SUCCEEDED(gRecorder->get_VideoControls(&controls)) && controls) {
    controls->get_TvStandard(&value);
    controls->Release();
  }
  return value;
}

long EnginePreset() {
  IPresets* presets = nullptr;
  long current = -1;
  if (SUCCEEDED(gRecorder->get_Presets(&presets)) && presets) {
    presets->get_CurrentIndex(&current);
    presets->Release();
  }
  return current;
}

long EngineLocale() {
  long index = -1;
  gLocalizer->get_CurrentLocaleIndex(&index);
  return index;
}

class FirstRunWizard : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    test::InitApp();
    ProgramFolder = ::ProgramFolder();
    preview_ = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_EQ(card_.Open(folder_.Folder(), preview_), S_OK);
    gRecorder = card_.recorder;
    gRecorder->AddRef();
    gEngine = card_.engine;
    gEngine->AddRef();
    ASSERT_EQ(gEngine->get_Localizer(&gLocalizer), S_OK);
    ASSERT_EQ(gRecorder->get_AudioMixer(&config_host_.mixer), S_OK);
    host_.mixer = config_host_.mixer;
    // The main window's settings reload, as at start-up.
    config_ = std::make_unique<TfKivRearWall>(nullptr, &config_host_);
    config_host_.on_language = [this] { config_->ApplyLanguage(); };
    config_->ApplyLanguage();
    config_->LoadLocales();
    test::ReloadSettings(*config_);
    english_ = config_->cbLocale->ItemIndex();
    ASSERT_GE(english_, 0);
  }
  void TearDown() override {
    config_.reset();
    host_.mixer = nullptr;
    ReleaseAndClear(config_host_.mixer);
    ReleaseAndClear(gLocalizer);
    ReleaseAndClear(gRecorder);
    ReleaseAndClear(gEngine);
    DestroyWindow(preview_);
    ComTest::TearDown();
  }
  // Runs the wizard modally; walk acts on it once it shows.
  int RunWizard(const std::function<void(TfKivFirstRunWizard&)>& walk) {
    TfKivFirstRunWizard* shown = nullptr;
    test::AnswerWindow("TfKivFirstRunWizard", [&](HWND h) {
      shown = test::WizardOf(h);
      if (!shown) return;
      walk(*shown);
      // A walk stopped by a failed assertion still ends the wizard.
      if (shown->GetModalResult() == forms::mrNone) {
        ADD_FAILURE() << "the walk left the wizard open";
        shown->SetModalResult(forms::mrCancel);
      }
    });
    const int result = ShowFirstRunWizard(config_.get(), &host_);
    EXPECT_NE(shown, nullptr) << "the wizard never showed";
    return result;
  }

  kiv::test::TempFolder folder_{"kivfirstrun-"};
  HWND preview_ = nullptr;
  CardRecorder card_;
  TestHost config_host_;
  WizardHost host_;
  std::unique_ptr<TfKivRearWall> config_;
  int english_ = -1;
};

TEST_F(FirstRunWizard, WalkingEveryPageAndClosingKeepsTheChoices) {
  TfKivChannels channels(nullptr, nullptr, nullptr);
  int scans = 0;
  channels.aChannelsCallScanDlg->SetEnabled(true);
  channels.aChannelsCallScanDlg->OnExecute = [&scans](forms::Action*) { ++scans; };
  host_.channels = &channels;
  const std::string archive = folder_.Folder() + "Films";
  const std::string time_shift = folder_.Folder() + "Shift";
  CreateDirectoryA(archive.c_str(), nullptr);
  int mpeg2 = -1;
  IPreset* preset = nullptr;

  const int result = RunWizard([&](TfKivFirstRunWizard& w) {
    // Page 0: the copies of the configuration window's lists.
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kLanguage);
    EXPECT_FALSE(w.btnBack->Enabled());
    EXPECT_EQ(w.Caption(), "KIV CONFIGURATION WIZARD");
    EXPECT_EQ(Texts(w.cbLocale), Texts(config_->cbLocale));
    EXPECT_EQ(Texts(w.cbDevicesVideo), Texts(config_->cbDevicesVideo));
    EXPECT_EQ(w.cbDevicesVideo->Item(0).object, config_->cbDevicesVideo->Item(0).object) << "no copies of devices";
    EXPECT_EQ(Texts(w.cbTvStandard), Texts(config_->cbTvStandard));
    EXPECT_EQ(w.cbTvStandard->ItemIndex(), config_->cbTvStandard->ItemIndex());
    EXPECT_EQ(Texts(w.cbCapturePreset), Texts(config_->cbCapturePreset));
    EXPECT_EQ(w.cbCapturePreset->ItemIndex(), config_->cbCapturePreset->ItemIndex());
    EXPECT_EQ(Texts(w.cbSize), Texts(config_->cbSize));
    EXPECT_EQ(w.tbPresetPerformance->Position(), config_->tbPresetPerformance->Position());
    EXPECT_EQ(w.eFilmArchiveFolder->Text(), host_.film_archive);
    EXPECT_EQ(config_->eFilmArchiveFolder->Text(), host_.film_archive);
    // German re-localises the program and the wizard at once; back to English.
    host_.on_language = [this] { config_->ApplyLanguage(); };
    const int german = IndexOf(w.cbLocale, "Deutsch");
    ASSERT_GE(german, 0);
    w.cbLocale->SetItemIndex(german);
    EXPECT_EQ(EngineLocale(), german);
    EXPECT_EQ(host_.languages, 1);
    EXPECT_EQ(w.Caption(), "KIV KONFIGURATIONSASSISTENT");
    EXPECT_EQ(w.btnNext->Caption(), "Weiter >");
    EXPECT_EQ(config_->Caption(), "KONFIGURATION");
    w.cbLocale->SetItemIndex(english_);
    EXPECT_EQ(w.btnNext->Caption(), "Next >");

    // Page 1: the folders, through the configuration window's checks.
    w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kFolders);
    EXPECT_TRUE(w.btnBack->Enabled());
    EXPECT_TRUE(w.ChooseFilmArchiveFolder(archive));
    w.ChooseTimeShiftFolder(time_shift);
    EXPECT_EQ(w.eFilmArchiveFolder->Text(), archive);
    EXPECT_EQ(config_->eFilmArchiveFolder->Text(), host_.film_archive) << "the configuration window waits for Close";

    // Page 2: the card again, then NTSC M: the device takes it, sizes get 480 lines.
    w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kVideo);
    w.cbDevicesVideo->SetItemIndex(0);
    EXPECT_TRUE(config_host_.Called("assign video"));
    EXPECT_EQ(Texts(w.cbDevicesAudio), Texts(config_->cbDevicesAudio));
    w.cbTvStandard->SetItemIndex(IndexOf(w.cbTvStandard, "NTSC M"));
    EXPECT_EQ(EngineStandard(), 0x1);

    // Page 3: the record lines are the recorder's; the last one is chosen.
    w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kAudio);
    long lines = 0;
    gRecorder->get_RecordLinesCount(&lines);
    EXPECT_EQ(w.cbAudioInputRecord->Count(), lines);
    if (lines > 0) {
      w.cbAudioInputRecord->SetItemIndex(int(lines - 1));
      long active = -1;
      gRecorder->get_ActiveRecordLine(&active);
      EXPECT_EQ(active, lines - 1);
    }

    // Page 4: the scan through the channel window's action.
    w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kChannels);
    w.btChannelsScan->Click();
    EXPECT_EQ(scans, 1);

    // Page 5: the custom MPEG-2 preset, 720x480, performance 40.
    w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kPreset);
    mpeg2 = IndexOf(w.cbCapturePreset, "(MPEG2)");
    ASSERT_GE(mpeg2, 0);
    w.cbCapturePreset->SetItemIndex(mpeg2);
    EXPECT_EQ(EnginePreset(), mpeg2);
    preset = static_cast<IPreset*>(w.cbCapturePreset->Item(mpeg2).object);
    EXPECT_EQ(Texts(w.cbSize), (std::vector<std::string>{"352x240", "352x480", "480x480", "704x480", "720x480"}));
    w.cbSize->SetItemIndex(IndexOf(w.cbSize, "720x480"));
    w.tbPresetPerformance->SetPosition(40);
    long width = 0, performance = 0;
    preset->get_FrameWidth(&width);
    preset->get_Performance(&performance);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(performance, 40);

    // Page 6: Close instead of Next, no Cancel.
    w.btnNext->Click();
    EXPECT_EQ(w.PageIndex(), TfKivFirstRunWizard::kComplete);
    EXPECT_EQ(w.btnNext->Caption(), "Close");
    EXPECT_FALSE(w.btnCancel->Enabled());
    EXPECT_TRUE(w.btnBack->Enabled());
    // Back and forth keeps the flow; then Close ends the wizard.
    w.btnBack->Click();
    EXPECT_EQ(w.btnNext->Caption(), "Next >");
    EXPECT_TRUE(w.btnCancel->Enabled());
    w.btnNext->Click();
    w.btnNext->Click();
  });

  EXPECT_EQ(result, forms::mrOk);
  // The main window's folders and the configuration window show the choices.
  EXPECT_EQ(host_.film_archive, archive);
  EXPECT_EQ(host_.time_shift, time_shift);
  EXPECT_EQ(config_->eFilmArchiveFolder->Text(), archive);
  EXPECT_EQ(config_->eTimeShiftFolder->Text(), time_shift);
  EXPECT_EQ(config_->cbLocale->ItemIndex(), english_);
  EXPECT_EQ(SelectedText(config_->cbTvStandard), "NTSC M");
  EXPECT_TRUE(TfKivRearWall::Is525LineStandard(config_->cbTvStandard));
  EXPECT_EQ(config_->cbCapturePreset->ItemIndex(), mpeg2);
  EXPECT_EQ(SelectedText(config_->cbSize), "720x480");
  EXPECT_EQ(config_->tbPresetPerformance->Position(), 40);
  EXPECT_TRUE(config_->sbPresetAdvanced->Enabled());
  long record = -1, lines = 0;
  gRecorder->get_RecordLinesCount(&lines);
  gRecorder->get_ActiveRecordLine(&record);
  if (lines > 0) {
    EXPECT_EQ(config_->cbAudioInputRecord->ItemIndex(), lines - 1);
  }
  // And the engine holds them.
  EXPECT_EQ(EngineStandard(), 0x1);
  EXPECT_EQ(EnginePreset(), mpeg2);
  long width = 0, performance = 0;
  preset->get_FrameWidth(&width);
  preset->get_Performance(&performance);
  EXPECT_EQ(width, 720);
  EXPECT_EQ(performance, 40);
  EXPECT_EQ(EngineLocale(), english_);
}

TEST_F(FirstRunWizard, CancelOnTheAudioPageAppliesTheOldChoicesAgain) {
  const std::string old_archive = host_.film_archive, old_shift = host_.time_shift;
  const std::string old_standard = SelectedText(config_->cbTvStandard);
  const long old_engine_standard = EngineStandard();
  const int old_preset = config_->cbCapturePreset->ItemIndex();
  ASSERT_GE(old_preset, 0);
  long old_video = -1, old_audio = -1, old_record = -1, lines = 0;
  gRecorder->GetLastDevIndexes(&old_video, &old_audio);
  gRecorder->get_ActiveRecordLine(&old_record);
  gRecorder->get_RecordLinesCount(&lines);
  // The other family of standards than the card's current one.
  const bool old_525 = Is525LineValue(old_engine_standard);
  const char* other = old_525 ? "PAL B" : "NTSC M";
  const long other_value = old_525 ? 0x10 : 0x1;
  bool scan_did_nothing = false;

  const int result = RunWizard([&](TfKivFirstRunWizard& w) {
    const int german = IndexOf(w.cbLocale, "Deutsch");
    ASSERT_GE(german, 0);
    w.cbLocale->SetItemIndex(german);
    w.btnNext->Click();
    w.ChooseFilmArchiveFolder(folder_.Folder());
    w.ChooseTimeShiftFolder(folder_.Folder());
    w.btnNext->Click();
    // The card chosen again and a standard of the other family.
    w.cbDevicesVideo->SetItemIndex(w.cbDevicesVideo->Count() - 1);
    w.cbTvStandard->SetItemIndex(IndexOf(w.cbTvStandard, other));
    ASSERT_EQ(EngineStandard(), other_value);
    w.btnNext->Click();
    ASSERT_EQ(w.PageIndex(), TfKivFirstRunWizard::kAudio);
    // Another audio device when there is one, another record line.
    if (w.cbDevicesAudio->Count() > 1)
      w.cbDevicesAudio->SetItemIndex(w.cbDevicesAudio->ItemIndex() == 0 ? 1 : 0);
    if (w.cbAudioInputRecord->Count() > 1)
      w.cbAudioInputRecord->SetItemIndex(old_record == 0 ? 1 : 0);
    // A preset chosen on the way (its sizes follow the new standard) is undone as well.
    w.cbCapturePreset->SetItemIndex(IndexOf(w.cbCapturePreset, "(MPEG2)"));
    // Without a channel window the scan button does nothing.
    w.btChannelsScan->Click();
    scan_did_nothing = true;
    EXPECT_TRUE(w.btnCancel->Enabled());
    w.btnCancel->Click();
  });

  EXPECT_EQ(result, forms::mrCancel);
  EXPECT_TRUE(scan_did_nothing);
  // The language, the main window's folders, the engine's devices, standard,
  // line and preset are the old ones again.
  EXPECT_EQ(EngineLocale(), english_);
  EXPECT_EQ(config_->Caption(), "CONFIGURE");
  EXPECT_EQ(host_.film_archive, old_archive);
  EXPECT_EQ(host_.time_shift, old_shift);
  EXPECT_EQ(config_->eFilmArchiveFolder->Text(), old_archive);
  EXPECT_EQ(EngineStandard(), old_engine_standard);
  EXPECT_EQ(SelectedText(config_->cbTvStandard), old_standard);
  long video = -1, audio = -1, record = -1;
  gRecorder->GetLastDevIndexes(&video, &audio);
  EXPECT_EQ(video, old_video);
  EXPECT_EQ(audio, old_audio);
  gRecorder->get_ActiveRecordLine(&record);
  EXPECT_EQ(record, old_record);
  EXPECT_EQ(EnginePreset(), old_preset);
  EXPECT_EQ(config_->cbCapturePreset->ItemIndex(), old_preset);
  for (const std::string& s : Texts(config_->cbSize)) {
    int width = 0, height = 0;
    ASSERT_TRUE(ParseFrameSize(s, &width, &height)) << s;
    EXPECT_EQ(height == 480 || height == 240, old_525) << s;
  }
}

// The configuration window's hidden WIZARD... button opens the wizard; the
// close box and Escape cancel it and the main window keeps its folders.
TEST_F(FirstRunWizard, TheConfigurationWindowsWizardButtonOpensIt) {
  ConnectWizardButton(config_.get(), &host_);
  const std::string old_archive = host_.film_archive;
  const struct {
    const char* way;
    bool escape;
  } cancels[] = {{"close box", false}, {"Escape", true}};
  for (const auto& c : cancels) {
    host_.folders_set = 0;
    bool shown = false;
    test::AnswerWindow("TfKivFirstRunWizard", [&](HWND h) {
      TfKivFirstRunWizard* w = test::WizardOf(h);
      if (!w) return;
      shown = true;
      EXPECT_TRUE(w->ChooseFilmArchiveFolder(folder_.Folder())) << c.way;
      if (c.escape) PostMessageA(w->btnNext->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      else PostMessageA(h, WM_CLOSE, 0, 0);
    });
    config_->sbCallWizard->Click();
    EXPECT_TRUE(shown) << c.way;
    EXPECT_EQ(host_.folders_set, 1) << c.way;
    EXPECT_EQ(host_.film_archive, old_archive) << c.way << ": a cancel gives the main window its old folders back";
  }
}

}  // namespace
}  // namespace kiv::app
