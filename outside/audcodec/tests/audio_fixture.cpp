/*
 * Makes repeatable test signals and measures how close a decoded copy comes to its source. The PCM
 * from MakeSignal goes into the encoder, and AlignedSnr later compares the same samples with the
 * decoder's output, once it has found the delay between them. Neither keeps state between calls,
 * so equal arguments give equal results.
 */
#include "audio_fixture.h"

#include <cmath>
#include <cstdint>

namespace kiv::test {

std::vector<int16_t> MakeSignal(Signal kind, int rate, int channels, double seconds) {
  const int n = static_cast<int>(seconds * rate);
  std::vector<int16_t> pcm(static_cast<size_t>(n) * channels);
  uint32_t seed = 12345;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    for (int ch = 0; ch < channels; ++ch) {
      double v = 0;
      // Unsigned arithmetic wraps, and the fixed seed repeats the same noise on each run. It
      // advances per channel, so the channels get different noise.
      seed = seed * 1664525 + 1013904223;
      // Sixteen bits of the seed, scaled to -1 up to just under 1.
      double noise = ((seed >> 8) & 0xffff) / 32768.0 - 1.0;
      if (kind == Signal::kMusic) {
        static const double chord[] = {220.0, 277.18, 329.63, 440.0, 880.0 * 1.5};
        // A bar lasts half a second; odd bars play the chord higher by the factor 1.122.
        int bar = static_cast<int>(t * 2);
        for (int k = 0; k < 5; ++k) {
          double f = chord[k] * (bar % 2 ? 1.122 : 1.0);
          // The channel number shifts the phase, so stereo channels are not mere copies of each
          // other.
          v += 0.12 / (k + 1) * std::sin(2 * pi * f * t + ch) + 0.03 * std::sin(2 * pi * 3 * f * t);
        }
        double beat = std::exp(-12.0 * std::fmod(t, 0.25));
        v += 0.03 * beat * noise + 0.003 * noise;
        v *= ch ? 0.8 : 1.0;
      } else {
        double pitch = 120 + 30 * std::sin(2 * pi * 0.7 * t);
        // Each 0.6 s holds 0.45 s of voice, rising and falling as half a sine, then 0.15 s of
        // pause.
        double env = std::fmod(t, 0.6) < 0.45 ? std::sin(pi * std::fmod(t, 0.6) / 0.45) : 0.0;
        for (int h = 1; h <= 20; ++h) {
          double f = h * pitch;
          double formant = std::exp(-std::pow((f - 700) / 300, 2)) + 0.5 * std::exp(-std::pow((f - 1800) / 400, 2));
          v += 0.3 * env * formant * std::sin(2 * pi * f * t + h);
        }
        v += 0.02 * noise * (env > 0 ? 1 : 0.2);
      }
      // Limited before scaling, so peaks stop at 32000 and cannot wrap around in 16 bits.
      pcm[static_cast<size_t>(i) * channels + ch] = static_cast<int16_t>(std::lround(std::fmax(-1, std::fmin(1, v)) * 32000));
    }
  }
  return pcm;
}

double AlignedSnr(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int channels, int max_delay, int* delay) {
  const long na = static_cast<long>(a.size()) / channels, nb = static_cast<long>(b.size()) / channels;
  int best = 0;
  double best_err = 1e300;
  for (int d = 0; d <= max_delay; ++d) {
    double err = 0;
    long count = 0;
    // A coarse pass on the first channel, every seventh frame. The ends are left out, where the
    // codec's start and padding would spoil the match.
    for (long i = 2048; i < na - 2048 && i + d < nb; i += 7) {
      double e = a[static_cast<size_t>(i) * channels] - b[static_cast<size_t>(i + d) * channels];
      err += e * e;
      ++count;
    }
    // Compares mean errors, because a larger delay can leave fewer frames to compare. On a tie the
    // smaller delay stays.
    if (count && err / count < best_err) {
      best_err = err / count;
      best = d;
    }
  }
  if (delay) *delay = best;
  double sig = 0, err = 0;
  for (long i = 1024; i < na - 1024 && i + best < nb; ++i)
    for (int ch = 0; ch < channels; ++ch) {
      double x = a[static_cast<size_t>(i) * channels + ch];
      double y = b[static_cast<size_t>(i + best) * channels + ch];
      sig += x * x;
      err += (x - y) * (x - y);
    }
  // 99 stands for no error at all, where the quotient would divide by zero.
  return err > 0 ? 10 * std::log10(sig / err) : 99;
}

}  // namespace kiv::test
