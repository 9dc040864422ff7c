// The main window in VCR mode with the registered engine and the test card,
// driven through its buttons as a user drives them: the live picture,
// recording by hand into the film archive's capture shelf, the one-second
// tick, stopping by the user and by the engine, pause and time-shift. The
// recordings are listed for the decode check (app_main_live_decode).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "app/components/globals.h"
#include "app/components/form_utils.h"
#include "app/components/tests/test_app.h"
#include "app/forms/channels.h"
#include "app/forms/config.h"
#include "app/forms/messages_log.h"
#include "app/forms/preview.h"
#include "app/forms/tests/window_driver.h"
#include "app/forms/timer_list.h"
#include "app/main/main_window.h"
#include "app/main/tests/folder_values.h"
#include "app/main/tests/launcher_run.h"
#include "app/main/tests/live_card.h"
#include "app/main/tests/start_actions_off.h"
#include "app/main/tests/test_paths.h"
#include "kiv_names.h"

namespace kiv::app {
namespace {

using test::BinFolder;
using test::FolderValues;
using test::OutFolder;

// Lets the window run (its timers and the engine's posted events) for ms.
void RunFor(DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    forms::Application::Instance().ProcessMessages();
    Sleep(10);
  }
}

bool RunUntil(const std::function<bool()>& cond, DWORD ms) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    if (cond()) return true;
    forms::Application::Instance().ProcessMessages();
    Sleep(10);
  }
  return cond();
}

long Seconds(const std::string& hhmmss) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(hhmmss.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
  return h * 3600 + m * 60 + s;
}

class MainLiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::InitApp();
    ProgramFolder = BinFolder();
    folders_ = new FolderValues;
    quiet_ = new test::StartActionsOff("");  // the start goes straight to VCR mode
    main_ = new TfKivMain(nullptr);
    main_->StartUp();
    // The engine makes its filters from the modules beside the host program.
    BSTR host = ToBstr(ProgramFolder + "Kiv.exe");
    if (gEngine) gEngine->put_HostAppPath(host);
    SysFreeString(host);
    main_->Create();  // its OnCreate starts VCR mode
    main_->ShowForm();
    RunFor(500);
  }
  static void TearDownTestSuite() {
    delete main_;
    main_ = nullptr;
    delete quiet_;
    delete folders_;
  }
  void SetUp() override {
    ASSERT_NE(main_, nullptr);
    ASSERT_NE(gRecorder, nullptr);
    ASSERT_EQ(main_->Mode(), omVcr) << "the start-up presses the VCR button when the card is there; VCR button "
                                    << (B("sbRecorderToggle")->Enabled() ? "enabled" : "disabled") << "\n"
                                    << Log();
    // The live picture is there (after an earlier test's stop it comes back).
    ASSERT_TRUE(RunUntil([] { return test::LiveMarker(gRecorder) >= 0; }, 8000)) << Log();
  }
  template <class T = forms::Control>
  T* C(const char* name) { return main_->Find<T>(name); }
  forms::SpeedButton* B(const char* name) { return main_->Find<forms::SpeedButton>(name); }
  std::string Caption(const char* label) { return C<forms::Label>(label)->Caption(); }
  // The log's lines so far (it moves them into its list on a timer).
  std::string Log() {
    RunFor(400);
    std::string text;
    for (int i = 0; i < fKivMessagesLog->lbMessages->Count(); ++i) text += fKivMessagesLog->lbMessages->Item(i).text + "\n";
    return text;
  }
  // The preset's PAL picture size, for the decode check.
  static void FrameSize(long* w, long* h) {
    *w = 352, *h = 288;
    IPresets* presets = nullptr;
    IPreset* preset = nullptr;
    long current = 0;
    if (SUCCEEDED(gRecorder->get_Presets(&presets)) && SUCCEEDED(presets->get_CurrentIndex(&current)) &&
        SUCCEEDED(presets->get_Item(current < 0 ? 0 : current, &preset)) && preset) {
      preset->GetFrameSize(1, w, h);
      preset->Release();
    }
    if (presets) presets->Release();
  }
  // Lists a recording for the decode check with its length in seconds (as a
  // copy whose name has no blanks, which the check's list cannot carry).
  static void ListRecording(const std::string& recording, double seconds) {
    static int n = 0;
    const std::string path = OutFolder() + "live-" + std::to_string(++n) + ".mpeg";
    ASSERT_TRUE(CopyFileA(recording.c_str(), path.c_str(), FALSE)) << recording;
    long w, h;
    FrameSize(&w, &h);
    std::string host = path.substr(2);
    for (char& c : host)
      if (c == '\\') c = '/';
    std::ofstream list(OutFolder() + "recordings.txt", std::ios::app | std::ios::binary);
    char line[32];
    std::snprintf(line, sizeof line, "%.1f", seconds);
    list << host << " " << w << " " << h << " 25/1 " << line << "\n";
  }
  // The capture shelf's film box whose file name starts with prefix (the
  // last one; *count gets how many there are).
  static std::string RecordingInCaptureShelf(const std::string& prefix, int* count = nullptr) {
    int n = 0;
    gFilmArchive->Refresh();
    long shelves = 0;
    gFilmArchive->get_ShelvesCount(&shelves);
    std::string found;
    for (long i = 0; i < shelves; ++i) {
      IArchiveShelf* shelf = nullptr;
      if (FAILED(gFilmArchive->get_Shelf(i, &shelf)) || !shelf) continue;
      BSTR caption = nullptr;
      shelf->get_Caption(&caption);
      if (FromBstr(caption) == "Captured video") {
        shelf->Refresh();
        long boxes = 0;
        shelf->get_FilmboxesCount(&boxes);
        for (long j = 0; j < boxes; ++j) {
          IFilmBox* box = nullptr;
          if (FAILED(shelf->get_FilmBox(j, &box)) || !box) continue;
          BSTR path = nullptr;
          box->get_Path(&path);
          std::string p = FromBstr(path);
          SysFreeString(path);
          box->Release();
          if (p.substr(p.find_last_of('\\') + 1).rfind(prefix, 0) == 0) {
            found = p;
            ++n;
          }
        }
      }
      SysFreeString(caption);
      shelf->Release();
    }
    if (count) *count = n;
    return found;
  }
  static void DeleteRecordings(const std::string& prefix) {
    for (std::string p; !(p = RecordingInCaptureShelf(prefix)).empty();)
      if (!DeleteFileA(p.c_str())) break;
  }

  static TfKivMain* main_;
  static FolderValues* folders_;
  static test::StartActionsOff* quiet_;
};

