/*
 * Draws into a 32-bit bitmap in memory and returns a copy of its pixels. DrawMenu owns the device
 * context and the bitmap, and lays down the background before the buttons, which would otherwise
 * be covered. LayoutButtons decides where the buttons go. Each object selected into a context is
 * swapped out again before it is deleted, because GDI does not properly delete one still in use.
 */
#include "menu_draw.h"

#include <windows.h>

#include <string.h>

namespace kiv::authwright {
namespace {

// Templates hold red in the high byte, a COLORREF holds it in the low one: 0xFF8000 becomes
// 0x0080FF.
COLORREF Gdi(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void DrawBackground(HDC dc, const MenuTemplate& t, int width, int height) {
  HBITMAP bg = static_cast<HBITMAP>(
      LoadImageA(nullptr, t.background.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bg) {
    // Without its picture the template still shows its layout on a plain ground.
    RECT all = {0, 0, width, height};
    HBRUSH plain = CreateSolidBrush(RGB(16, 24, 64));
    FillRect(dc, &all, plain);
    DeleteObject(plain);
    return;
  }
  BITMAP info;
  GetObjectA(bg, sizeof info, &info);
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bg);
  SetStretchBltMode(dc, HALFTONE);
  // HALFTONE mode needs the brush origin set again after it is chosen, or the pattern may be
  // misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  // The picture fills the whole menu, so one with other proportions is distorted rather than
  // cropped.
  StretchBlt(dc, 0, 0, width, height, src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(bg);
}

// The minus sign asks for the height of the characters themselves, without the leading above them.
HFONT TitleFont(int height) {
  return CreateFontA(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

// The title in the largest font up to `height` that fits `room` pixels
// across (long titles still end in an ellipsis at the smallest size).
void DrawTitle(HDC dc, const std::string& title, RECT text, int height) {
  const int room = text.right - text.left;
  const int smallest = height / 3 > 8 ? height / 3 : 8;
  // Each round shrinks the font by an eighth. From height 40 the limit is 13 and the sizes tried
  // are 40, 35, 30, 26, 22, 19, 16 and 14; the next would be 12, so 14 is drawn whether it fits or
  // not. That second condition also ends the loop.
  for (int h = height;; h = h * 7 / 8) {
    HFONT font = TitleFont(h);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &size);
    if (size.cx <= room || h * 7 / 8 < smallest) {
      DrawTextA(dc, title.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, old);
      DeleteObject(font);
      return;
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
}

void DrawButtons(HDC dc, const MenuTemplate& t, const std::vector<std::string>& titles, int width, int height) {
  std::vector<ButtonRect> rects = LayoutButtons(t, static_cast<int>(titles.size()), width, height);
  if (rects.empty()) return;
  // All buttons share one size, so the first sets the font height for all: a button 60 pixels high
  // gives 24.
  const int text_height = (rects[0].y1 - rects[0].y0 + 1) * 2 / 5;
  HPEN pen = CreatePen(PS_SOLID, width >= 480 ? 3 : 2, Gdi(t.frame_color));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // With the empty brush RoundRect draws only the frame and the background stays visible inside.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Gdi(t.text_color));
  for (size_t i = 0; i < rects.size(); ++i) {
    const ButtonRect& b = rects[i];
    // ButtonRect includes its last pixel while GDI leaves out the right and bottom edge, hence the
    // + 1. The title's rectangle below follows the same rule and keeps 6 pixels free on both sides
    // and 2 above and below.
    RoundRect(dc, b.x0, b.y0, b.x1 + 1, b.y1 + 1, 12, 12);
    DrawTitle(dc, titles[i], RECT{b.x0 + 6, b.y0 + 2, b.x1 - 5, b.y1 - 1}, text_height);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

}  // namespace

std::vector<uint8_t> DrawMenu(const MenuTemplate& t, const std::vector<std::string>& titles, int width, int height) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0) return out;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = dc ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!dib) {
    if (dc) DeleteDC(dc);
    return out;
  }
  HGDIOBJ old = SelectObject(dc, dib);
  DrawBackground(dc, t, width, height);
  DrawButtons(dc, t, titles, width, height);
  // GDI may hold drawing calls back in a batch; they have to be carried out before the pixels are
  // read directly.
  GdiFlush();
  out.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + size_t(width) * height * 4);
  // GDI drawing does not maintain the fourth byte, so it is set to opaque for the whole picture.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return out;
}

// Only the last extension goes, and a leading full stop is no extension: "News.1.mpg" gives
// "News.1", ".mpg" stays whole.
std::string TitleOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace kiv::authwright
