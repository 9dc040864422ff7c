// The preview window's sizes and stored values, as a real window.
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/forms/preview.h"
#include "app/forms/tests/fake_host.h"

namespace kiv::app {
namespace {

// Deletes the key the window keeps its values in. The result is ignored because a missing key is
// the normal case on a first run.
void ClearStored() { RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Brindlecast\\app_forms_tests\\fKivPreview"); }

// Gives each test a new window over an empty key. A test may delete the window and put another in
// the same pointer to act out a restart; TearDown deletes whatever the pointer holds then.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    // Must come before the window is built, since the constructor takes its check marks and aspect
    // from the key.
    ClearStored();
    preview = new TfKivPreview(nullptr, &host);
  }
  void TearDown() override {
    // The window goes before the key: its values are in the registry once it has been destroyed,
    // so clearing first could leave them for the next test.
    delete preview;
    ClearStored();
  }
  // Size of the video panel alone, without the frame and controls that the window's own Width and
  // Height include.
  SIZE Panel() const { return {preview->pScreenHolder->Width(), preview->pScreenHolder->Height()}; }
  test::RecordingHost host;
  TfKivPreview* preview;
};

TEST_F(PreviewTest, FirstStartWithoutStoredValues) {
  EXPECT_TRUE(preview->aKeepAspectRatio->Checked());
  EXPECT_FALSE(preview->aAlwaysOnTop->Checked()) << "a missing value comes up not on top";
  EXPECT_EQ(preview->CurrentAspect(), preview->aAspectRatioOriginal);
  EXPECT_FALSE(preview->aAspectRatioOriginal->Checked());
  // No unit has reported a size yet: "Original" counts as 4:3.
  EXPECT_EQ(preview->AspectRatio().horizontal, 4);
  EXPECT_EQ(preview->AspectRatio().vertical, 3);
  preview->ShowPreview();
  test::Pump();
  SIZE p = Panel();
  // The height follows from the width in whole numbers: a panel 400 wide must be 400 * 3 / 4 = 300
  // high.
  EXPECT_EQ(p.cx * 3 / 4, p.cy) << p.cx << "x" << p.cy;
}

TEST_F(PreviewTest, OriginalSizeAndSixteenByNine) {
  preview->ShowPreview();
  preview->SetOriginalSize(720, 576);
  preview->aGoToOriginalSize->Execute();
  test::Pump();
  EXPECT_EQ(Panel().cx, 720);
  EXPECT_EQ(Panel().cy, 576);
  EXPECT_TRUE(preview->aAspectRatioOriginal->Checked());
  EXPECT_EQ(preview->LabelInfo->Caption(), "  720x576");

  preview->aAspectRatio16_9->Execute();
  test::Pump();
  EXPECT_EQ(Panel().cy, Panel().cx * 9 / 16) << Panel().cx << "x" << Panel().cy;
  EXPECT_FALSE(preview->aAspectRatioOriginal->Checked());
  // Dragging the right edge to a panel width of 640 gives 360.
  const int chrome_w = preview->Width() - Panel().cx;
  // SetWindowPos takes the outer size, so the part of the window around the panel is added to the
  // wanted 640. The height passed is the old one; the window itself must correct it to 640 * 9 /
  // 16 = 360.
  SetWindowPos(preview->Handle(), nullptr, 0, 0, 640 + chrome_w, preview->Height(), SWP_NOMOVE | SWP_NOZORDER);
  test::Pump();
  EXPECT_EQ(Panel().cx, 640);
  EXPECT_EQ(Panel().cy, 360);
  // Dragging the bottom edge to a panel height of 100 gives 177.
  const int chrome_h = preview->Height() - Panel().cy;
  // Here the height leads and the width follows: 100 * 16 / 9 is 177.7, cut to 177.
  SetWindowPos(preview->Handle(), nullptr, 0, 0, preview->Width(), 100 + chrome_h, SWP_NOMOVE | SWP_NOZORDER);
  test::Pump();
  EXPECT_EQ(Panel().cy, 100);
  EXPECT_EQ(Panel().cx, 177);
}

TEST_F(PreviewTest, FullScreenLetterBoxedAndBack) {
  preview->ShowPreview();
  preview->aAspectRatio16_9->Execute();
  test::Pump();
  RECT before;
  // Taken at 16:9 in the window, to be compared with the width after full screen.
  GetWindowRect(preview->Handle(), &before);
  // Drops the calls recorded while showing the window, so that the list below holds just those of
  // the switch to full screen.
  host.calls.clear();
  preview->aFullScreen->Execute();
  test::Pump();
  ASSERT_TRUE(preview->FullScreen());
  // The first member is the structure's size, which GetMonitorInfoA requires before the call.
  MONITORINFO mi = {sizeof mi};
  GetMonitorInfoA(MonitorFromWindow(preview->Handle(), MONITOR_DEFAULTTONEAREST), &mi);
  const int mw = mi.rcMonitor.right - mi.rcMonitor.left, mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
  EXPECT_EQ(preview->pScreenHolder->Width(), mw);
  EXPECT_EQ(preview->pScreenHolder->Height(), mw * 9 / 16);
  // The picture is centred between two bars. On a 1280x1024 monitor it is 1280 * 9 / 16 = 720 high
  // and starts at (1024 - 720) / 2 = 152; on 1920x1080 it fills the height and starts at 0.
  EXPECT_EQ(preview->pScreenHolder->Top(), (mh - mw * 9 / 16) / 2);
  // The window is higher than the screen by the control bar. SM_CYSCREEN is the primary monitor's
  // height, so the check counts on the window being there.
  EXPECT_EQ(preview->Height(), GetSystemMetrics(SM_CYSCREEN) + TfKivPreview::kControlBarHeight);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"detach", "attach"}));
  bool can_close = true;
  preview->OnCloseQuery(preview, can_close);
  EXPECT_FALSE(can_close) << "not while in full screen";
  // 4:3 fills the monitor.
  preview->aAspectRatio4_3->Execute();
  // The width leads unless the height would not fit: 1280x1024 gives 960, while 1920x1080 would
  // need 1440 and is held to 1080.
  EXPECT_EQ(preview->pScreenHolder->Height(), mw * 3 / 4 <= mh ? mw * 3 / 4 : mh);

  // Back to 16:9 before leaving, because the size saved in "before" was taken at that aspect.
  preview->aAspectRatio16_9->Execute();
  preview->aFullScreen->Execute();
  test::Pump();
  EXPECT_FALSE(preview->FullScreen());
  EXPECT_TRUE(preview->Skinned());
  EXPECT_EQ(preview->Width(), before.right - before.left) << "the saved width";
  EXPECT_EQ(Panel().cy, Panel().cx * 9 / 16) << "the height follows from the width";
  can_close = true;
  // Set after full screen has ended, so that the refusal below can come from the recording alone.
  // The flag is set to true again first because the earlier query cleared it.
  host.recording = true;
  preview->OnCloseQuery(preview, can_close);
  EXPECT_FALSE(can_close) << "not while recording";
}