TfKivMain* MainLiveTest::main_ = nullptr;
FolderValues* MainLiveTest::folders_ = nullptr;
test::StartActionsOff* MainLiveTest::quiet_ = nullptr;

TEST_F(MainLiveTest, VcrModeShowsTheTunedStationLive) {
  EXPECT_TRUE(B("sbRecorderToggle")->Enabled());
  EXPECT_TRUE(fKivPreview->Visible()) << "the preview shows the live picture\n" << Log();
  for (int station : {1, 0}) {
    ASSERT_EQ(test::TuneToStation(gRecorder, station), S_OK);
    const int marker = card::Stations()[station].marker;
    EXPECT_TRUE(RunUntil([&] { return test::LiveMarker(gRecorder) == marker; }, 8000))
        << "station " << station << " gives marker " << test::LiveMarker(gRecorder);
  }
}

TEST_F(MainLiveTest, RecordByHandWatchFromBehindAndStop) {
  DeleteRecordings("Recorded~");
  PendingShutdownMode = 3;  // as if a task had left one; the user's stop cancels it
  B("sbRecord")->MouseClick();
  ASSERT_TRUE(B("sbRecord")->Down());
  EXPECT_TRUE(C<forms::CheckBox>("bcbRecord")->Checked());
  EXPECT_EQ(C<forms::Label>("lMode")->GetFont().colour, 0x000080u);
  EXPECT_FALSE(B("sbConfigureToggle")->Enabled());
  EXPECT_FALSE(B("sbFilmArchive")->Enabled());
  EXPECT_FALSE(B("sbTimeShift")->Enabled());
  EXPECT_FALSE(B("sbStop")->Enabled()) << "Stop is usable from the first tick";
  B("sbStop")->MouseClick();
  EXPECT_TRUE(B("sbRecord")->Down()) << "Stop within the first second does nothing";
  const std::string first = RecordingInCaptureShelf("Recorded~");
  B("sbRecord")->MouseClick();
  EXPECT_TRUE(B("sbRecord")->Down()) << "a second Record while running starts nothing else";
  EXPECT_EQ(RecordingInCaptureShelf("Recorded~"), first);

  ASSERT_TRUE(RunUntil([&] { return B("sbStop")->Enabled(); }, 3000));
  EXPECT_TRUE(B("sbPause")->Enabled());
  EXPECT_FALSE(B("sbTimeShift")->Enabled()) << "time-shift becomes usable at the tenth tick";
  RunFor(1200);
  EXPECT_GE(Seconds(Caption("lTime1")), 1) << Caption("lTime1");
  EXPECT_NE(Caption("lFreeDiskTime"), "00:00:00") << "the disk time left is shown";
  EXPECT_GT(Seconds(Caption("lFreeDiskTime")), 60);

  // Watching the recording from behind, then back to live; it records on.
  ASSERT_TRUE(RunUntil([&] { return B("sbTimeShift")->Enabled(); }, 12000));
  EXPECT_EQ(main_->TimerRecord->Tag(), 10);
  B("sbTimeShift")->MouseClick();
  ASSERT_TRUE(B("sbTimeShift")->Down());
  EXPECT_TRUE(B("sbPause")->Down());
  EXPECT_TRUE(C<forms::CheckBox>("bcbTimeShift")->Checked());
  EXPECT_TRUE(C("lTime2")->Visible());
  EXPECT_EQ(C("lTime1")->GetFont().points, 9);
  for (const char* neighbour : {"lTime1", "lDisk", "lFreeDiskTime"}) {
    const forms::Control* a = C("lTime2");
    const forms::Control* b = C(neighbour);
    const bool apart = a->Top() + a->Height() <= b->Top() || b->Top() + b->Height() <= a->Top() ||
                       a->Left() + a->Width() <= b->Left() || b->Left() + b->Width() <= a->Left();
    EXPECT_TRUE(apart) << "the second time covers " << neighbour;
  }
  DsStateType state{};
  RunFor(1500);
  B("sbTimeShift")->MouseClick();
  EXPECT_FALSE(B("sbTimeShift")->Down());
  EXPECT_FALSE(C("lTime2")->Visible());
  EXPECT_EQ(C("lTime1")->GetFont().points, 18);
  EXPECT_FALSE(C<forms::CheckBox>("bcbTimeShift")->Checked());
  EXPECT_TRUE(B("sbRecord")->Down()) << "the recording goes on";
  ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
  EXPECT_TRUE(state & dsStateRecord) << state;
  RunFor(1000);

  long recorded = 0;
  gRecorder->get_Position(&recorded);
  B("sbStop")->MouseClick();
  EXPECT_FALSE(B("sbRecord")->Down());
  EXPECT_FALSE(B("sbStop")->Enabled());
  EXPECT_FALSE(C<forms::CheckBox>("bcbRecord")->Checked());
  EXPECT_TRUE(B("sbConfigureToggle")->Enabled());
  EXPECT_TRUE(B("sbFilmArchive")->Enabled());
  EXPECT_EQ(C<forms::Label>("lMode")->GetFont().colour, 0x808080u);
  EXPECT_EQ(PendingShutdownMode, 0) << "the user's stop cancels the after-recording action";
  ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
  EXPECT_TRUE((state & dsStateShow) && !(state & dsStateRecord)) << "live again: " << state;

  int files = 0;
  const std::string file = RecordingInCaptureShelf("Recorded~", &files);
  ASSERT_FALSE(file.empty()) << "the recording is a film box of the capture shelf";
  EXPECT_EQ(files, 1) << "the second Record in the first second started no second recording";
  ListRecording(file, recorded / 1000.0);
}

