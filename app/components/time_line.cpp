/*
 * Draws a clip as a strip of child panels and keeps a list of cut ranges in step with the bars
 * that show them. TCutList changes the ranges and the bars together, so the same index means the
 * same cut in both. TKivTimeLine holds the frame count, position, marker and focused bar, and
 * places its two lines again through UpdateIdicator whenever one of the first three or its size
 * changes. The focused bar is a plain pointer, so it has to be cleared before or right after its
 * bar is deleted.
 */
#include "app/components/time_line.h"

namespace kiv::app {

// ---- TTimeLineStrip

TTimeLineStrip::TTimeLineStrip(forms::Component* owner, COLORREF colour, bool bevel)
    : forms::Panel(owner), colour_(colour), bevel_(bevel) {}

void TTimeLineStrip::SetColour(COLORREF c) {
  colour_ = c;
  Invalidate();
}

void TTimeLineStrip::PaintContents(HDC dc, const RECT& r) {
  HBRUSH b = CreateSolidBrush(colour_);
  FillRect(dc, &r, b);
  DeleteObject(b);
  if (bevel_) {
    RECT e = r;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
}

LRESULT TTimeLineStrip::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CONTEXTMENU && Popup) {
    // The coordinates are signed: on a monitor left of or above the primary one they are negative,
    // and without the casts the menu would open far away.
    Popup->Popup(Handle(), (short)LOWORD(lp), (short)HIWORD(lp));
    return 0;
  }
  return forms::Panel::WndProc(msg, wp, lp);
}

// ---- TCutList

int TCutList::Add(CutRange r) {
  if (time_line_->FramesCount() <= 0) return -1;
  CutAddResult result = ranges_.Add(r);
  // The indexes refer to the bars as they were before this call, so erasing from the back keeps
  // the remaining ones valid. With a bar for {100, 199}, adding {200, 260} removes bar 0 and puts
  // one for {100, 260} at index 0.
  for (auto it = result.absorbed.rbegin(); it != result.absorbed.rend(); ++it) {
    TTimeLineStrip* old = bars_[*it];
    // Without this the recolouring below would touch a deleted panel.
    if (time_line_->FocusedBar() == old) time_line_->SetControlFocused(nullptr);
    bars_.erase(bars_.begin() + *it);
    delete old;
  }
  if (TTimeLineStrip* f = time_line_->FocusedBar()) f->SetColour(TKivTimeLine::kBar);
  auto* bar = new TTimeLineStrip(time_line_, TKivTimeLine::kFocusedBar, true);
  bar->OnMouseDown = [this](forms::Control* c, int, int, int) { time_line_->OnItemMouseDown(c); };
  bar->Popup = time_line_->ItemPopupMenu;
  time_line_->SetControlFocused(bar);
  bars_.insert(bars_.begin() + result.index, bar);
  BarPlace p = RangeBar(ranges_.At(result.index), time_line_->Width(), time_line_->FramesCount(), true);
  bar->SetBounds(p.left, 0, p.width, time_line_->Height());
  bar->SetParent(time_line_);
  // Bars go beneath their siblings, so the position and marker lines stay visible across them.
  SetWindowPos(bar->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return result.index;
}

void TCutList::Clear() {
  for (TTimeLineStrip* bar : bars_) delete bar;
  bars_.clear();
  ranges_.Clear();
  time_line_->SetControlFocused(nullptr);
}

// Deletes the bar but leaves the focus alone, so a caller must drop the focus first, as
// TKivTimeLine::Delete does.
bool TCutList::RemoveBar(TTimeLineStrip* bar) {
  for (size_t i = 0; i < bars_.size(); ++i) {
    if (bars_[i] != bar) continue;
    ranges_.RemoveAt(static_cast<int>(i));
    bars_.erase(bars_.begin() + i);
    delete bar;
    return true;
  }
  return false;
}

void TCutList::Layout() {
  if (time_line_->FramesCount() == 0) return;
  for (size_t i = 0; i < bars_.size(); ++i) {
    BarPlace p = RangeBar(ranges_.At(static_cast<int>(i)), time_line_->Width(), time_line_->FramesCount(), false);
    bars_[i]->SetBounds(p.left, 0, p.width, time_line_->Height());
  }
}

// ---- TKivTimeLine

TKivTimeLine::TKivTimeLine(forms::Component* owner) : forms::Panel(owner), cut_list_(this) {
  SetCaption("");
  position_line_ = new TTimeLineStrip(this, RGB(255, 255, 255), false);
  position_line_->SetName("PositionLine");
  position_line_->SetBounds(0, 0, 1, Height());
  position_line_->SetParent(this);
  marker_line_ = new TTimeLineStrip(this, RGB(0, 0, 0), false);
  marker_line_->SetName("MarkerLine");
  marker_line_->SetBounds(-1, 0, 1, Height());
  marker_line_->SetVisible(false);
  marker_line_->SetParent(this);
}

// Deletes the bars while this object and its panel base are still whole, since clearing also
// writes the focus here.
TKivTimeLine::~TKivTimeLine() { cut_list_.Clear(); }

void TKivTimeLine::SetFramesCount(int count) {
  if (count == frames_ || count < 0) return;
  frames_ = count;
  UpdateIdicator();
  Invalidate();
}

void TKivTimeLine::SetPosition(int frame) {
  if (frame < 0 || frame > frames_) return;
  position_ = frame;
  UpdateIdicator();
}

int TKivTimeLine::FramePosToX(int frame) const { return app::FramePosToX(frame, Width(), frames_); }

static void ToFront(forms::Control* c) {
  if (c->Handle()) SetWindowPos(c->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TKivTimeLine::UpdateIdicator() {
  position_line_->SetLeft(frames_ == 0 ? 0 : FramePosToX(position_));
  // The marker is raised after the position line, so it covers that line when both stand on the
  // same frame.
  ToFront(position_line_);
  if (marker_ >= 0) {
    marker_line_->SetLeft(FramePosToX(marker_));
    ToFront(marker_line_);
    marker_line_->SetVisible(true);
  } else {
    marker_line_->SetVisible(false);
  }
}

void TKivTimeLine::ShowMarker() {
  marker_ = position_;
  UpdateIdicator();
}

void TKivTimeLine::HideMarker() {
  marker_ = -1;
  UpdateIdicator();
}

void TKivTimeLine::Delete() {
  if (!focused_) return;
  TTimeLineStrip* bar = focused_;
  focused_ = nullptr;
  cut_list_.RemoveBar(bar);
}

void TKivTimeLine::OnItemMouseDown(forms::Control* sender) {
  auto* bar = dynamic_cast<TTimeLineStrip*>(sender);
  // The two lines are strips as well, but they stand for no range and can't take the focus.
  if (!bar || bar == position_line_ || bar == marker_line_) return;
  // Grey first, then black: a second click on the focused bar leaves it black.
  if (focused_) focused_->SetColour(kBar);
  bar->SetColour(kFocusedBar);
  focused_ = bar;
}

void TKivTimeLine::PaintContents(HDC dc, const RECT& r) {
  if (Colour == CLR_INVALID) {
    forms::Panel::PaintContents(dc, r);
    return;
  }
  HBRUSH b = CreateSolidBrush(Colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void TKivTimeLine::SetBounds(int left, int top, int width, int height) {
  // The base takes the new size first, because the layout and the line positions below are
  // computed from Width() and Height().
  forms::Panel::SetBounds(left, top, width, height);
  cut_list_.Layout();
  position_line_->SetHeight(height);
  marker_line_->SetHeight(height);
  UpdateIdicator();
}

}  // namespace kiv::app
