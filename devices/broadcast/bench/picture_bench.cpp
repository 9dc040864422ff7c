// How fast the card draws its pictures and sound: frames per second for a
// full PAL frame in each format, for a clean station, a detuned one and
// noise, against the 25 frames a second the card must deliver on one core.
// Run by hand (build/win/tools/card_picture_bench.exe under Wine, or the host
// build's build/host/tools/card_picture_bench); it prints and never fails.
#include <stdio.h>

#include <chrono>
#include <vector>

#include "picture.h"
#include "sound.h"

using namespace card;

namespace {

double FramesPerSecond(const Scene& scene, PixelFormat p) {
  PictureGenerator g;
  FrameFormat f{p, 720, 576};
  std::vector<uint8_t> frame(FrameBytes(f));
  const int n = 200;
  auto t0 = std::chrono::steady_clock::now();
  Scene s = scene;
  for (int i = 0; i < n; ++i) {
    s.frame_number = static_cast<uint32_t>(i);
    g.Render(s, f, frame.data());
  }
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
  return n / d.count();
}

}  // namespace

int main() {
  struct Case {
    const char* label;
    Scene scene;
  } cases[] = {
      {"station", DescribeScene(Source::kTuner, 471250000, 0)},
      {"detuned station", DescribeScene(Source::kTuner, 471250000 - 1500000, 0)},
      {"noise", DescribeScene(Source::kTuner, 300000000, 0)},
  };
  const char* names[] = {"YUY2", "UYVY", "YV12"};
  for (const Case& c : cases)
    for (int p = 0; p < 3; ++p) {
      double fps = FramesPerSecond(c.scene, static_cast<PixelFormat>(p));
      printf("%-16s %s 720x576: %7.1f frames/s %s\n", c.label, names[p], fps, fps >= 25 ? "" : "(below 25)");
    }
  SoundGenerator sound;
  std::vector<int16_t> pcm(48000 * 2);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) sound.Render(AudioInput::kTuner, 175250000, 48000, 2, i * 48000ull, 48000, pcm.data());
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
  printf("sound 48 kHz stereo: %.1f x real time\n", 10 / d.count());
  return 0;
}
