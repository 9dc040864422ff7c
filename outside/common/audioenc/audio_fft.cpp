#include "audio_fft.h"

#include <cmath>

namespace kiv::audio {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

PowerSpectrum::PowerSpectrum(int size) : n_(size) {
  const int m = n_ / 2;
  window_.resize(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) window_[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * (i + 0.5) / n_));
  cos_.resize(static_cast<size_t>(m));
  sin_.resize(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    cos_[static_cast<size_t>(k)] = static_cast<float>(std::cos(2 * kPi * k / n_));
    sin_[static_cast<size_t>(k)] = static_cast<float>(-std::sin(2 * kPi * k / n_));
  }
  int bits = 0;
  while ((1 << bits) < m) ++bits;
  reverse_.resize(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    int r = 0;
    for (int b = 0; b < bits; ++b)
      if (i & (1 << b)) r |= 1 << (bits - 1 - b);
    reverse_[static_cast<size_t>(i)] = r;
  }
  re_.resize(static_cast<size_t>(m));
  im_.resize(static_cast<size_t>(m));
}

void PowerSpectrum::Compute(const float* x, float* power) {
  const int m = n_ / 2;
  float* re = re_.data();
  float* im = im_.data();
  const float* w = window_.data();
  // z[j] = x[2j] + i x[2j+1], in bit-reversed order.
  for (int j = 0; j < m; ++j) {
    const int r = reverse_[static_cast<size_t>(j)];
    re[r] = x[2 * j] * w[2 * j];
    im[r] = x[2 * j + 1] * w[2 * j + 1];
  }
  // m-point FFT; the twiddle of step len is entry k * (n / len) of the
  // n-point table (n = 2m).
  for (int len = 2; len <= m; len <<= 1) {
    const int half = len / 2, stride = n_ / len;
    for (int s = 0; s < m; s += len)
      for (int k = 0; k < half; ++k) {
        const float wr = cos_[static_cast<size_t>(k * stride)], wi = sin_[static_cast<size_t>(k * stride)];
        const int a = s + k, b = a + half;
        const float tr = re[b] * wr - im[b] * wi, ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
  }
  // X(k) = (Z(k) + Z*(m-k)) / 2 - i e^(-2 pi i k / n) (Z(k) - Z*(m-k)) / 2.
  for (int k = 0; k <= m; ++k) {
    const int a = k % m, b = (m - k) % m;
    const float er = 0.5f * (re[a] + re[b]), ei = 0.5f * (im[a] - im[b]);
    const float dr = 0.5f * (re[a] - re[b]), di = 0.5f * (im[a] + im[b]);
    // -i (dr + i di) = di - i dr, times (c + i s).
    const float c = k < m ? cos_[static_cast<size_t>(k)] : -1.0f, s = k < m ? sin_[static_cast<size_t>(k)] : 0.0f;
    const float orr = di * c + dr * s, oi = di * s - dr * c;
    const float xr = er + orr, xi = ei + oi;
    power[k] = xr * xr + xi * xi;
  }
}

}  // namespace kiv::audio
