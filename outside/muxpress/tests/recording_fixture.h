// Test material for the system encoder: YUY2 pictures of a moving bar on grey
// with a white flash, and 16-bit PCM that is silent except for a tone burst
// at the same moment, so that the recording's A/V sync can be measured.
#ifndef KIV_MUXPRESS_TESTS_RECORDING_FIXTURE_H
#define KIV_MUXPRESS_TESTS_RECORDING_FIXTURE_H

#include <math.h>
#include <stdint.h>

#include <vector>

namespace kiv::muxpress::test {

// Flash and tone start at mark_s and last 0.2 s.
inline void FillYuy2(uint8_t* p, int w, int h, int index, double fps, double mark_s) {
  const double t = index / fps;
  const bool flash = t >= mark_s && t < mark_s + 0.2;
  const int bar = (index * 8) % w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 2) {
      uint8_t* q = p + (size_t(y) * w + x) * 2;
      const bool on_bar = x >= bar && x < bar + 32;
      const uint8_t luma = flash ? 235 : on_bar ? 180 : 60;
      q[0] = q[2] = luma;
      q[1] = q[3] = 128;
    }
}

inline void FillPcm(int16_t* out, int frames, int channels, int64_t first, int rate, double mark_s) {
  for (int i = 0; i < frames; ++i) {
    const double t = double(first + i) / rate;
    const bool tone = t >= mark_s && t < mark_s + 0.2;
    const int16_t v = tone ? int16_t(12000 * sin(2 * M_PI * 1000 * t)) : 0;
    for (int c = 0; c < channels; ++c) out[i * channels + c] = v;
  }
}

}  // namespace kiv::muxpress::test

#endif