// The remote's Record and Stop make a recording into the capture shelf; a
// second Record while it runs starts nothing else, Stop ends it and the file
// plays. Both as the launcher posts the commands (WM_COMMAND to the window of
// class "TfKivMain") and through the running launcher from the test card's
// remote control.
TEST_F(MainLiveTest, TheRemotesRecordAndStopMakeARecording) {
  HWND kiv = FindWindowA(KIV_MAIN_WINDOW_CLASS, nullptr);
  ASSERT_EQ(kiv, main_->Handle());
  ASSERT_EQ(test::LauncherWindow(), nullptr) << "a launcher runs already";
  test::LauncherPath path(BinFolder() + "Kiv.exe");
  struct Launcher {
    HANDLE process = nullptr;
    ~Launcher() { test::EndLauncher(process); }  // also after a failed assertion
  } launcher;
  const struct Way {
    const char* name;
    std::function<void(bool record)> press;
  } ways[] = {
      {"posted", [kiv](bool record) { PostMessageA(kiv, WM_COMMAND, record ? 50005 : 50006, 0); }},
      {"remote control",
       [&launcher](bool record) {
         if (!launcher.process) {
           launcher.process = test::StartLauncher();
           ASSERT_TRUE(RunUntil([] { return test::LauncherWindow() != nullptr; }, 15000));
           RunFor(1000);  // its receiver starts polling
         }
         ASSERT_EQ(test::PressRemoteKeys(record ? "75" : "68"), 0);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    DeleteRecordings("Recorded~");
    PendingShutdownMode = 0;
    DsStateType state{};
    way.press(true);
    ASSERT_TRUE(RunUntil([&] { return B("sbRecord")->Down(); }, 5000)) << "Record\n" << Log();
    ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
    EXPECT_TRUE(state & dsStateRecord) << state;
    EXPECT_TRUE(C<forms::CheckBox>("bcbRecord")->Checked());
    ASSERT_TRUE(RunUntil([&] { return B("sbStop")->Enabled(); }, 3000)) << "Stop is usable from the first tick";
    way.press(true);
    RunFor(2000);
    int files = 0;
    const std::string file = RecordingInCaptureShelf("Recorded~", &files);
    EXPECT_EQ(files, 1) << "the second Record started nothing else";

    long recorded = 0;
    gRecorder->get_Position(&recorded);
    way.press(false);
    ASSERT_TRUE(RunUntil([&] { return !B("sbRecord")->Down(); }, 5000)) << "Stop\n" << Log();
    EXPECT_FALSE(B("sbStop")->Enabled());
    EXPECT_FALSE(C<forms::CheckBox>("bcbRecord")->Checked());
    ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
    EXPECT_TRUE((state & dsStateShow) && !(state & dsStateRecord)) << "live again: " << state;
    ASSERT_FALSE(file.empty()) << "the recording is a film box of the capture shelf";
    EXPECT_EQ(RecordingInCaptureShelf("Recorded~"), file);
    EXPECT_GT(recorded, 2000);
    ListRecording(file, recorded / 1000.0);
    // The live picture is back before the next way records.
    ASSERT_TRUE(RunUntil([] { return test::LiveMarker(gRecorder) >= 0; }, 8000));
  }
  EXPECT_TRUE(test::EndLauncher(launcher.process)) << "the launcher did not end";
  launcher.process = nullptr;
}

TEST_F(MainLiveTest, TheEngineEndingARecordingStopsItThroughTimerOff) {
  DeleteRecordings("Recorded~");
  PendingShutdownMode = 0;
  ASSERT_EQ(gRecorder->put_CaptureDuration(3), S_OK);
  B("sbRecord")->MouseClick();
  ASSERT_TRUE(B("sbRecord")->Down());
  EXPECT_TRUE(RunUntil([&] { return main_->TimerOff->Enabled() || !B("sbRecord")->Down(); }, 8000))
      << "the engine's state 0 starts TimerOff";
  EXPECT_FALSE(main_->TimerRecord->Enabled());
  EXPECT_TRUE(RunUntil([&] { return !B("sbRecord")->Down(); }, 3000)) << "TimerOff stops the recording";
  EXPECT_FALSE(main_->TimerOff->Enabled()) << "a one-shot timer";
  EXPECT_TRUE(main_->Visible()) << "no after-recording action: the window stays";
  unsigned long duration = 99;
  gRecorder->get_CaptureDuration(&duration);
  EXPECT_EQ(duration, 0u) << "the stop clears the capture duration";
  const std::string file = RecordingInCaptureShelf("Recorded~");
  ASSERT_FALSE(file.empty());
  ListRecording(file, 3.0);
}

TEST_F(MainLiveTest, PauseLiveTelevisionThenPlayItTimeShifted) {
  auto* still = fKivPreview->ImageStatic;
  B("sbTimeShift")->MouseClick();
  ASSERT_TRUE(B("sbTimeShift")->Down()) << Log();
  EXPECT_TRUE(still->Visible() && still->Bitmap()) << "the still picture stands in for live video\n" << Log();
  EXPECT_FALSE(fKivPreview->pScreenHolder->Visible());
  EXPECT_TRUE(B("sbPause")->Down());
  EXPECT_FALSE(B("sbPause")->Enabled());
  EXPECT_FALSE(B("sbRecord")->Enabled());
  EXPECT_FALSE(B("sbChannelUp")->Enabled());
  EXPECT_TRUE(C<forms::CheckBox>("bcbTimeShift")->Checked());
  ASSERT_TRUE(RunUntil([&] { return B("sbPause")->Enabled(); }, 5000)) << "Pause is usable after 3 s";
  EXPECT_TRUE(B("sbTimeShift")->Enabled());

  B("sbPause")->MouseClick();  // up: play on from where it was paused
  EXPECT_FALSE(B("sbPause")->Down());
  EXPECT_FALSE(still->Visible());
  EXPECT_TRUE(fKivPreview->pScreenHolder->Visible());
  EXPECT_TRUE(C("lTime2")->Visible()) << "two times while the time-shift is shown";
  DsStateType state{};
  ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
  EXPECT_TRUE(state & dsStateTimeshift) << state;
  RunFor(2000);
  B("sbPause")->MouseClick();
  EXPECT_TRUE(B("sbPause")->Down());
  const std::string paused = Caption("lTime1");
  RunFor(1500);
  B("sbPause")->MouseClick();
  EXPECT_FALSE(B("sbPause")->Down()) << "continue";

  B("sbTimeShift")->MouseClick();  // up: back to live
  EXPECT_FALSE(B("sbTimeShift")->Down());
  EXPECT_TRUE(B("sbRecord")->Enabled());
  EXPECT_TRUE(B("sbChannelUp")->Enabled());
  EXPECT_FALSE(C<forms::CheckBox>("bcbTimeShift")->Checked());
  EXPECT_FALSE(C("lTime2")->Visible());
  EXPECT_FALSE(C<forms::TrackBar>("tbProgress")->Enabled());
  ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
  EXPECT_FALSE(state & dsStateTimeshift) << state;
  EXPECT_TRUE(RunUntil([&] { return test::LiveMarker(gRecorder) >= 0; }, 5000)) << "the live picture is back";
}

// Leaving VCR mode while the still picture stands in for live television:
// the next mode's picture is seen, not the still, and VCR mode comes back live.
TEST_F(MainLiveTest, LeavingVcrModeWhileTimeShiftPausedTakesTheStillAway) {
  B("sbTimeShift")->MouseClick();
  ASSERT_TRUE(fKivPreview->ImageStatic->Visible()) << Log();
  B("sbPlayerToggle")->MouseClick();
  ASSERT_EQ(main_->Mode(), omFile);
  EXPECT_FALSE(fKivPreview->ImageStatic->Visible());
  EXPECT_TRUE(fKivPreview->pScreenHolder->Visible()) << "the player's video goes into the video panel";
  B("sbRecorderToggle")->MouseClick();
  ASSERT_EQ(main_->Mode(), omVcr);
  EXPECT_FALSE(B("sbTimeShift")->Down());
  EXPECT_FALSE(B("sbPause")->Down());
  EXPECT_FALSE(C<forms::CheckBox>("bcbTimeShift")->Checked());
  EXPECT_TRUE(B("sbRecord")->Enabled());
  EXPECT_TRUE(B("sbChannelUp")->Enabled());
  EXPECT_TRUE(fKivPreview->pScreenHolder->Visible());
  EXPECT_TRUE(RunUntil([&] { return test::LiveMarker(gRecorder) >= 0; }, 5000)) << "live again";
}

TEST_F(MainLiveTest, ARefusedTimeShiftFolderReturnsToLiveAfterTwoSeconds) {
  // A folder below a file cannot be made.
  const std::string blocker = OutFolder() + "not-a-folder";
  std::ofstream(blocker) << "x";
  const std::string kept = TimeShiftFolder;
  TimeShiftFolder = blocker + "\\timeshift\\";
  const DWORD start = GetTickCount();
  B("sbTimeShift")->MouseClick();
  const DWORD took = GetTickCount() - start;
  TimeShiftFolder = kept;
  EXPECT_GE(took, 2000u) << "the still picture stays 2 s";
  EXPECT_LT(took, 6000u);
  EXPECT_FALSE(B("sbTimeShift")->Down());
  EXPECT_FALSE(fKivPreview->ImageStatic->Visible());
  EXPECT_TRUE(fKivPreview->pScreenHolder->Visible());
  EXPECT_TRUE(B("sbRecord")->Enabled());
  EXPECT_FALSE(B("sbPause")->Down());
  EXPECT_FALSE(C<forms::CheckBox>("bcbTimeShift")->Checked());
  EXPECT_NE(Log().find("put_TimeShiftFolder: " + blocker + "\\timeshift\\"), std::string::npos) << Log();
  DsStateType state{};
  ASSERT_EQ(gRecorder->get_StateDs(&state), S_OK);
  EXPECT_TRUE((state & dsStateShow) && !(state & dsStateTimeshift)) << state;
  DeleteFileA(blocker.c_str());
}

TEST_F(MainLiveTest, TheAdDetectorButtonFollowsTheRecorder) {
  auto* ad = B("sbAdDetector");
  long active = -1;
  for (bool down : {true, false}) {
    if (ad->Down() != down) ad->MouseClick();
    ASSERT_EQ(ad->Down(), down);
    ASSERT_EQ(gRecorder->get_AdDetectorActive(&active), S_OK);
    EXPECT_EQ(active != 0, down);
  }
}

// The configuration window the start made and filled: the card's devices and
// the presets, the loading guard cleared; the reload sets that guard while it
// fills the lists, so nothing is assigned again.
TEST_F(MainLiveTest, TheStartFillsTheConfigurationWindowAndTheReloadKeepsTheGuard) {
  ASSERT_NE(fKivRearWall, nullptr);
  EXPECT_GT(fKivRearWall->cbDevicesVideo->Count(), 0);
  EXPECT_GE(fKivRearWall->cbDevicesVideo->ItemIndex(), 0);
  EXPECT_GT(fKivRearWall->cbCapturePreset->Count(), 0);
  EXPECT_GT(fKivRearWall->cbLocale->Count(), 0) << "the language list comes with the window";
  EXPECT_FALSE(fKivRearWall->FLoadingSettings);
  EXPECT_TRUE(main_->ActivateCapturePreset) << "the multi-channel view's preset switch";

  std::vector<bool> guarded;
  auto change = fKivRearWall->cbDevicesVideo->OnChange;
  fKivRearWall->cbDevicesVideo->OnChange = [&](forms::ComboBox* l) {
    guarded.push_back(fKivRearWall->FLoadingSettings);
    if (change) change(l);
  };
  ClearObjectStrings(fKivRearWall->cbCapturePreset);
  EXPECT_EQ(main_->LoadActualSettingsSafe(), S_OK) << Log();
  fKivRearWall->cbDevicesVideo->OnChange = change;
  EXPECT_EQ(guarded, std::vector<bool>{true}) << "one selection, under the guard";
  EXPECT_FALSE(fKivRearWall->FLoadingSettings);
  EXPECT_GT(fKivRearWall->cbCapturePreset->Count(), 0) << "the presets are filled again";
}

// The configuration button shows the window modally beside the main window
// with the main window's folders; a folder chosen there becomes the main
// window's and is stored.
TEST_F(MainLiveTest, TheConfigurationButtonOpensTheWindowAndTakesItsFolders) {
  ASSERT_NE(fKivRearWall, nullptr);
  const std::string old_folder = TimeShiftFolder;
  const std::string chosen = OutFolder() + "config-shift\\";
  bool shown = false;
  std::string shown_folder;
  RECT at = {};
  test::AnswerWindow("TfKivRearWall", [&](HWND h) {
    shown = true;
    GetWindowRect(h, &at);
    shown_folder = fKivRearWall->eTimeShiftFolder->Text();
    fKivRearWall->ChooseTimeShiftFolder(chosen);
    PostMessageA(h, WM_CLOSE, 0, 0);
  });
  B("sbConfigureToggle")->MouseClick();
  EXPECT_TRUE(shown);
  EXPECT_EQ(shown_folder, old_folder);
  EXPECT_EQ(at.left, main_->Left());
  EXPECT_EQ(at.top, main_->Top());
  EXPECT_FALSE(fKivRearWall->Visible());
  EXPECT_EQ(TimeShiftFolder, chosen);
  TRegistryEx reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Brindlecast\\Kiv"));
  EXPECT_EQ(ReadStringDef(reg, "TimeShiftFolder", ""), chosen);
  TimeShiftFolder = old_folder;
  main_->SaveFolders();
}

// The timer button opens the timer list, then asks whether the scheduler is
// to be switched on while it is off (answered No: nothing is switched).
TEST_F(MainLiveTest, TheTimerButtonOpensTheTimerListAndAsksForTheScheduler) {
  const bool active = main_->IsSchedulerActive();
  int asked = 0;
  auto answer_no = [&] {
    if (!active)
      test::AnswerWindow("TKivSkinMessage", [&](HWND h) {
        ++asked;
        PostMessageA(test::FindNamed(h, "btnNo"), BM_CLICK, 0, 0);
      });
  };
  answer_no();
  B("sbEPG")->MouseClick();
  ASSERT_NE(fKivEpgTimer, nullptr);
  EXPECT_TRUE(fKivEpgTimer->Visible());
  EXPECT_EQ(asked, active ? 0 : 1);
  EXPECT_EQ(main_->IsSchedulerActive(), active);
  TfKivEpgTimer* list = fKivEpgTimer;
  answer_no();
  B("sbEPG")->MouseClick();  // the same list again, brought to the front
  EXPECT_EQ(fKivEpgTimer, list);
  EXPECT_EQ(asked, active ? 0 : 2);
  delete fKivEpgTimer;
}

// The channel window the device assignment made works with the main window:
// the remote's digits tune through it, its multi-channel view opens over the
// main window's preview, and its scan saves the recorder's settings.
TEST_F(MainLiveTest, TheRemotesDigitsTuneThroughTheChannelWindow) {
  ASSERT_NE(fKivChannels, nullptr);
  EXPECT_TRUE(fKivChannels->SaveRecorderSettings);
  ASSERT_EQ(test::TuneToStation(gRecorder, 1), S_OK);  // list channel 2 after the next
  ASSERT_EQ(test::TuneToStation(gRecorder, 0), S_OK);
  const int two = card::Stations()[1].marker;
  IChannels* channels = nullptr;
  ASSERT_EQ(gRecorder->get_Channels(&channels), S_OK);
  SendMessageA(main_->Handle(), WM_COMMAND, 50022, 0);  // the remote's "2"
  EXPECT_TRUE(RunUntil([&] {
    long current = -1;
    channels->get_Current(&current);
    return current == 1;
  }, 8000));
  channels->Release();
  EXPECT_TRUE(RunUntil([&] { return test::LiveMarker(gRecorder) == two; }, 8000));

  fKivChannels->sbMultiview->Click();
  EXPECT_NE(fKivMultiView, nullptr) << "the view needs the main window as its host";
  if (fKivMultiView) fKivMultiView->Close();
  RunFor(500);
}

// The start-up actions are offered while the configuration window's box is
// on; OK takes the dialog's box back into it, Cancel leaves it.
TEST_F(MainLiveTest, TheStartUpActionsFollowTheConfigurationWindowsBox) {
  ASSERT_NE(fKivRearWall, nullptr);
  forms::CheckBox* box = fKivRearWall->cbStartWizard;
  const bool was = box->Checked();
  int shown = 0;
  auto answer = [&](const char* button, bool untick) {
    test::AnswerWindow("TfKivStartActions", [&shown, button, untick](HWND h) {
      ++shown;
      if (untick) PostMessageA(test::FindNamed(h, "cbStartWizard"), BM_CLICK, 0, 0);
      PostMessageA(test::FindNamed(h, button), BM_CLICK, 0, 0);
    });
  };
  box->SetChecked(false);
  EXPECT_FALSE(main_->OfferStartActions());
  test::Pump();
  EXPECT_EQ(shown, 0) << "not offered while the box is off";

  box->SetChecked(true);
  answer("btnCancel", true);
  EXPECT_FALSE(main_->OfferStartActions());
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(box->Checked()) << "Cancel changes nothing";

  answer("btnOk", true);
  EXPECT_TRUE(main_->OfferStartActions());
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(box->Checked()) << "OK with the dialog's box unticked";
  box->SetChecked(was);
}

}  // namespace
}  // namespace kiv::app