TEST_F(PreviewTest, OnTopAndAspectComeBackAfterARestart) {
  preview->aAspectRatio16_9->Execute();
  preview->aAlwaysOnTop->Execute();
  ASSERT_TRUE(preview->aAlwaysOnTop->Checked());
  preview->ShowPreview();
  test::Pump();
  EXPECT_TRUE(GetWindowLongA(preview->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  delete preview;
  {
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Brindlecast\\app_forms_tests\\fKivPreview"));
    // Starts at a value that is neither 0 nor 1, so that a number left unread cannot pass for the
    // stored one.
    int on_top = -1;
    ASSERT_TRUE(reg.ReadInteger("AlwaysOnTop", &on_top));
    EXPECT_EQ(on_top, 0) << "stored inverted";
  }
  preview = new TfKivPreview(nullptr, &host);
  EXPECT_TRUE(preview->aAlwaysOnTop->Checked());
  EXPECT_TRUE(preview->aAspectRatio16_9->Checked());
  EXPECT_EQ(preview->CurrentAspect(), preview->aAspectRatio16_9);
  // Keep Aspect Ratio off disables the presets; it is kept too.
  preview->aKeepAspectRatio->Execute();
  EXPECT_FALSE(preview->aAspectRatio4_3->Enabled());
  delete preview;
  preview = new TfKivPreview(nullptr, &host);
  EXPECT_FALSE(preview->aKeepAspectRatio->Checked());
  EXPECT_FALSE(preview->aAspectRatio16_9->Enabled());
}

TEST_F(PreviewTest, DeinterlaceKeysAndTheCursor) {
  preview->aDeinterlace->Execute();
  EXPECT_TRUE(host.deinterlace);
  WORD key = 'P';
  preview->OnKeyDown(preview, key, 0);
  EXPECT_EQ(host.keys, (std::vector<WORD>{'P'})) << "other keys go to the main window";
  preview->ShowPreview();
  // Showing the window may itself call the host; clearing here leaves just the cursor calls for
  // the comparison.
  host.calls.clear();
  SendMessageA(preview->pScreenHolder->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(preview->TimerCursorHide->Enabled());
  // Runs the timer's handler at once instead of waiting for the interval. The handler hides the
  // cursor and stops the timer until the mouse moves again.
  preview->TimerCursorHide->Fire();
  EXPECT_FALSE(preview->TimerCursorHide->Enabled());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"show cursor", "hide cursor"}));
  preview->Close();
  EXPECT_EQ(host.calls.back(), "mode off");
}

