// Drives Kiv.exe through VCR mode as a person does, under Xvfb with Wine's
// X11 driver (scripts/live_screenshots.sh), and saves what is seen:
//   live_shots <out folder> <program folder>
// Kiv.exe starts for the first time (the first-run wizard, walked with Next
// and closed), then in VCR mode with the test card: the preview shows the tuned
// station (its marker read from the preview's pixels); Record, a few seconds,
// Stop; then live television paused by a time-shift (the still picture) and
// played on behind live (two times). Every check prints "ok" or "FAIL"; the
// exit code counts the failures.
#include <windows.h>

#include "app/main/tools/kiv_driver.h"
#include "devices/broadcast/marker.h"

namespace {

using namespace kiv::shots;

// The marker in the picture a window shows: its pixels as the card's YUY2
// frame of the window's size (the marker scales with the picture).
int MarkerOnScreen(HWND h) {
  int w = 0, ht = 0;
  std::vector<unsigned char> px = Grab(h, &w, &ht);
  if (px.empty() || w < 2) return -1;
  const int stride = (w * 3 + 3) & ~3;
  w &= ~1;
  std::vector<uint8_t> frame(size_t(w) * ht * 2);
  for (int y = 0; y < ht; ++y) {
    const unsigned char* row = &px[size_t(ht - 1 - y) * stride];  // bottom row first
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + x * 3;  // B G R
      frame[(size_t(y) * w + x) * 2] = uint8_t((p[2] * 77 + p[1] * 150 + p[0] * 29) >> 8);
      frame[(size_t(y) * w + x) * 2 + 1] = 128;
    }
  }
  card::FrameFormat f{card::PixelFormat::kYUY2, w, ht};
  uint8_t marker = 0;
  uint16_t counter = 0;
  return card::ReadMarker(frame.data(), f, &marker, &counter) ? marker : -1;
}

// Of a 16 x 16 grid over the big picture, the share (%) of points whose
// colour is that of the same place in the small picture: the same picture
// stretched (tile edges may differ).
int SameScaled(const std::vector<unsigned char>& small, int sw, int sh, const std::vector<unsigned char>& big, int bw,
               int bh) {
  if (small.empty() || big.empty()) return 0;
  const int s_stride = (sw * 3 + 3) & ~3, b_stride = (bw * 3 + 3) & ~3;
  int same = 0;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      const int bx = (bw * (2 * i + 1)) / 32, by = (bh * (2 * j + 1)) / 32;
      const unsigned char* b = &big[size_t(by) * b_stride + bx * 3];
      const unsigned char* s = &small[size_t(by * sh / bh) * s_stride + (bx * sw / bw) * 3];
      bool alike = true;
      for (int c = 0; c < 3; ++c) alike = alike && (b[c] > s[c] ? b[c] - s[c] : s[c] - b[c]) < 40;
      same += alike;
    }
  return same * 100 / 256;
}

