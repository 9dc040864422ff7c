/*
 * Draws the start-up picture with GDI and shows it in a borderless window with one status label.
 * MakeSplashPicture paints into a memory bitmap through the local Text helper, the constructor
 * hands that bitmap to a hidden Image control, and the form's paint handler copies it to the
 * window, so the Image serves as storage only. ShowInfo may then be called on the GUI thread to
 * change the label.
 */
#include "app/forms/splash.h"

#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Image>, "Image", nullptr, 0, 0, TfKivSplash::kPictureWidth, TfKivSplash::kPictureHeight, "",
     0, forms::kHidden},
    {forms::Make<TTeSpecialLabel>, "lInfo", nullptr, 144, 217, 400, 18, ""},
};

// The negative height asks GDI for a character height instead of a cell height. The rectangle
// comes by value because DrawTextA takes a pointer it may write through.
void Text(HDC dc, const char* s, RECT r, int height, int weight, COLORREF c, UINT flags) {
  HFONT f = CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c);
  DrawTextA(dc, s, -1, &r, flags | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(f);
}

}  // namespace

HBITMAP MakeSplashPicture() {
  const int w = TfKivSplash::kPictureWidth, h = TfKivSplash::kPictureHeight;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  // The gradient covers the whole bitmap, so it has to come before everything else that is drawn.
  skins::FillGradient(dc, {0, 0, w, h}, {RGB(16, 28, 64), RGB(70, 110, 190)});
  // A screen with a test picture's colour bars, then the name.
  RECT screen = {48, 70, 208, 190};
  HBRUSH frame = CreateSolidBrush(RGB(20, 20, 28));
  RECT outer = {screen.left - 8, screen.top - 8, screen.right + 8, screen.bottom + 8};
  FillRect(dc, &outer, frame);
  DeleteObject(frame);
  const COLORREF bars[] = {RGB(192, 192, 192), RGB(192, 192, 0), RGB(0, 192, 192), RGB(0, 192, 0),
                           RGB(192, 0, 192),   RGB(192, 0, 0),   RGB(0, 0, 192)};
  for (int i = 0; i < 7; ++i) {
    // Multiplying before dividing spreads the remainder of 160 / 7 over the bars: the edges fall
    // at 0, 22, 45, 68, 91, 114, 137 and 160, with no gap between neighbours.
    RECT bar = {screen.left + i * 160 / 7, screen.top, screen.left + (i + 1) * 160 / 7, screen.bottom};
    HBRUSH b = CreateSolidBrush(bars[i]);
    FillRect(dc, &bar, b);
    DeleteObject(b);
  }
  Text(dc, "KIV", {240, 60, 540, 150}, 84, FW_HEAVY, RGB(255, 255, 255), DT_LEFT | DT_SINGLELINE);
  Text(dc, "TV recording and video library", {244, 150, 540, 180}, 17, FW_NORMAL, RGB(200, 215, 245),
       DT_LEFT | DT_SINGLELINE);
  HBRUSH line = CreateSolidBrush(RGB(120, 160, 230));
  RECT rule = {144, 208, 520, 210};
  FillRect(dc, &rule, line);
  DeleteObject(line);
  Text(dc, "Starting...", {40, h - 40, w - 40, h - 16}, 12, FW_NORMAL, RGB(170, 190, 230), DT_LEFT | DT_SINGLELINE);
  // A bitmap can be selected into only one DC at a time, so it is taken out here before the paint
  // handler selects it into its own.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

TfKivSplash::TfKivSplash(forms::Component* owner) : forms::Form(owner, "TfKivSplash") {
  SetName("fKivSplash");
  SetCaption("KIV");
  SetBorderStyle(forms::BorderStyle::kNone);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kLayout);
  Image = Find<forms::Image>("Image");
  lInfo = Find<TTeSpecialLabel>("lInfo");
  lInfo->GetFont().colour = RGB(255, 255, 255);
  Image->SetBitmap(MakeSplashPicture());
  // The form paints the picture as its background, so the label, which
  // draws no background of its own, shows it beneath its text.
  OnPaint = [this](forms::Control*, HDC dc, const RECT& r) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, Image->Bitmap());
    SIZE s = Image->BitmapSize();
    // Centres the picture; the offsets are 0 when the client area has exactly the bitmap's size,
    // as the constructor sets it.
    BitBlt(dc, (r.right - s.cx) / 2, (r.bottom - s.cy) / 2, s.cx, s.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  };
  OnClose = [](forms::Form*, forms::CloseAction& a) { a = forms::CloseAction::kFree; };
  Create();
  SIZE s = Image->BitmapSize();
  SetClientSize(s.cx, s.cy);
  CenterOnScreen();
}

TfKivSplash::~TfKivSplash() {
  RaiseDestroy();
  // The global is cleared only when it points at this window, so another splash window stays
  // registered.
  if (fKivSplash == this) fKivSplash = nullptr;
}

void TfKivSplash::ShowInfo(const std::string& text) {
  lInfo->SetCaption(text);
  // Paints the label at once, without waiting for the message loop to deliver the paint message.
  UpdateWindow(lInfo->Handle());
}

}  // namespace kiv::app
