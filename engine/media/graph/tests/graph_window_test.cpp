// The graph base's video window, screen-saver guard and power suspension.
#include "test_graph.h"

#include <gtest/gtest.h>
#include <uuids.h>

namespace {

// The tests compare this whole word with what Windows reports back, so the flags must match the
// ones the suspension sets bit for bit.
constexpr EXECUTION_STATE kKeepOn = ES_CONTINUOUS | ES_USER_PRESENT | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;

BOOL ScreenSaverActive() {
  // The start value is neither TRUE nor FALSE, so a call that writes nothing fails the comparison
  // in SetUp instead of passing by chance.
  BOOL active = -7;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  return active;
}
void SetScreenSaverActive(BOOL on) { SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, on, nullptr, 0); }

// Each test starts from the same state: no guard in use, the screen saver on, and a 320x240 parent
// window. Graphs local to a test body are gone before TearDown destroys the parent, and the COM
// scope, being a member, outlasts both.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failure here ends SetUp early but TearDown still runs, which is why saved_ has a default
    // and parent_ is tested for null there.
    ASSERT_EQ(kiv::ScreenSaverGuard::UseCount(), 0) << "no graph may outlive a test";
    saved_ = ScreenSaverActive();
    // Forcing the setting on makes a suspension visible as a change from TRUE to FALSE, whatever
    // the machine had before.
    SetScreenSaverActive(TRUE);
    ASSERT_EQ(ScreenSaverActive(), TRUE);
    parent_ = CreateWindowA("STATIC", "video", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    ShowWindow(parent_, SW_SHOWNOACTIVATE);
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    SetScreenSaverActive(saved_);
  }
  // A playback graph with a video renderer, attached to the parent window.
  void Attach(TestGraph& g) {
    // A failed ASSERT leaves only this helper and not the test that called it, so the first test
    // checks window() for itself.
    ASSERT_EQ(g.CreateGraph(), S_OK);
    ASSERT_EQ(g.BuildPlayback(StreamPath("mpeg1.mpg").c_str()), S_OK);
    ASSERT_EQ(g.SetParentHwnd(parent_), S_OK);
  }

  ComScope com;
  BOOL saved_ = TRUE;
  HWND parent_ = nullptr;
};

TEST_F(GraphWindowTest, TheVideoWindowBecomesAHiddenChildFittedToTheParent) {
  TestGraph g;
  Attach(g);
  ASSERT_NE(g.window(), nullptr);
  OAHWND owner = 0;
  // The start values differ from the expected ones, so an out value that is never written shows up
  // as a failure.
  long style = 0, visible = 5, left = -1, top = -1, width = 0, height = 0;
  g.window()->get_Owner(&owner);
  EXPECT_EQ(reinterpret_cast<HWND>(owner), parent_);
  g.window()->get_WindowStyle(&style);
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS), WS_CHILD | WS_CLIPSIBLINGS);
  g.window()->GetWindowPosition(&left, &top, &width, &height);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  // The parent is a popup without a border, so its client area is the full 320x240.
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  LONG shown = 5;
  EXPECT_EQ(g.GetVideoWindowVisible(&shown), S_OK);
  EXPECT_EQ(shown, 0) << "owner word 0 attaches the window hidden";
  EXPECT_EQ(g.GetVideoWindowVisible(nullptr), E_POINTER);

  LONG w = 0, h = 0;
  EXPECT_EQ(g.GetTrueWindowSize(&w, &h), S_OK);
  // This is the size of the video in the stream, not the 320x240 the window was fitted to.
  EXPECT_EQ(w, 176);
  EXPECT_EQ(h, 144);
  EXPECT_EQ(g.GetTrueWindowSize(nullptr, &h), E_POINTER);

  // The same parent again only refits the window to its client area.
  SetWindowPos(parent_, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(g.SetParentHwnd(parent_), S_OK);
  g.window()->GetWindowPosition(&left, &top, &width, &height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 100);

  // A non-zero owner word attaches it shown.
  g.SetOwner(1);
  // InitVideoWindow is called directly because passing the same parent again would only refit the
  // window and not read the owner word.
  EXPECT_TRUE(SUCCEEDED(g.InitVideoWindow()));
  g.window()->get_Visible(&visible);
  EXPECT_EQ(visible, kiv::kOaTrue);
  g.SetOwner(0);

  // No parent: detached and hidden.
  EXPECT_TRUE(SUCCEEDED(g.SetParentHwnd(nullptr)));
  g.window()->get_Owner(&owner);
  EXPECT_EQ(owner, 0);
  g.window()->get_Visible(&visible);
  EXPECT_EQ(visible, kiv::kOaFalse);
  // The renderer's own answer is the expected value, so the check holds whatever code the renderer
  // returns.
  long direct = g.window()->HideCursor(kiv::kOaTrue);
  EXPECT_EQ(g.HideCursor(-1), direct) << "HideCursor forwards to the video window";
}

