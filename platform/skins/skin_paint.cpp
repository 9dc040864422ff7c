/*
 * Draws the window frame, panels, labels, speed buttons and check boxes with GDI calls, taking
 * colours and sizes from the painter's theme_. Backgrounds go down first, then borders, then text,
 * since later drawing covers earlier drawing. The helpers create and delete their own brush on
 * each call, and each method that selects a pen, brush or font puts the old one back. Text does
 * leave its background mode and text colour set in the DC.
 */
#include "platform/skins/skins.h"

namespace kiv::skins {
namespace {

// Multiplies before dividing, so integer steps keep their precision; den must not be 0. Mix(40,
// 126, 9, 18) is 40 + 86 * 9 / 18 = 83.
int Mix(int a, int b, int num, int den) { return a + (b - a) * num / den; }

void Frame(HDC dc, const RECT& r, COLORREF c, int width) {
  HBRUSH b = CreateSolidBrush(c);
  // FrameRect draws a border one unit thick, so a wider one is built from nested rings, each a
  // pixel further in. A width of 0 draws nothing.
  for (int i = 0; i < width; ++i) {
    RECT e = {r.left + i, r.top + i, r.right - i, r.bottom - i};
    FrameRect(dc, &e, b);
  }
  DeleteObject(b);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// r is a copy because DrawTextA takes a non-const rectangle. The font handle belongs to the
// painter and is only selected here, not deleted.
void Text(forms::Painter& p, HDC dc, const std::string& s, RECT r, const forms::Font& f, COLORREF c,
          UINT flags) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c);
  HGDIOBJ old = SelectObject(dc, p.FontHandle(f));
  DrawTextA(dc, s.c_str(), -1, &r, flags);
  SelectObject(dc, old);
}

}  // namespace

void FillGradient(HDC dc, const RECT& r, Gradient g) {
  int h = r.bottom - r.top;
  // Past this point h is at least 1, which Mix needs as its divisor.
  if (h <= 0) return;
  for (int y = 0; y < h; ++y) {
    // The last row stops one step short of g.to: with h = 18, red from 40 to 126 ends at 40 + 86 *
    // 17 / 18 = 121.
    COLORREF c = RGB(Mix(GetRValue(g.from), GetRValue(g.to), y, h), Mix(GetGValue(g.from), GetGValue(g.to), y, h),
                     Mix(GetBValue(g.from), GetBValue(g.to), y, h));
    RECT line = {r.left, r.top + y, r.right, r.top + y + 1};
    Fill(dc, line, c);
  }
}

// Fields that FontSpec lacks, such as charset and colour, keep the defaults of forms::Font.
forms::Font SkinPainter::ThemeFont(const FontSpec& spec) const {
  forms::Font f;
  f.face = spec.face;
  f.points = spec.points;
  f.bold = spec.bold;
  return f;
}

// The disabled colour wins even over a colour set on the control's own font; CLR_INVALID there
// means that the control has none and the theme decides.
COLORREF SkinPainter::TextColour(const forms::Control& c) const {
  if (!c.Enabled()) return theme_.disabled_text;
  return c.GetFont().colour != CLR_INVALID ? c.GetFont().colour : theme_.text;
}

void SkinPainter::FillBackground(forms::Control& c, HDC dc, const RECT& r) { Fill(dc, r, theme_.face); }

