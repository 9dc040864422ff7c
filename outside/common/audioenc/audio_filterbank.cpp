#include "audio_filterbank.h"

#include <emmintrin.h>

#include <cmath>

#include "audio_tables.h"

namespace kiv::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The window in the order the product reads the history: for each of the 8
// periods j, the 64 taps with the oldest sample first, so both run forward.
struct Tables {
  float window[8][64];  // window[j][m] = C[63 - m + 64 j]
  // 1 / (2 cos((2k + 1) pi / 2n)) for the odd half of each DCT stage.
  float half16[16], half8[8], half4[4], half2[2], half1[1];
  Tables() {
    for (int j = 0; j < 8; ++j)
      for (int m = 0; m < 64; ++m) window[j][m] = static_cast<float>(kAnalysisWindow[63 - m + 64 * j]);
    Fill(half16, 16);
    Fill(half8, 8);
    Fill(half4, 4);
    Fill(half2, 2);
    Fill(half1, 1);
  }
  static void Fill(float* t, int half) {
    const int n = 2 * half;
    for (int k = 0; k < half; ++k) t[k] = static_cast<float>(0.5 / std::cos((2 * k + 1) * kPi / (2.0 * n)));
  }
  constexpr const float* Half(int n) const {
    return n == 32 ? half16 : n == 16 ? half8 : n == 8 ? half4 : n == 4 ? half2 : half1;
  }
};

const Tables& T() {
  static const Tables t;
  return t;
}

// DCT-III of size N by the even/odd split: the even inputs make an N/2
// transform E, the sums of neighbouring odd inputs another, O, scaled by
// 1 / (2 cos((2k + 1) pi / 2N)); then X[k] = E[k] + O[k], X[N-1-k] = E[k] - O[k].
template <int N>
void Dct3(const Tables& t, const float* z, float* out) {
  if constexpr (N == 1) {
    out[0] = z[0];
  } else {
    float even[N / 2], odd[N / 2], e[N / 2], o[N / 2];
    for (int r = 0; r < N / 2; ++r) {
      even[r] = z[2 * r];
      odd[r] = z[2 * r + 1] + (r ? z[2 * r - 1] : 0.0f);
    }
    Dct3<N / 2>(t, even, e);
    Dct3<N / 2>(t, odd, o);
    const float* h = t.Half(N);
    for (int k = 0; k < N / 2; ++k) {
      const float ok = o[k] * h[k];
      out[k] = e[k] + ok;
      out[N - 1 - k] = e[k] - ok;
    }
  }
}

}  // namespace

void Dct32(const float z[32], float out[32]) { Dct3<32>(T(), z, out); }

void AnalyzeSubbands(const float* x, int slots, float (*out)[36]) {
  const Tables& t = T();
  for (int s = 0; s < slots; ++s) {
    // y[63 - m] = sum over j of C[63 - m + 64 j] * (sample 63 - m + 64 j
    // before the newest of this slot); base points at m = 0 of period 0.
    const float* base = x + 32 * s + 31 - 63;
    // Four taps at a time, each sum over the periods in the same order.
    float y[64];
    for (int m = 0; m < 64; m += 4) {
      __m128 sum = _mm_setzero_ps();
      for (int j = 0; j < 8; ++j)
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(t.window[j] + m), _mm_loadu_ps(base - 64 * j + m)));
      _mm_storeu_ps(y + m, sum);
    }
    // y above is indexed by 63 - i; fold the 64 values for the cosine
    // matrix cos((2k + 1)(i - 16) pi / 64) into 32 inputs of a DCT-III.
    auto Y = [&](int i) { return y[63 - i]; };
    float z[32], r[32];
    z[0] = Y(16);
    for (int m = 1; m <= 16; ++m) z[m] = Y(16 + m) + Y(16 - m);
    for (int m = 17; m < 32; ++m) z[m] = Y(16 + m) - Y(80 - m);
    Dct3<32>(t, z, r);
    for (int sb = 0; sb < 32; ++sb) out[sb][s] = r[sb];
  }
}

}  // namespace kiv::audio
