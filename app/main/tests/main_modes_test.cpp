// The main window's modes, toolbox and scrubber as a real window, without
// an engine (no unit is started; the controls are what is checked).
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/forms/author.h"
#include "app/main/main_window.h"

namespace kiv::app {
namespace {

// Drives a real main window by setting modes, clicking buttons, firing a timer and calling the
// player's progress handlers directly, then reads the result back from the controls. SetUp
// initialises the test application before it builds and creates the window, and TearDown deletes
// it, so each test starts from a new window. The tests reach controls by name through C and call
// the window's own methods through main. Within a test the steps build on each other, since later
// checks rely on the mode, position or tag that earlier ones left.
class MainModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    main = new TfKivMain(nullptr);
    main->Create();
  }
  void TearDown() override { delete main; }
  template <class T = forms::Control>
  T* C(const char* name) { return main->Find<T>(name); }
  TfKivMain* main;
};

TEST_F(MainModesTest, TheControlMatrixOfEachMode) {
  const char* vcr_controls[] = {"sbRecord", "sbPause", "sbTimeShift", "sbShowImageControls", "sbSnapShot",
                                "sbAdDetector"};
  const char* file_controls[] = {"sbLoop", "sbPlay", "sbPrevious", "sbNext", "sbPlayListToggle",
                                 "sbFrameStepBackward", "sbFrameStepForward", "sbFastForward", "sbFastBackward"};
  struct Case {
    TOperatingMode mode;
    const char* word;
    bool vcr, file, file_indicator;
  } cases[] = {
      {omFile, "FILE", false, true, true},
      {omDvd, "DVD", false, true, true},  // only off unchecks the indicators
      {omOff, "OFF", false, false, false},
  };
  // The order of the rows counts: DVD expects the file indicator still checked from the FILE row
  // before it, and OFF comes last so that the check after the loop sees the buttons as off leaves
  // them.
  for (const Case& c : cases) {
    main->SetMode(c.mode);
    EXPECT_EQ(main->Mode(), c.mode);
    EXPECT_EQ(C<forms::Label>("lMode")->Caption(), c.word);
    for (const char* n : vcr_controls) EXPECT_EQ(C(n)->Enabled(), c.vcr) << c.word << " " << n;
    for (const char* n : file_controls) EXPECT_EQ(C(n)->Enabled(), c.file) << c.word << " " << n;
    EXPECT_EQ(C<forms::CheckBox>("sbIndicatorFile")->Checked(), c.file_indicator) << c.word;
    EXPECT_FALSE(C("sbStop")->Enabled()) << "the stop action ran";
    EXPECT_EQ(C<forms::Label>("lMode")->GetFont().colour, 0x808080u);
  }
  EXPECT_FALSE(C<forms::SpeedButton>("sbPlayerToggle")->Down()) << "off raises both mode buttons";
}

TEST_F(MainModesTest, ToolboxScrollsWithinItsLimits) {
  // Writes each button as its left edge plus v or h for visible or hidden, so one string compares
  // position and visibility together.
  auto lefts = [&] {
    std::string s;
    for (const char* n : {"sbFilmArchive", "sbEPG", "sbPlayListToggle", "sbDvdAuthor", "sbHelp"})
      s += std::to_string(C(n)->Left()) + (C(n)->Visible() ? "v " : "h ");
    return s;
  };
  EXPECT_EQ(lefts(), "15v 47v 79v 111h 143h ");
  auto* right = C<forms::SpeedButton>("sbScrollPanelRight");
  auto* left = C<forms::SpeedButton>("sbScrollPanelLeft");
  // One click moves the row by 32 pixels: 15 becomes -17, which hides the first button, and 143
  // becomes 111, which shows the last.
  right->Click();
  EXPECT_EQ(lefts(), "-17h 15v 47v 79v 111h ");
  right->Click();
  right->Click();
  EXPECT_EQ(lefts(), "-81h -49h -17h 15v 47v ") << "only the authoring and help buttons remain";
  // Three clicks have moved the row by 96, from 15 to -81; this fourth one must change nothing.
  right->Click();
  EXPECT_EQ(C("sbFilmArchive")->Left(), -81) << "no further";
  // Two clicks more than the three needed to return, so the left limit is tested as well.
  for (int i = 0; i < 5; ++i) left->Click();
  EXPECT_EQ(lefts(), "15v 47v 79v 111h 143h ") << "back to 15 at most";
  EXPECT_EQ(C("sbScrollPanelLeft")->Left(), 2) << "the scroll buttons stay";
}

