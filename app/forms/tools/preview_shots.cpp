// The preview's still picture as a person sees it, under Xvfb with Wine's X11
// driver (scripts/preview_screenshots.sh):
//   preview_shots <out folder>
// A 176 x 144 frame with four coloured quarters stands in for the video, as
// the main window shows a grabbed frame while a time-shift starts: in the
// window at 4:3, larger at 16:9, and in full screen letter-boxed. The
// screen's pixels must show the frame over the whole video panel (each
// corner of the panel in its quarter's colour) and black around it; a drag
// on the still moves the window; once the live picture runs again the still
// is gone. Every check prints "ok" or
// "FAIL"; the exit code counts the failures.
#include <cstdio>
#include <string>

#include "app/forms/preview.h"
#include "app/forms/tests/fake_host.h"
#include "app/forms/tests/window_driver.h"
#include "tests/support/window_shots.h"

using namespace kiv;

namespace {

using test::Check;
using test::g_failures;

std::string out;

constexpr COLORREF kQuarters[2][2] = {{RGB(220, 40, 40), RGB(40, 200, 60)},    // top: left, right
                                      {RGB(40, 60, 220), RGB(230, 210, 40)}};  // bottom
constexpr int kFrameW = 176, kFrameH = 144;

HBITMAP QuarteredFrame() {
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, kFrameW, kFrameH);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) {
      RECT r = {col * kFrameW / 2, row * kFrameH / 2, (col + 1) * kFrameW / 2, (row + 1) * kFrameH / 2};
      HBRUSH b = CreateSolidBrush(kQuarters[row][col]);
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bmp;
}

bool Near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(GetRValue(a), GetRValue(b)) < 24 && d(GetGValue(a), GetGValue(b)) < 24 && d(GetBValue(a), GetBValue(b)) < 24;
}

