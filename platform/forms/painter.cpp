// The default painter: system colours, the look of an unskinned program.
#include "platform/forms/control.h"
#include "platform/forms/controls.h"

namespace kiv::forms {

// Looks for a font already made with the same face, size, weight and charset, and creates one only
// when there is none. Colour is left out of the match because a font handle has none; TextColour
// supplies it. The handles stay in fonts_ for reuse, so callers must not delete them.
HFONT Painter::FontHandle(const Font& f) {
  for (auto& [font, handle] : fonts_)
    if (font.face == f.face && font.points == f.points && font.bold == f.bold &&
        font.charset == f.charset)
      return handle;
  HDC dc = GetDC(nullptr);
  // A negative height asks for character height without internal leading: 8 points at 96 dpi gives
  // -11.
  int height = -MulDiv(f.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  HFONT h = CreateFontA(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, f.charset, 0, 0,
                        DEFAULT_QUALITY, DEFAULT_PITCH, f.face.c_str());
  fonts_.push_back({f, h});
  return h;
}

// Disabled wins over the control's own colour; CLR_INVALID in the font means it has none.
COLORREF Painter::TextColour(const Control& c) const {
  if (!c.Enabled()) return GetSysColor(COLOR_GRAYTEXT);
  return c.GetFont().colour != CLR_INVALID ? c.GetFont().colour : GetSysColor(COLOR_BTNTEXT);
}

void Painter::FillBackground(Control& c, HDC dc, const RECT& r) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
}

void Painter::DrawPanel(Panel& p, HDC dc, const RECT& r) {
  FillBackground(p, dc, r);
  RECT e = r;
  DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RECT);
}

void Painter::DrawLabel(Label& l, HDC dc, const RECT& r, bool background) {
  // Without background the text goes over whatever is already painted there.
  if (background) FillBackground(l, dc, r);
  RECT t = r;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColour(l));
  HGDIOBJ old = SelectObject(dc, FontHandle(l.GetFont()));
  DrawTextA(dc, l.Caption().c_str(), -1, &t, l.TextFlags());
  // Puts the old font back so that the cached one is not left selected in the caller's dc.
  SelectObject(dc, old);
}

void Painter::DrawSpeedButton(SpeedButton& b, HDC dc, const RECT& r, bool pressed) {
  RECT e = r;
  // Down changes both the fill and the edge, while a mere press changes only the edge. Either one
  // shifts the caption by a pixel to follow the sunken look.
  FillRect(dc, &e, GetSysColorBrush(b.Down() ? COLOR_3DLIGHT : COLOR_BTNFACE));
  DrawEdge(dc, &e, pressed || b.Down() ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColour(b));
  HGDIOBJ old = SelectObject(dc, FontHandle(b.GetFont()));
  RECT t = r;
  if (pressed || b.Down()) OffsetRect(&t, 1, 1);
  DrawTextA(dc, b.Caption().c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

void Painter::DrawCheck(CheckBox& c, HDC dc, const RECT& r) {
  FillBackground(c, dc, r);
  SIZE box = c.GetBoxSize();
  // Centres the box in the row: height 20 and box 13 give 3. A box taller than the row gives a
  // negative value, which the next line replaces with 0 so it starts at the top edge.
  int top = (r.bottom - r.top - box.cy) / 2;
  RECT b = {r.left, r.top + (top > 0 ? top : 0), r.left + box.cx, r.top + (top > 0 ? top : 0) + box.cy};
  DrawFrameControl(dc, &b, DFC_BUTTON,
                   (c.Radio() ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (c.Checked() ? DFCS_CHECKED : 0) |
                       (c.Enabled() ? 0 : DFCS_INACTIVE));
  RECT t = {b.right + 4, r.top, r.right, r.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColour(c));
  HGDIOBJ old = SelectObject(dc, FontHandle(c.GetFont()));
  DrawTextA(dc, c.Caption().c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

void Painter::DrawFrame(Form& f, HDC dc, const RECT& window) {
  FillRect(dc, &window, GetSysColorBrush(COLOR_ACTIVECAPTION));
}

}  // namespace kiv::forms
