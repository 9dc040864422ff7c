#include "synthesis.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace kiv::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Prototype h[n], n = 0..511 (h[0] = 0, symmetric about 256), and the cosine
// modulation cos((2k + 1)(i + 16)pi/64) for i = 0..127 (it repeats with
// period 128 in i).
struct Tables {
  float h[512];
  float cosmod[32][32];  // cos((2k + 1) j pi/64), j = 0..31
  // v[i] (i = 0..127) from base[j] (j = 0..64): sign and index.
  int8_t sign[128];
  uint8_t index[128];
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
    for (int j = 0; j < 32; ++j)
      for (int k = 0; k < 32; ++k) cosmod[j][k] = float(cos((2 * k + 1) * j * kPi / 64.0));
    // cos((2k+1) j pi/64) has period 128 in j, is even about j = 0 and odd
    // about j = 32, so every row is +-(one of rows 0..32); row 32 is zero.
    for (int i = 0; i < 128; ++i) {
      int j = (i + 16) & 127;
      if (j > 64) j = 128 - j;
      int sg = 1;
      if (j > 32) { j = 64 - j; sg = -1; }
      sign[i] = int8_t(sg);
      index[i] = uint8_t(j);
    }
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
  float base[33];
  for (int j = 0; j < 32; ++j) {
    float s = 0;
    const float* c = t.cosmod[j];
    for (int k = 0; k < 32; ++k) s += in[k] * c[k];
    base[j] = s;
  }
  base[32] = 0;
  float v[128];
  for (int i = 0; i < 128; ++i) v[i] = t.sign[i] * base[t.index[i]];
  // Overlap-add of the 32 synthesis filters 32 h[n] cos(...) into the
  // 512-sample accumulator, then emit the oldest 32 samples.
  for (int n = 0; n < 512; ++n) acc_[n] += 32.0f * t.h[n] * v[n & 127];
  for (int j = 0; j < 32; ++j) out[j] = acc_[j];
  memmove(acc_, acc_ + 32, sizeof(float) * 512);
  memset(acc_ + 512, 0, sizeof(float) * 32);
}

}  // namespace kiv::audio
