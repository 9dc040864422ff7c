// The film cutter's time line: a strip standing for the whole clip, frame 0
// at its left edge and the last frame at its right, with a thin line at the
// current frame, a black marker line where a range is being started, and a
// bar for every range to be cut out. Clicking a bar selects it (black); the
// cutter deletes the selected one. The ranges live in TCutList, sorted by
// start and merged where they overlap or touch (cut_ranges.h).
#ifndef KIV_APP_COMPONENTS_TIME_LINE_H
#define KIV_APP_COMPONENTS_TIME_LINE_H

#include "app/components/cut_ranges.h"
#include "platform/forms/actions.h"
#include "platform/forms/controls.h"

namespace kiv::app {

class TKivTimeLine;

// A plain coloured panel: the lines and the range bars.
class TTimeLineStrip : public forms::Panel {
 public:
  TTimeLineStrip(forms::Component* owner, COLORREF colour, bool bevel);
  COLORREF Colour() const { return colour_; }
  void SetColour(COLORREF c);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  forms::PopupMenu* Popup = nullptr;

 protected:
  void PaintContents(HDC dc, const RECT& r) override;

 private:
  COLORREF colour_;
  bool bevel_;
};

class TCutList {
 public:
  explicit TCutList(TKivTimeLine* time_line) : time_line_(time_line) {}
  ~TCutList() { Clear(); }
  TCutList(const TCutList&) = delete;
  TCutList& operator=(const TCutList&) = delete;

  // Adds the range, merging it with ranges it overlaps or touches; the new
  // (merged) range gets a bar, which becomes the focused one. Returns its
  // index. Needs the time line's FramesCount > 0 (-1 otherwise).
  int Add(CutRange r);
  void Clear();
  int Count() const { return ranges_.Count(); }
  const CutRange& Item(int i) const { return ranges_.At(i); }
  const CutRanges& Ranges() const { return ranges_; }
  TTimeLineStrip* Bar(int i) const { return bars_.at(i); }
  int64_t TotalLength() const { return ranges_.TotalLength(); }
  bool IsFree(int frame) const { return ranges_.IsFree(frame); }
  int PreviousBoundary(int frame) const { return ranges_.PreviousBoundary(frame); }
  int NextBoundary(int frame) const { return ranges_.NextBoundary(frame); }
  // Removes the range whose bar this is; false when none has it.
  bool RemoveBar(TTimeLineStrip* bar);
  // Lays every bar out again (no minimum width).
  void Layout();

 private:
  TKivTimeLine* time_line_;
  CutRanges ranges_;
  std::vector<TTimeLineStrip*> bars_;  // parallel to ranges_
};

class TKivTimeLine : public forms::Panel {
 public:
  static constexpr COLORREF kFocusedBar = RGB(0, 0, 0);
  static constexpr COLORREF kBar = RGB(0x80, 0x80, 0x80);

  explicit TKivTimeLine(forms::Component* owner);
  ~TKivTimeLine() override;

  forms::PopupMenu* ItemPopupMenu = nullptr;
  int FramesCount() const { return frames_; }
  // Ignored when equal to the current count or negative.
  void SetFramesCount(int count);
  int Position() const { return position_; }
  // Ignored unless 0 <= frame <= FramesCount.
  void SetPosition(int frame);
  int FramePosToX(int frame) const;
  void UpdateIdicator();
  // The marker is the current position, shown as the black line.
  void ShowMarker();
  void HideMarker();
  int Marker() const { return marker_; }
  // Frees the focused bar's range; nothing when no bar is focused.
  void Delete();
  TCutList& CutList() { return cut_list_; }
  TTimeLineStrip* FocusedBar() const { return focused_; }
  void SetControlFocused(TTimeLineStrip* bar) { focused_ = bar; }
  // A bar's mouse-down: it becomes the focused (black) bar.
  void OnItemMouseDown(forms::Control* sender);
  TTimeLineStrip* PositionLine() const { return position_line_; }
  TTimeLineStrip* MarkerLine() const { return marker_line_; }

  void SetBounds(int left, int top, int width, int height) override;
  // The strip's colour (CLR_INVALID: the painter's panel).
  COLORREF Colour = CLR_INVALID;

 protected:
  void PaintContents(HDC dc, const RECT& r) override;

 private:
  int frames_ = 0, position_ = 0, marker_ = -1;
  TTimeLineStrip* focused_ = nullptr;
  TTimeLineStrip *position_line_, *marker_line_;
  TCutList cut_list_;
};

}  // namespace kiv::app

#endif
