// The film cutter and the ad detection windows on the registered engine's
// MpegCutter, CutList and DsFileProcessor, over a recording of the test
// card's KIV ONE (an advertisement block from 20.48 s to 35.48 s of every
// minute) made by the system encoder. The cuts' outputs are counted and
// decoded by ffmpeg on the host afterwards (app_cutter_outputs_decode).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/components/globals.h"
#include "app/forms/cutter_rules.h"
#include "app/forms/file_processor.h"
#include "app/forms/film_cutter.h"
#include "app/forms/messages_log.h"
#include "app/forms/tests/seek_counting_cutter.h"
#include "app/forms/tests/window_driver.h"
#include "kiv_one_recording.h"

namespace kiv::app {
namespace {

namespace fs = std::filesystem;
// Exercises the cutter and the detection window on one 40 s recording, which at 25 frames a second
// makes 1000 frames. A class factory registered by the suite wraps the real one, so the tests can
// count the engine's seeks and read its position. Each cutter test gets a new window, but the
// recording, its cut list file and the saved outputs stay on disk between tests. Finished cuts add
// their expected length to a text file for the later check.
constexpr int kSeconds = 40, kFrames = kSeconds * 25;

class CutterWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::InitApp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // File names are appended directly, so the folder's text has to end with a separator.
    out_ = test::FolderFromEnvironment("KIV_TEST_OUT");
    fs::create_directories(out_);
    // ExpectCut only appends, so lines from an earlier run have to go first.
    fs::remove(out_ + "expected_cuts.txt");
    recording_ = out_ + "KivOne.mpeg";
    std::string why;
    ASSERT_TRUE(kiv::test::RecordKivOne(kSeconds, recording_, &why)) << why;
    // Opening a recording also loads the cut list beside it; one left from an earlier run would
    // give the first test ranges where it expects none.
    fs::remove(CutListSidePath(recording_));
    IClassFactory* real = nullptr;
    // The real class object is fetched before the test's own is registered under the same CLSID;
    // afterwards this call could return the wrapper itself.
    ASSERT_EQ(CoGetClassObject(CLSID_MpegCutter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&real)),
              S_OK);
    factory_ = new test::CutterFactory(real);
    // From here on, creating a cutter in this process goes through the counting factory. The
    // cookie is needed to revoke it at the end.
    ASSERT_EQ(CoRegisterClassObject(CLSID_MpegCutter, factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    fKivMessagesLog = new TfKivMessagesLog(nullptr);
  }
  static void TearDownTestSuite() {
    delete fKivMessagesLog;
    fKivMessagesLog = nullptr;
    // Revoked while COM is still initialised, as the registration belongs to it.
    CoRevokeClassObject(cookie_);
    CoUninitialize();
  }
  void SetUp() override {
    cutter_ = new TfKivCutter(nullptr);
    ASSERT_EQ(cutter_->OpenFile(recording_), S_OK);
    cutter_->ShowForm();
    test::Pump(3);
  }
  void TearDown() override { delete cutter_; }
  // Ctrl is set in the thread's keyboard state, where the high bit 0x80 means down, and cleared
  // again so that it cannot leak into the next key. The key-up at the end makes each call count as
  // a first press, not a repeat.
  void Key(WORD vk, bool ctrl = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    WORD k = vk;
    cutter_->FormKeyDown(cutter_, k, 0);
    cutter_->FormKeyUp();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }
  void SeekTo(int frame) {
    cutter_->tbPosition->SetPosition(frame);
    // The condition is never true, so this pumps messages for the full 200 ms and the delayed seek
    // is done on return.
    test::PumpUntil([] { return false; }, 200);  // the deferred seek's 150 ms
  }
  // Saves through the save dialog, typing name into it as a person does.
  void SaveAs(const std::string& path) {
    test::AnswerWindowWhen("#32770", [path](HWND dialog) {
      HWND edit = GetDlgItem(dialog, 0x47C);  // the file name box
      if (!edit) edit = GetDlgItem(dialog, 0x480);
      // False leaves the request open, for a dialog whose controls are not there yet.
      if (!edit) return false;
      SetWindowTextA(edit, path.c_str());
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      return true;
    });
    // The overwrite question has the same window class as the save dialog, so the two are told
    // apart by the Yes button. It is awaited only if the file exists.
    if (fs::exists(path)) {
      // The dialog asks before an existing file is chosen: Yes.
      test::AnswerWindowWhen("#32770", [](HWND box) {
        if (!GetDlgItem(box, IDYES)) return false;
        PostMessageA(box, WM_COMMAND, IDYES, 0);
        return true;
      });
    }
    cutter_->aFilesSaveResult->Execute();
  }
  std::vector<CutRange> Ranges() { return cutter_->TimeLine->CutList().Ranges().Items(); }
  // The frame the engine's preview shows.
  static LONG Engine() {
    // -2 is no frame number, so a missing cutter cannot be mistaken for a position.
    return test::SeekCountingCutter::last_ ? test::SeekCountingCutter::last_->EnginePosition() : -2;
  }
  // A cut that leaves 900 frames is written as its file name, then 900, then 1.
  static void ExpectCut(const std::string& name, int frames) {
    std::ofstream(out_ + "expected_cuts.txt", std::ios::app) << name << " " << frames << " 1\n";
  }

  static std::string out_, recording_;
  static test::CutterFactory* factory_;
  static DWORD cookie_;
  TfKivCutter* cutter_ = nullptr;
};

std::string CutterWindow::out_, CutterWindow::recording_;
test::CutterFactory* CutterWindow::factory_;
DWORD CutterWindow::cookie_;

TEST_F(CutterWindow, OpensTheRecordingWithItsTextsAndProposal) {
  EXPECT_EQ(cutter_->Caption(), "FILM CUTTER - " + recording_);
  // The engine's own count, from the recording's time stamps (one more or
  // less than the pictures at most).
  const int frames = cutter_->FramesCount();
  EXPECT_NEAR(frames, kFrames, 1);
  // Positions count from zero, so the last one is one less than the frame count.
  EXPECT_EQ(cutter_->tbPosition->Max(), frames - 1);
  EXPECT_EQ(cutter_->TimeLine->FramesCount(), frames);
  EXPECT_EQ(cutter_->pInfo->Caption(), "176x144 25.00");
  EXPECT_EQ(cutter_->SaveDialog.file_name, out_ + "KivOne-clean.mpeg");
  EXPECT_FALSE(cutter_->aFilesSaveResult->Enabled()) << "no ranges yet";
  cutter_->tbPosition->SetPosition(30);
  // The last field counts frames, not hundredths: 30 frames at 25 a second are 1 s and 5 frames.
  EXPECT_EQ(cutter_->pTimeIndicator->Caption(), "00:00:01.05");
  EXPECT_EQ(cutter_->TimeLine->Position(), 30);
  // The engine refuses what it cannot open; the open file stays.
  std::string junk = out_ + "junk.mpeg";
  std::ofstream(junk) << "not a recording";
  test::ClickWhenShown("TKivSkinMessage", "btnOk");
  EXPECT_TRUE(FAILED(cutter_->OpenFile(junk)));
  EXPECT_EQ(cutter_->FileName(), recording_);
}

TEST_F(CutterWindow, MarkingFollowsTheRangeRules) {
  SeekTo(500);
  EXPECT_TRUE(cutter_->aTimeLineSetCutStartPosition->Enabled());
  // The first key only sets a pending start; the range exists once an end at or after it is
  // marked.
  Key('I');
  ASSERT_TRUE(cutter_->PendingCut().has_value());
  EXPECT_TRUE(cutter_->sbStartCut->Down());
  EXPECT_EQ(cutter_->TimeLine->Marker(), 500);
  SeekTo(400);
  EXPECT_FALSE(cutter_->aTimeLineSetCutEndPosition->Enabled()) << "an end before the start";
  SeekTo(600);
  EXPECT_TRUE(cutter_->aTimeLineSetCutEndPosition->Enabled());
  Key('O');
  EXPECT_EQ(Ranges(), (std::vector<CutRange>{{500, 600}}));
  EXPECT_FALSE(cutter_->PendingCut().has_value());
  EXPECT_EQ(cutter_->TimeLine->Marker(), -1);
  EXPECT_TRUE(cutter_->aFilesSaveResult->Enabled());
  SeekTo(550);
  EXPECT_FALSE(cutter_->aTimeLineSetCutStartPosition->Enabled()) << "inside a range";
  // Home and End jump between the boundaries; Delete removes the focused range.
  SeekTo(700);
  // From 700 the nearest boundary to the left is the range's end, 600. With Ctrl the jump ignores
  // boundaries, so it reaches 0 and not 500.
  Key(VK_HOME);
  EXPECT_EQ(cutter_->tbPosition->Position(), 600);
  Key(VK_HOME, true);
  EXPECT_EQ(cutter_->tbPosition->Position(), 0);
  Key(VK_END, true);
  EXPECT_EQ(cutter_->tbPosition->Position(), cutter_->FramesCount() - 1);
  Key(VK_DELETE);
  EXPECT_TRUE(Ranges().empty());
  EXPECT_FALSE(cutter_->aFilesSaveResult->Enabled());
}

TEST_F(CutterWindow, ArrowsSeekAtOnceThenDeferWhileRepeating) {
  SeekTo(100);
  // The counter is static and runs on across windows, so only the difference counts.
  int before = test::SeekCountingCutter::seeks_;
  WORD k = VK_RIGHT;
  cutter_->FormKeyDown(cutter_, k, 0);
  EXPECT_EQ(cutter_->tbPosition->Position(), 101);
  EXPECT_EQ(test::SeekCountingCutter::seeks_, before + 1) << "the first press seeks at once";
  for (int i = 0; i < 5; ++i) {
    // Set again before each call, in case the handler changes the key it is given. Without a
    // key-up in between, these five count as repeats and take the slider from 101 to 106.
    k = VK_RIGHT;
    cutter_->FormKeyDown(cutter_, k, 0);
  }
  EXPECT_EQ(cutter_->tbPosition->Position(), 106);
  EXPECT_EQ(test::SeekCountingCutter::seeks_, before + 1) << "repeats wait";
  test::PumpUntil([] { return false; }, 250);
  EXPECT_EQ(test::SeekCountingCutter::seeks_, before + 2) << "one seek 150 ms after the last repeat";
  EXPECT_EQ(Engine(), 106) << "the engine's preview is where the slider is";
  // Ends the repeat, so the next arrow press seeks at once again.
  cutter_->FormKeyUp();
  SeekTo(5);
  EXPECT_EQ(Engine(), 5);
  k = VK_LEFT;
  cutter_->FormKeyDown(cutter_, k, 0);
  cutter_->FormKeyUp();
  EXPECT_EQ(Engine(), 4) << "a single press steps the engine at once";
  k = VK_LEFT;
  cutter_->FormKeyDown(cutter_, k, 0);
  cutter_->FormKeyUp();
  EXPECT_EQ(cutter_->tbPosition->Position(), 3);
  EXPECT_EQ(Engine(), 3);
  // The step buttons and the ends of the clip, on the engine's frames.
  cutter_->aPlaybackToNextFrame->Execute();
  EXPECT_EQ(Engine(), 4);
  cutter_->aPlaybackToPreviousFrame->Execute();
  // The steps follow the engine from 3 to 4, then back twice to 2.
  cutter_->aPlaybackToPreviousFrame->Execute();
  EXPECT_EQ(Engine(), 2);
  Key(VK_END, true);
  EXPECT_EQ(Engine(), cutter_->FramesCount() - 1) << "the last frame";
  Key(VK_HOME, true);
  EXPECT_EQ(Engine(), 0);
}

TEST_F(CutterWindow, AdDetectionFindsTheBreakAndSaveCutsIt) {
  TfKivFileProcessor* seen = nullptr;
  std::string caption, count;
  // The texts are copied while the window exists, because it is freed before Execute returns.
  // Later the pointer is only compared with null, not followed.
  test::AnswerWindow("TfKivFileProcessor", [&](HWND) {
    seen = fKivFileProcessor;
    caption = seen->Caption();
    count = seen->lInfo->Caption();
  });
  cutter_->aFilesRunAdDetector->Execute();
  ASSERT_NE(seen, nullptr) << "the detection window was shown";
  EXPECT_EQ(caption, "AD blocks detection stage");
  EXPECT_EQ(count, "AD blocks detected: 0");
  EXPECT_EQ(fKivFileProcessor, nullptr) << "freed after its run";
  ASSERT_TRUE(fs::exists(CutListSidePath(recording_))) << "the scan wrote its cut list";
  std::vector<CutRange> found = Ranges();
  ASSERT_EQ(found.size(), 1u) << "one block in 40 s";
  // The block should run from about frame 512 to frame 887 (20.48 and 35.48 times 25), give or
  // take one second.
  EXPECT_NEAR(found[0].start / 25.0, 20.48, 1.0);
  EXPECT_NEAR(found[0].end / 25.0, 35.48, 1.0);

  // Saving onto the open file itself is refused before anything starts.
  auto stamp = fs::last_write_time(recording_);
  test::ClickWhenShown("TKivSkinMessage", "btnOk");
  SaveAs(recording_);
  // An unchanged write time shows that the recording was not touched, even though overwriting was
  // confirmed in the dialog.
  EXPECT_EQ(fs::last_write_time(recording_), stamp);

  std::string clean = out_ + "KivOne-clean.mpeg";
  // With the old output gone no overwrite question comes up, and the file found afterwards must be
  // from this run.
  fs::remove(clean);
  bool progress_seen = false;
  test::AnswerWindow("TfKivProgress", [&](HWND) { progress_seen = true; });
  SaveAs(clean);
  ASSERT_TRUE(fs::exists(clean));
  EXPECT_TRUE(progress_seen);
  EXPECT_FALSE(cutter_->Cutting());
  int removed = static_cast<int>(cutter_->TimeLine->CutList().TotalLength());
  // The expected length is based on the nominal 1000 frames, not on the engine's count, which may
  // differ by one.
  ExpectCut("KivOne-clean.mpeg", kFrames - removed);
}

TEST_F(CutterWindow, AHandMarkedRangeIsCutTheSame) {
  fs::remove(CutListSidePath(recording_));
  // SetUp has already opened the recording with the list the detection test wrote, so it is opened
  // again once that file is gone.
  ASSERT_EQ(cutter_->OpenFile(recording_), S_OK);
  SeekTo(100);
  Key('I');
  SeekTo(199);
  Key('O');
  ASSERT_EQ(Ranges(), (std::vector<CutRange>{{100, 199}}));
  std::string out = out_ + "KivOne-hand.mpeg";
  fs::remove(out);
  SaveAs(out);
  ASSERT_TRUE(fs::exists(out));
  // Both ends of a range are cut: 100 to 199 is 100 frames, which leaves 900.
  ExpectCut("KivOne-hand.mpeg", kFrames - 100);
}

TEST_F(CutterWindow, EscAbortsACutAndOnlyEscActsDuringIt) {
  SeekTo(10);
  Key('I');
  SeekTo(20);
  Key('O');
  std::string out = out_ + "KivOne-aborted.mpeg";
  fs::remove(out);
  // -1 is no possible count, so it would show that the progress window never came up.
  int ranges_during = -1;
  std::string name_during;
  // During the cut: Delete and Ctrl+O do nothing, Esc stops it.
  test::AnswerWindow("TfKivProgress", [&](HWND) {
    WORD k = VK_DELETE;
    cutter_->FormKeyDown(cutter_, k, 0);
    ranges_during = cutter_->TimeLine->CutList().Count();
    k = 'O';
    cutter_->FormKeyDown(cutter_, k, 0);
    name_during = cutter_->FileName();
    k = VK_ESCAPE;
    cutter_->FormKeyDown(cutter_, k, 0);
  });
  SaveAs(out);
  EXPECT_EQ(ranges_during, 1);
  EXPECT_EQ(name_during, recording_);
  EXPECT_FALSE(fs::exists(out)) << "the aborted cut leaves no file";
  // Starts as true, so the check fails if the handler still forbids closing.
  bool closed = true;
  EXPECT_FALSE(cutter_->Cutting());
  cutter_->FormCloseQuery(cutter_, closed);
  EXPECT_TRUE(closed) << "closing is allowed again";
}

TEST(AdDetectionWindow, AnAbortedScanIsNotASuccess) {
  // The recording of the suite above is there: this suite runs after it.
  test::InitApp();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  std::string rec = test::FolderFromEnvironment("KIV_TEST_OUT") + "KivOne.mpeg";
  // Run alone in an empty output folder, this test stops here, as it makes no recording itself.
  ASSERT_TRUE(fs::exists(rec));
  fs::remove(CutListSidePath(rec));
  TfKivFileProcessor w(nullptr);
  // The click is posted, so the callback returns before the abort is handled.
  test::AnswerWindow("TfKivFileProcessor", [](HWND window) { PostMessageA(test::FindNamed(window, "btnAbort"), BM_CLICK, 0, 0); });
  EXPECT_EQ(w.Run(rec, 2), DetectionOutcome::kUnfinished);
  TfKivFileProcessor scenes(nullptr);
  std::string caption, count;
  test::AnswerWindow("TfKivFileProcessor", [&](HWND window) {
    caption = scenes.Caption();
    count = scenes.lInfo->Caption();
    PostMessageA(test::FindNamed(window, "btnAbort"), BM_CLICK, 0, 0);
  });
  // Run with 1 instead of 2, the same window looks for scenes and shows other texts.
  scenes.Run(rec, 1);
  EXPECT_EQ(caption, "Scenes detection phase");
  EXPECT_EQ(count, "Scenes detected: 0");
  TfKivFileProcessor bad(nullptr);
  EXPECT_EQ(bad.Run(test::FolderFromEnvironment("KIV_TEST_OUT") + "missing.mpeg", 2), DetectionOutcome::kNotStarted) << "no window, no run";
  CoUninitialize();
}

}  // namespace
}  // namespace kiv::app