// The still picture that stands in for live video lies behind the video panel
// and covers its place, in the window at any size and letter-boxed in full screen.
TEST_F(PreviewTest, TheStillCoversTheVideoPanelsPlace) {
  EXPECT_FALSE(preview->ImageStatic->Visible());
  // Compares screen rectangles, so the two windows need not have the same parent.
  auto same_place = [&] {
    RECT still, video;
    GetWindowRect(preview->ImageStatic->Handle(), &still);
    GetWindowRect(preview->pScreenHolder->Handle(), &video);
    return EqualRect(&still, &video) != 0;
  };
  // Walks down the Z order from the video panel. GW_HWNDNEXT gives the next sibling below, so
  // meeting PanelBack on the way proves that it lies behind.
  auto behind_video = [&] {
    for (HWND h = preview->pScreenHolder->Handle(); h; h = GetWindow(h, GW_HWNDNEXT))
      if (h == preview->PanelBack->Handle()) return true;
    return false;
  };
  preview->ShowPreview();
  test::Pump();
  EXPECT_TRUE(same_place()) << "at the first size";
  EXPECT_TRUE(behind_video());
  // A drag on the still moves the window: its dragging area lies in front.
  preview->ImageStatic->Show();
  const POINT centre = {preview->PanelBack->Width() / 2, preview->PanelBack->Height() / 2};
  // Returns the topmost visible child at the point. The still had to be shown first: while hidden
  // it would be skipped, and the check would say nothing about which of the two is in front.
  EXPECT_EQ(ChildWindowFromPointEx(preview->PanelBack->Handle(), centre, CWP_SKIPINVISIBLE),
            preview->epMoveFormBack->Handle());
  preview->aAspectRatio16_9->Execute();
  // Only the width grows; the height and the still's place must follow by themselves.
  SetWindowPos(preview->Handle(), nullptr, 0, 0, preview->Width() + 200, preview->Height(), SWP_NOMOVE | SWP_NOZORDER);
  test::Pump();
  EXPECT_TRUE(same_place()) << "larger, at 16:9";
  preview->aFullScreen->Execute();
  test::Pump();
  ASSERT_TRUE(preview->FullScreen());
  EXPECT_TRUE(same_place()) << "letter-boxed in full screen";
  EXPECT_LT(preview->pScreenHolder->Height(), preview->PanelBack->Height()) << "black bars around it";
  preview->aFullScreen->Execute();
  test::Pump();
  EXPECT_TRUE(same_place()) << "back in the window";
}

}  // namespace
}  // namespace kiv::app
