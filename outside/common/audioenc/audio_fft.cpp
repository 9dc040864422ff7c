#include "audio_fft.h"

#include <emmintrin.h>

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
  stage_re_.resize(static_cast<size_t>(m));
  stage_im_.resize(static_cast<size_t>(m));
  for (int len = 2; len <= m; len <<= 1)
    for (int k = 0; k < len / 2; ++k) {
      stage_re_[static_cast<size_t>(len / 2 + k)] = static_cast<float>(std::cos(2 * kPi * k / len));
      stage_im_[static_cast<size_t>(len / 2 + k)] = static_cast<float>(-std::sin(2 * kPi * k / len));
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
  // m-point FFT: the first two stages need no multiplications.
  for (int s = 0; s < m; s += 4) {
    const float r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1], r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
    const float r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3], r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
    re[s] = r0 + r2;
    im[s] = i0 + i2;
    re[s + 2] = r0 - r2;
    im[s + 2] = i0 - i2;
    // (r3 + i i3) * -i = i3 - i r3
    re[s + 1] = r1 + i3;
    im[s + 1] = i1 - r3;
    re[s + 3] = r1 - i3;
    im[s + 3] = i1 + r3;
  }
  for (int len = 8; len <= m; len <<= 1) {
    const int half = len / 2;
    const float* wr = stage_re_.data() + half;
    const float* wi = stage_im_.data() + half;
    for (int s = 0; s < m; s += len) {
      float* ar = re + s;
      float* ai = im + s;
      float* br = ar + half;
      float* bi = ai + half;
      // Four butterflies at a time (half is a multiple of four from here),
      // each lane with the same operations in the same order as one alone.
      for (int k = 0; k < half; k += 4) {
        const __m128 xr = _mm_loadu_ps(br + k), xi = _mm_loadu_ps(bi + k);
        const __m128 cr = _mm_loadu_ps(wr + k), ci = _mm_loadu_ps(wi + k);
        const __m128 tr = _mm_sub_ps(_mm_mul_ps(xr, cr), _mm_mul_ps(xi, ci));
        const __m128 ti = _mm_add_ps(_mm_mul_ps(xr, ci), _mm_mul_ps(xi, cr));
        const __m128 yr = _mm_loadu_ps(ar + k), yi = _mm_loadu_ps(ai + k);
        _mm_storeu_ps(br + k, _mm_sub_ps(yr, tr));
        _mm_storeu_ps(bi + k, _mm_sub_ps(yi, ti));
        _mm_storeu_ps(ar + k, _mm_add_ps(yr, tr));
        _mm_storeu_ps(ai + k, _mm_add_ps(yi, ti));
      }
    }
  }
  // X(k) = (Z(k) + Z*(m-k)) / 2 - i e^(-2 pi i k / n) (Z(k) - Z*(m-k)) / 2.
  for (int k = 0; k <= m; ++k) {
    const int a = k < m ? k : 0, b = k == 0 ? 0 : m - k;  // k mod m, (m - k) mod m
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