void Arrange(HWND main, HWND preview) {
  RECT mr;
  GetWindowRect(main, &mr);
  SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
  if (preview) SetWindowPos(preview, HWND_TOP, 0, mr.bottom - mr.top + 4, 0, 0, SWP_NOSIZE);
  Sleep(800);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: live_shots <out> <program folder>\n");
    return 2;
  }
  g_out = argv[1];
  const std::string bin = argv[2];
  PROCESS_INFORMATION pi = {};
  // The first start after installation: the first-run wizard, walked to its
  // end with Next and closed; then the main window.
  HWND wizard = StartKivFirstTime(bin, &pi);
  if (!wizard) return 1;
  Sleep(1500);
  Check(!FindTop("TfKivMain", "KIV"), "the main window comes after the wizard");
  Check(LitSamples(wizard) > 8, "the wizard shows its first page");
  Save(GetDesktopWindow(), "first-start-wizard");
  HWND next = Control(wizard, "btnNext");
  for (int page = 1; page <= 6 && Text(next) != "Close"; ++page) {
    Click(next);
    Sleep(400);
  }
  Check(Text(next) == "Close" && !IsWindowEnabled(Control(wizard, "btnCancel")),
        "the last page: \"Close\" and no Cancel");
  Save(GetDesktopWindow(), "first-start-wizard-complete");
  Click(next);
  HWND main = WaitMainWindow();
  if (!main) return 1;
  Check(WaitFor([&] { return Text(Control(main, "lMode")) == "REC"; }, 30000), "it starts in VCR mode");
  HWND preview = WaitTop("TfKivPreview", nullptr, 10000);
  Check(preview != nullptr, "the preview shows");
  HWND panel = preview ? Control(preview, "pScreenHolder") : nullptr;
  Arrange(main, preview);
  Check(WaitFor([&] { return LitSamples(panel) > 20; }, 10000), "the preview shows a picture");
  int marker = -1;
  WaitFor([&] { return (marker = MarkerOnScreen(panel)) > 0; }, 8000);
  Check(marker > 0, "the picture carries the tuned station's marker: " + std::to_string(marker));
  Save(GetDesktopWindow(), "vcr-live");

  // Record a few seconds, then Stop.
  HWND time = Control(main, "lTime1");
  Click(Control(main, "sbRecord"));
  Check(WaitFor([&] { return IsWindowEnabled(Control(main, "sbStop")); }, 5000), "Stop becomes usable");
  Check(WaitFor([&] { return Seconds(Text(time)) >= 3; }, 8000), "the recording time runs: " + Text(time));
  Check(Text(Control(main, "lFreeDiskTime")) != "00:00:00", "disk time left: " + Text(Control(main, "lFreeDiskTime")));
  Save(GetDesktopWindow(), "recording");
  Click(Control(main, "sbStop"));
  Check(WaitFor([&] { return !Down(Control(main, "sbRecord")); }, 5000), "Stop ends the recording");
  Check(WaitFor([&] { return LitSamples(panel) > 20; }, 8000), "live again");

  // Pause live television, then watch it time-shifted.
  Sleep(1500);
  Click(Control(main, "sbTimeShift"));
  HWND still = preview ? Control(preview, "ImageStatic") : nullptr;
  Check(WaitFor([&] { return still && IsWindowVisible(still); }, 5000), "the still picture stands in");
  Check(WaitFor([&] { return Down(Control(main, "sbPause")) && !IsWindowEnabled(Control(main, "sbRecord")); }, 8000),
        "live television paused (Pause down, Record off)");
  Check(WaitFor([&] { return IsWindowEnabled(Control(main, "sbPause")); }, 6000), "Pause usable after 3 s");
  Sleep(500);
  Save(GetDesktopWindow(), "time-shift-paused");
  // The still is stretched over the video panel's place: larger, it shows
  // the same picture over the whole panel.
  int sw = 0, sh = 0, bw = 0, bh = 0;
  const std::vector<unsigned char> small = Grab(still, &sw, &sh);
  RECT pr = {};
  if (preview) GetWindowRect(preview, &pr);
  SetWindowPos(preview, nullptr, 0, 0, (pr.right - pr.left) * 2, pr.bottom - pr.top, SWP_NOMOVE | SWP_NOZORDER);
  Sleep(1000);
  const std::vector<unsigned char> big = Grab(still, &bw, &bh);
  const int share = SameScaled(small, sw, sh, big, bw, bh);
  Check(share >= 85 && bw == ClientOf(panel).cx && bh == ClientOf(panel).cy && bw > sw,
        "the still fills the larger panel, " + std::to_string(bw) + "x" + std::to_string(bh) + ": " +
            std::to_string(share) + "% of the points show the picture stretched");
  Save(GetDesktopWindow(), "time-shift-paused-larger");
  SetWindowPos(preview, nullptr, 0, 0, pr.right - pr.left, pr.bottom - pr.top, SWP_NOMOVE | SWP_NOZORDER);
  Sleep(800);
  Click(Control(main, "sbPause"));
  Check(WaitFor([&] { return IsWindowVisible(Control(main, "lTime2")); }, 5000), "two times shown");
  Check(WaitFor([&] { return LitSamples(panel) > 20 && still && !IsWindowVisible(still); }, 8000),
        "the time-shifted picture plays");
  std::vector<unsigned char> before, after;
  int w, h;
  before = Grab(panel, &w, &h);
  Sleep(2500);
  after = Grab(panel, &w, &h);
  Check(Changed(before, after) > 0.001, "the time-shifted picture moves");
  Save(GetDesktopWindow(), "time-shift");
  Click(Control(main, "sbTimeShift"));
  Check(WaitFor([&] { return !IsWindowVisible(Control(main, "lTime2")); }, 5000), "back to live");

  // The configuration button opens the configuration window over the card.
  Click(Control(main, "sbConfigureToggle"));
  HWND config = WaitTop("TfKivRearWall", nullptr, 10000);
  Check(config != nullptr, "the configuration button opens the configuration window");
  if (config) {
    const std::string device = Text(Control(config, "cbDevicesVideo"));
    Check(!device.empty(), "it shows the video device: " + device);
    Sleep(500);
    Save(GetDesktopWindow(), "configuration-from-main");
    PostMessageA(config, WM_CLOSE, 0, 0);
    Check(WaitFor([&] { return !IsWindowVisible(config); }, 5000), "the configuration window closes");
  }

  // The timer button opens the timer list, then asks about the scheduler.
  Click(Control(main, "sbEPG"));
  HWND timers = WaitTop("TfKivEpgTimer", nullptr, 10000);
  Check(timers != nullptr, "the timer button opens the timer list");
  if (HWND question = WaitTop("TKivSkinMessage", nullptr, 5000)) {
    Sleep(500);  // both windows painted
    Save(GetDesktopWindow(), "timer-list-from-main");
    Click(Control(question, "btnNo"));
  }
  if (timers) PostMessageA(timers, WM_CLOSE, 0, 0);

  return EndKiv(main, pi);
}