TEST_F(GraphWindowTest, ShowingTheVideoSuspendsTheScreenSaverOnceUntilStop) {
  TestGraph g;
  Attach(g);
  EXPECT_EQ(g.SetVideoWindowVisible(kiv::kOaTrue), S_OK);
  EXPECT_EQ(ScreenSaverActive(), FALSE);
  EXPECT_EQ(kiv::ScreenSaverGuard::SuspensionCount(), 1);
  // SetThreadExecutionState answers the state this thread had before.
  EXPECT_EQ(SetThreadExecutionState(kKeepOn), kKeepOn);

  EXPECT_EQ(g.SetVideoWindowVisible(kiv::kOaTrue), S_OK) << "already shown: nothing changes";
  EXPECT_EQ(kiv::ScreenSaverGuard::SuspensionCount(), 1);
  EXPECT_EQ(g.SetVideoWindowVisible(kiv::kOaFalse), S_OK);
  LONG shown = 5;
  g.GetVideoWindowVisible(&shown);
  EXPECT_EQ(shown, kiv::kOaFalse);
  EXPECT_EQ(ScreenSaverActive(), FALSE) << "hiding keeps the suspension";

  EXPECT_EQ(g.Stop(), S_OK);
  EXPECT_EQ(ScreenSaverActive(), TRUE);
  EXPECT_EQ(kiv::ScreenSaverGuard::SuspensionCount(), 0);
  // ES_CONTINUOUS alone means that no requirement is held, so setting it here changes nothing.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);

  // Stop resets the execution state even when nothing was suspended.
  SetThreadExecutionState(kKeepOn);
  EXPECT_EQ(g.Stop(), S_OK);
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
}

TEST_F(GraphWindowTest, TheFirstGraphSavesTheSettingAndTheLastOneRestoresIt) {
  // Both graphs are on the heap so that the test decides when each one dies.
  auto* first = new TestGraph;
  EXPECT_EQ(kiv::ScreenSaverGuard::UseCount(), 1);
  EXPECT_EQ(kiv::ScreenSaverGuard::SavedState(), TRUE);
  // Changed between the two graphs on purpose: a second read of the setting would turn the saved
  // TRUE into FALSE.
  SetScreenSaverActive(FALSE);
  auto* second = new TestGraph;
  EXPECT_EQ(kiv::ScreenSaverGuard::UseCount(), 2);
  EXPECT_EQ(kiv::ScreenSaverGuard::SavedState(), TRUE) << "a second graph does not read the setting again";
  delete first;
  // One graph is still in use, so the count is 1 and the saved TRUE is not written back yet.
  EXPECT_EQ(ScreenSaverActive(), FALSE);
  delete second;
  EXPECT_EQ(ScreenSaverActive(), TRUE);
  EXPECT_EQ(kiv::ScreenSaverGuard::UseCount(), 0);
}

// Both guards share one count. It goes 1, 2, then 1, 0 with plain resumes; after two more
// suspensions the forced resume takes it from 2 to 0 with no resume from b.
TEST_F(GraphWindowTest, SuspensionsNestAcrossGuardsAndAForcedResumeEndsThemAll) {
  kiv::ScreenSaverGuard a, b;
  a.Suspend();
  b.Suspend();
  EXPECT_EQ(ScreenSaverActive(), FALSE);
  a.Resume(false);
  EXPECT_EQ(ScreenSaverActive(), FALSE) << "one suspension is left";
  b.Resume(false);
  EXPECT_EQ(ScreenSaverActive(), TRUE);
  a.Suspend();
  b.Suspend();
  a.Resume(true);
  EXPECT_EQ(ScreenSaverActive(), TRUE);
  EXPECT_EQ(kiv::ScreenSaverGuard::SuspensionCount(), 0);
}

}  // namespace