std::string Hex(COLORREF c) {
  char t[16];
  std::snprintf(t, sizeof t, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return t;
}

RECT ScreenRect(forms::Control* c) {
  RECT r;
  GetWindowRect(c->Handle(), &r);
  return r;
}

void Settle(app::TfKivPreview& p) {
  app::test::PumpUntil([] { return false; }, 300);
  RedrawWindow(p.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  app::test::PumpUntil([] { return false; }, 400);
}

// The frame covers the video panel's place: 3 pixels inside each corner, and
// on each edge a point inside one quarter, in that quarter's colour.
void CheckStillFills(const RECT& panel, const std::string& what) {
  const int w = panel.right - panel.left, h = panel.bottom - panel.top;
  const POINT points[] = {{3, 3}, {w - 4, 3}, {3, h - 4}, {w - 4, h - 4},
                          {w / 4, 3}, {w * 3 / 4, h - 4}, {3, h / 4}, {w - 4, h * 3 / 4}};
  HDC screen = GetDC(nullptr);
  int wrong = 0;
  std::string first;
  for (const POINT& p : points) {
    const COLORREF want = kQuarters[p.y >= h / 2][p.x >= w / 2];
    const COLORREF got = GetPixel(screen, panel.left + p.x, panel.top + p.y);
    if (Near(got, want)) continue;
    if (!wrong++) first = " (at " + std::to_string(p.x) + "," + std::to_string(p.y) + ": " + Hex(got) + ")";
  }
  ReleaseDC(nullptr, screen);
  Check(wrong == 0, what + ": the still fills the " + std::to_string(w) + "x" + std::to_string(h) + " panel" + first);
}

// Pixels of the screen inside outer but outside panel are black.
void CheckBlackAround(const RECT& outer, const RECT& panel, const std::string& what) {
  HDC screen = GetDC(nullptr);
  int wrong = 0, seen = 0;
  for (int x = outer.left + 2; x < outer.right; x += 37)
    for (int y = outer.top + 2; y < outer.bottom; y += 13) {
      POINT p = {x, y};
      if (PtInRect(&panel, p)) continue;
      ++seen;
      wrong += GetPixel(screen, x, y) != RGB(0, 0, 0);
    }
  ReleaseDC(nullptr, screen);
  Check(seen > 0 && wrong == 0, what + ": black around the picture (" + std::to_string(wrong) + " of " +
                                    std::to_string(seen) + " points not)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_shots <out folder>\n");
    return 2;
  }
  out = argv[1];
  app::test::InitApp();
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Brindlecast\\preview_shots\\fKivPreview");
  {
    app::test::RecordingHost host;
    app::TfKivPreview preview(nullptr, &host);
    preview.SetBounds(40, 40, preview.Width(), preview.Height());
    preview.ShowPreview();
    Settle(preview);
    Check(!preview.ImageStatic->Visible(), "the still is hidden at first");

    // What the main window does when a time-shift starts.
    preview.ImageStatic->SetBitmap(QuarteredFrame());
    preview.ImageStatic->Show();
    preview.pScreenHolder->Hide();
    Settle(preview);
    RECT panel = ScreenRect(preview.ImageStatic);
    Check(panel.right - panel.left == preview.pScreenHolder->Width() &&
              panel.bottom - panel.top == preview.pScreenHolder->Height(),
          "the still has the video panel's size");
    CheckStillFills(panel, "4:3 in the window");
    kiv::test::SaveWindow(preview.Handle(), out + "\\preview-still-4x3.bmp");

    // Larger, at 16:9: the frame is stretched with the window.
    preview.aAspectRatio16_9->Execute();
    const int chrome_w = preview.Width() - preview.pScreenHolder->Width();
    preview.SetWidth(640 + chrome_w);
    Settle(preview);
    panel = ScreenRect(preview.ImageStatic);
    Check(preview.pScreenHolder->Width() == 640 && preview.pScreenHolder->Height() == 360,
          "16:9 at a 640 pixel wide panel: " + std::to_string(preview.pScreenHolder->Width()) + "x" +
              std::to_string(preview.pScreenHolder->Height()));
    CheckStillFills(panel, "16:9 in the window");
    kiv::test::SaveWindow(preview.Handle(), out + "\\preview-still-16x9.bmp");

    // A drag on the still moves the window, as one on the live picture does.
    RECT before, after;
    GetWindowRect(preview.Handle(), &before);
    const POINT grip = {(panel.left + panel.right) / 2, (panel.top + panel.bottom) / 2};
    SetCursorPos(grip.x, grip.y);
    Settle(preview);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &in, sizeof in);
    Settle(preview);
    SetCursorPos(grip.x + 40, grip.y + 25);
    Settle(preview);
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof in);
    Settle(preview);
    GetWindowRect(preview.Handle(), &after);
    Check(after.left - before.left == 40 && after.top - before.top == 25,
          "a drag on the still moves the window by (" + std::to_string(after.left - before.left) + "," +
              std::to_string(after.top - before.top) + ")");

    // Full screen: letter-boxed like the video, black bars.
    preview.aFullScreen->Execute();
    Settle(preview);
    panel = ScreenRect(preview.ImageStatic);
    RECT video = ScreenRect(preview.pScreenHolder);
    Check(EqualRect(&panel, &video), "full screen: the still where the video is");
    CheckStillFills(panel, "full screen");
    const RECT monitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CheckBlackAround(monitor, panel, "full screen");
    kiv::test::SaveWindow(GetDesktopWindow(), out + "\\preview-still-full-screen.bmp");
    preview.aFullScreen->Execute();
    Settle(preview);

    // The live picture runs again: the video panel in front, the still gone.
    preview.pScreenHolder->Show();
    preview.ImageStatic->Hide();
    Settle(preview);
    CheckBlackAround(ScreenRect(preview.pScreenHolder), RECT{}, "the live picture again (no video here)");
    kiv::test::SaveWindow(preview.Handle(), out + "\\preview-live-again.bmp");
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Brindlecast\\preview_shots\\fKivPreview");
  std::printf("%d failure(s)\n", g_failures);
  return g_failures;
}