TEST_F(MainModesTest, TheScrubberFollowsProgressWithoutSeeking) {
  main->SetMode(omFile);
  auto* bar = C<forms::TrackBar>("tbProgress");
  int seeks = 0;
  auto kept = bar->OnChange;
  // Counts change events in place of the window's own handler, so a position set by the progress
  // calls would show up here if it raised the event.
  bar->OnChange = [&](forms::TrackBar* t) { ++seeks; };
  main->ehPlayerProgressBegin(0, 90061000, 3000);
  EXPECT_TRUE(bar->Enabled());
  EXPECT_EQ(bar->Max(), 90061000);
  EXPECT_EQ(bar->Position(), 3000);
  EXPECT_EQ(C<forms::Label>("lTime1")->Caption(), "00:00:03");
  // 90061000 ms is 90061 s: 25 hours (90000 s), 1 minute and 1 second.
  main->ehPlayerProgress(90061000);
  EXPECT_EQ(C<forms::Label>("lTime1")->Caption(), "25:01:01") << "hours are not wrapped";
  bar->SetTag(1);  // the user holds it
  main->ehPlayerProgress(5000);
  EXPECT_EQ(bar->Position(), 90061000);
  bar->SetTag(0);
  main->ehPlayerProgressEnd();
  EXPECT_FALSE(bar->Enabled());
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(seeks, 0) << "progress never seeks";
  // A position set from outside the progress calls must still raise the event; this also proves
  // that the zero count above was not due to a dead handler.
  bar->SetPosition(1234);
  EXPECT_EQ(seeks, 1) << "the change event is back";
  // The counting handler refers to a local of this test, while the window lives until TearDown, so
  // it must not stay attached.
  bar->OnChange = kept;
}

TEST_F(MainModesTest, SlidesOverTheFullScreenPictureAndBack) {
  main->ShowForm();
  main->SetBounds(100, 50, main->Width(), main->Height());
  main->DockFromFullScreen();
  EXPECT_EQ(main->Left(), 100) << "not floating: docking does nothing";
  main->FloatOverFullScreen();
  EXPECT_TRUE(main->SkinForm->StayOnTop());
  // 13 * 31 + 11 is 414, so the window hangs off the left edge of the screen with its rightmost
  // 414 pixels showing.
  EXPECT_EQ(main->Left(), -main->Width() + 13 * 31 + 11);
  EXPECT_EQ(main->Top(), GetSystemMetrics(SM_CYSCREEN) - 13 * 9);
  int left = main->Left();
  // A repeated call must not take the floating place as the one to return to, or the docking below
  // would not end at 100, 50.
  main->FloatOverFullScreen();
  EXPECT_EQ(main->Left(), left) << "already floating";
  main->DockFromFullScreen();
  EXPECT_FALSE(main->SkinForm->StayOnTop());
  EXPECT_EQ(main->Left(), 100);
  EXPECT_EQ(main->Top(), 50);
}

TEST_F(MainModesTest, RewindStopsAtTheStartAndLeavesWithTheMode) {
  // Without a player the timer stops itself; in another mode too.
  main->SetMode(omFile);
  // A tag other than zero, so that the zero read at the end shows it was cleared.
  main->TimerBwEmulation->SetTag(4);
  main->TimerBwEmulation->SetEnabled(true);
  main->TimerBwEmulation->Fire();
  EXPECT_FALSE(main->TimerBwEmulation->Enabled());
  // The timer has just stopped itself; it is started again so that the mode change has something
  // to stop.
  main->TimerBwEmulation->SetEnabled(true);
  main->SetMode(omOff);
  EXPECT_FALSE(main->TimerBwEmulation->Enabled()) << "the stop action ends the rewind";
  EXPECT_EQ(main->TimerBwEmulation->Tag(), 0);
}

// Each start-up action by its index in the actions window's list; the
// wizard's own (4) needs the engine's archive, which is missing here, so it
// opens nothing and changes no mode.
TEST_F(MainModesTest, StartUpActionsPressTheirButtons) {
  // The rows after action 1 expect the FILE mode it left, so they must follow it.
  const struct {
    int action;
    TOperatingMode mode;
    const char* word;
  } cases[] = {
      {0, omVcr, "REC"}, {1, omFile, "FILE"}, {4, omFile, "FILE"}, {7, omFile, "FILE"}, {-1, omFile, "FILE"},
  };
  main->PerformStartAction(0);
  EXPECT_EQ(main->Mode(), omOff) << "a disabled VCR button (no video device) is not pressed";
  // Enabled by hand, so that action 0 in the first row can press it and reach REC.
  C("sbRecorderToggle")->SetEnabled(true);
  for (const auto& c : cases) {
    main->PerformStartAction(c.action);
    EXPECT_EQ(main->Mode(), c.mode) << c.action;
    EXPECT_EQ(C<forms::Label>("lMode")->Caption(), c.word) << c.action;
  }
  EXPECT_TRUE(C<forms::SpeedButton>("sbPlayerToggle")->Down());
  EXPECT_EQ(fKivAuthor, nullptr) << "no wizard without the engine";
}

}  // namespace
}  // namespace kiv::app