void SkinPainter::DrawPanel(forms::Panel& p, HDC dc, const RECT& r) {
  FillGradient(dc, r, theme_.panel_fill);
  if (theme_.border > 0) Frame(dc, r, theme_.panel_border, theme_.border);
  if (p.ShowCaption())
    Text(*this, dc, p.Caption(), r, ThemeFont(theme_.label_font), TextColour(p),
         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void SkinPainter::DrawLabel(forms::Label& l, HDC dc, const RECT& r, bool background) {
  // Without the background the text goes over whatever the DC already holds, as Text draws
  // transparently.
  if (background) FillBackground(l, dc, r);
  Text(*this, dc, l.Caption(), r, l.GetFont(), TextColour(l), l.TextFlags());
}

void SkinPainter::DrawSpeedButton(forms::SpeedButton& b, HDC dc, const RECT& r, bool pressed) {
  bool sunk = pressed || b.Down();
  if (sunk) Fill(dc, r, theme_.button_down);
  else FillGradient(dc, r, theme_.button_fill);
  Frame(dc, r, theme_.button_border, 1);
  if (theme_.button_bevel > 0) {
    // The bevel starts one pixel in, so that it does not paint over the border just drawn.
    RECT in = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // One stroke runs up the left edge and along the top: white when the button is up, the border
    // colour when it is sunk.
    HPEN light = CreatePen(PS_SOLID, theme_.button_bevel, sunk ? theme_.button_border : RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, in.left, in.bottom - 1, nullptr);
    LineTo(dc, in.left, in.top);
    LineTo(dc, in.right - 1, in.top);
    SelectObject(dc, old);
    DeleteObject(light);
  }
  RECT t = r;
  // Shifting the caption by one pixel each way makes the button look pushed in.
  if (sunk) OffsetRect(&t, 1, 1);
  // A button that is pressed but not Down() keeps button_text; the highlight colour marks the
  // lasting down state only.
  COLORREF c = !b.Enabled() ? theme_.disabled_text : b.Down() ? theme_.highlight_text : theme_.button_text;
  Text(*this, dc, b.Caption(), t, b.GetFont(), c, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void SkinPainter::DrawCheck(forms::CheckBox& c, HDC dc, const RECT& r) {
  FillBackground(c, dc, r);
  SIZE box = c.GetBoxSize();
  // The box is cut to the control's size, then centred vertically: a 13 pixel box in a 20 pixel
  // high control starts 3 pixels down.
  int w = box.cx < r.right - r.left ? box.cx : r.right - r.left;
  int h = box.cy < r.bottom - r.top ? box.cy : r.bottom - r.top;
  int top = r.top + (r.bottom - r.top - h) / 2;
  RECT b = {r.left, top, r.left + w, top + h};
  COLORREF lamp = c.Checked() ? theme_.indicator_on : theme_.indicator_off;
  if (c.Radio()) {
    HBRUSH br = CreateSolidBrush(lamp);
    HPEN pen = CreatePen(PS_SOLID, 1, theme_.button_border);
    HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
    // The smaller side is the diameter, so the lamp stays round when the box is not square.
    int d = w < h ? w : h;
    Ellipse(dc, b.left, b.top + (h - d) / 2, b.left + d, b.top + (h - d) / 2 + d);
    // Both objects must leave the DC before they are deleted.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(br);
    DeleteObject(pen);
  } else {
    Fill(dc, b, lamp);
    Frame(dc, b, theme_.button_border, 1);
  }
  RECT t = {b.right + 4, r.top, r.right, r.bottom};
  Text(*this, dc, c.Caption(), t, c.GetFont(), TextColour(c), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int SkinPainter::CaptionHeight(const forms::Form& f) const { return theme_.caption_height; }
// The extra pixel keeps a frame around the window even with a theme border of 0.
int SkinPainter::BorderWidth(const forms::Form& f) const { return theme_.border + 1; }

void SkinPainter::DrawFrame(forms::Form& f, HDC dc, const RECT& w) {
  int b = BorderWidth(f), ch = theme_.caption_height;
  Frame(dc, w, theme_.panel_border, b);
  // With border 1 and caption height 18, b is 2. In a window 200 wide at the origin, the bar spans
  // 2..198 by 2..20, the close box 182..196, the minimise box 166..180 and the title 8..162.
  RECT cap = {w.left + b, w.top + b, w.right - b, w.top + b + ch};
  FillGradient(dc, cap, theme_.caption);
  // Close and minimise glyphs at the right of the caption bar.
  int size = ch - 4;
  RECT close = {cap.right - 2 - size, cap.top + 2, cap.right - 2, cap.top + 2 + size};
  RECT mini = {close.left - 2 - size, close.top, close.left - 2, close.bottom};
  HPEN pen = CreatePen(PS_SOLID, 2, theme_.caption_text);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, close.left + 4, close.top + 4, nullptr);
  LineTo(dc, close.right - 4, close.bottom - 4);
  MoveToEx(dc, close.right - 4, close.top + 4, nullptr);
  LineTo(dc, close.left + 4, close.bottom - 4);
  if (f.BorderIcon(true)) {
    MoveToEx(dc, mini.left + 4, mini.bottom - 5, nullptr);
    LineTo(dc, mini.right - 4, mini.bottom - 5);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  // The title stops before the minimise box even when that glyph is not drawn, so its width does
  // not depend on the icons.
  RECT title = {cap.left + 6, cap.top, mini.left - 4, cap.bottom};
  forms::Font font = ThemeFont(theme_.caption_font);
  // Themes carry no charset, so one set on the form's font is carried over to the caption.
  if (f.GetFont().charset != DEFAULT_CHARSET) font.charset = f.GetFont().charset;
  Text(*this, dc, f.Caption(), title, font, theme_.caption_text,
       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace kiv::skins
