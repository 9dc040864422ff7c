#include "synthesis.h"

#include <math.h>
#include <string.h>

namespace kiv::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Prototype h[n], n = 0..511 (h[0] = 0, symmetric about 256), and the cosine
// modulation cos((2k + 1)(i + 16)pi/64) for i = 0..127 (it repeats with
// period 128 in i).
struct Tables {
  float h[512];
  float cosmod[128][32];
  Tables() {
    const double T = 64.0;     // band spacing of the prototype in samples
    const double alpha = 0.5;  // roll-off, chosen for the smallest error against the standard bank
    double sum = 0;
    for (int n = 0; n < 512; ++n) {
      if (n == 0) { h[n] = 0; continue; }
      const double t = (n - 256) / T;
      double v;
      if (fabs(t) < 1e-12) {
        v = 1 - alpha + 4 * alpha / kPi;
      } else if (fabs(fabs(4 * alpha * t) - 1) < 1e-9) {
        v = alpha / sqrt(2.0) * ((1 + 2 / kPi) * sin(kPi / (4 * alpha)) + (1 - 2 / kPi) * cos(kPi / (4 * alpha)));
      } else {
        v = (sin(kPi * t * (1 - alpha)) + 4 * alpha * t * cos(kPi * t * (1 + alpha))) /
            (kPi * t * (1 - (4 * alpha * t) * (4 * alpha * t)));
      }
      // Taper the truncated tails (Hann window over the 511 taps).
      const double w = 0.5 - 0.5 * cos(2 * kPi * n / 512.0);
      h[n] = float(v * w);
      sum += v * w;
    }
    // Unit gain through the standard analysis bank and this synthesis: a DC
    // gain of 2 (the standard prototype's gain in this modulation).
    for (int n = 0; n < 512; ++n) h[n] = float(2.0 * h[n] / sum);
    for (int i = 0; i < 128; ++i)
      for (int k = 0; k < 32; ++k) cosmod[i][k] = float(cos((2 * k + 1) * (i + 16) * kPi / 64.0));
  }
};

const Tables& T() {
  static const Tables t;
  return t;
}

}  // namespace

Synthesis::Synthesis() { Reset(); }

void Synthesis::Reset() {
  memset(acc_, 0, sizeof(acc_));
  T();
}

void Synthesis::Run(const float in[32], float out[32]) {
  const Tables& t = T();
  // v[i] = sum_k in[k] cos((2k+1)(i+16)pi/64) for i in 0..127; for n >= 128
  // cos((2k+1)(n+16)pi/64) = cos((2k+1)((n mod 128)+16)pi/64 + (2k+1)*2pi*(n div 128)) repeats.
  float v[128];
  for (int i = 0; i < 128; ++i) {
    float s = 0;
    const float* c = t.cosmod[i];
    for (int k = 0; k < 32; ++k) s += in[k] * c[k];
    v[i] = s;
  }
  // Overlap-add of the 32 synthesis filters 32 h[n] cos(...) into the
  // 512-sample accumulator, then emit the oldest 32 samples.
  for (int n = 0; n < 512; ++n) acc_[n] += 32.0f * t.h[n] * v[n & 127];
  for (int j = 0; j < 32; ++j) out[j] = acc_[j];
  memmove(acc_, acc_ + 32, sizeof(float) * 512);
  memset(acc_ + 512, 0, sizeof(float) * 32);
}

}  // namespace kiv::audio
