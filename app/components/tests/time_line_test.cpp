/*
 * Drives a time line on a form that is never shown and compares real window rectangles with the
 * frame arithmetic. The fixture makes the strip 500 pixels wide, so with 1000 frames a pixel
 * stands for two frames and the expected numbers can be worked out by hand. One test moves the
 * position and marker lines. The other adds, clicks, deletes and merges bars in one sequence, so
 * its later expectations depend on the earlier steps.
 */
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/components/time_line.h"

namespace kiv::app {
namespace {

// The window's own visible flag (the test form itself is never shown).
bool Shown(forms::Control* c) { return GetWindowLongA(c->Handle(), GWL_STYLE) & WS_VISIBLE; }

struct TimeLineFixture : ::testing::Test {
  void SetUp() override {
    test::InitApp();
    form = new forms::Form(nullptr, "TTimeLineTest");
    form->SetClientSize(520, 60);
    line = new TKivTimeLine(form);
    line->SetBounds(0, 0, 500, 24);
    line->SetParent(form);
    form->Create();
  }
  void TearDown() override { delete form; }
  RECT WindowRect(forms::Control* c) {
    RECT r;
    GetWindowRect(c->Handle(), &r);
    // Both corners go from screen to time line coordinates, so left compares directly with
    // FramePosToX.
    MapWindowPoints(nullptr, line->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  forms::Form* form = nullptr;
  TKivTimeLine* line = nullptr;
};

TEST_F(TimeLineFixture, PositionMarkerAndGeometry) {
  line->SetFramesCount(1000);
  line->SetPosition(250);
  EXPECT_EQ(line->FramePosToX(250), 125);
  EXPECT_EQ(WindowRect(line->PositionLine()).left, 125) << "the position line sits at the frame's x";
  EXPECT_EQ(WindowRect(line->PositionLine()).right - WindowRect(line->PositionLine()).left, 1);

  struct Row { int frame, expect; };
  // Order matters: the two rejected frames must leave the earlier 250 in place, the frame equal to
  // the count is accepted, and the last row leaves position 0 for the marker check below.
  for (Row r : {Row{-1, 250}, Row{1001, 250}, Row{1000, 1000}, Row{0, 0}}) {
    line->SetPosition(r.frame);
    EXPECT_EQ(line->Position(), r.expect) << "SetPosition(" << r.frame << ")";
  }
  EXPECT_FALSE(Shown(line->MarkerLine())) << "no marker at start";
  line->ShowMarker();
  EXPECT_TRUE(Shown(line->MarkerLine()));
  EXPECT_EQ(WindowRect(line->MarkerLine()).left, 0) << "a marker at position 0 sits at x 0";
  line->HideMarker();
  EXPECT_FALSE(Shown(line->MarkerLine()));
  line->SetFramesCount(-5);
  EXPECT_EQ(line->FramesCount(), 1000) << "a negative count is ignored";
}

TEST_F(TimeLineFixture, BarsFocusDeleteAndMerge) {
  EXPECT_EQ(line->CutList().Add({1, 2}), -1) << "no frames yet: nothing can be added";
  line->SetFramesCount(1000);
  line->CutList().Add({300, 400});
  // Added second but sorted first, because the list orders by start frame. Frames 200 to 299 stay
  // free, so the two ranges do not merge.
  line->CutList().Add({100, 199});
  ASSERT_EQ(line->CutList().Count(), 2);
  EXPECT_EQ(line->CutList().Item(0), (CutRange{100, 199}));
  TTimeLineStrip* first = line->CutList().Bar(0);
  TTimeLineStrip* second = line->CutList().Bar(1);
  RECT r = WindowRect(first);
  EXPECT_EQ(r.left, 50);
  // 99 frames at half a pixel each give 49.5, cut to 49.
  EXPECT_EQ(r.right - r.left, 49);
  EXPECT_EQ(line->FocusedBar(), first) << "the bar added last is focused";
  EXPECT_EQ(first->Colour(), TKivTimeLine::kFocusedBar);
  EXPECT_EQ(second->Colour(), TKivTimeLine::kBar);

  // A click on the other bar focuses it.
  SendMessageA(second->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(line->FocusedBar(), second);
  EXPECT_EQ(first->Colour(), TKivTimeLine::kBar);
  line->Delete();
  // The click moved the focus to {300, 400}, so that range went and {100, 199} stayed.
  ASSERT_EQ(line->CutList().Count(), 1);
  EXPECT_EQ(line->CutList().Item(0), (CutRange{100, 199}));
  EXPECT_EQ(line->FocusedBar(), nullptr) << "after a delete no bar is focused";
  line->Delete();
  EXPECT_EQ(line->CutList().Count(), 1) << "a delete without a focused bar does nothing";

  // A range touching the one there becomes one bar with it.
  line->CutList().Add({200, 260});
  ASSERT_EQ(line->CutList().Count(), 1);
  EXPECT_EQ(line->CutList().Item(0), (CutRange{100, 260}));
  EXPECT_EQ(line->FocusedBar(), line->CutList().Bar(0));

  // A one-frame range is visible when added and follows the geometry after a resize.
  line->CutList().Add({900, 900});
  TTimeLineStrip* thin = line->CutList().Bar(1);
  // Add asks for a minimum width; the layout after a resize does not, so the same bar shrinks to 0
  // below.
  EXPECT_EQ(WindowRect(thin).right - WindowRect(thin).left, 2);
  line->SetBounds(0, 0, 400, 24);
  EXPECT_EQ(WindowRect(thin).right - WindowRect(thin).left, 0);
  // Frame 100 of 1000 on 400 pixels.
  EXPECT_EQ(WindowRect(line->CutList().Bar(0)).left, 40);
  line->CutList().Clear();
  EXPECT_EQ(line->CutList().Count(), 0);
  EXPECT_EQ(line->FocusedBar(), nullptr);
}

}  // namespace
}  // namespace kiv::app
