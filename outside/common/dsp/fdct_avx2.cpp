// The forward 8x8 transform with AVX2 (chosen at run time): the SSE2 path's
// sums, two rows in each register for the rows, the four lower and four
// upper columns side by side for the columns, so the results are the same
// bit for bit.
#include <immintrin.h>

#include <initializer_list>

#include "dct_paths.h"
#include "pixel_ops_paths.h"

namespace kiv::dsp {
namespace {

#define KIV_AVX2 __attribute__((target("avx2")))

inline int PairBits(int16_t lo, int16_t hi) {
  return static_cast<int>(static_cast<uint16_t>(lo) | (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}

// rows: lane k of each half holds the pair (m[o][c0], m[o][c1]) of output
// o = first + 2k (even outputs from the mirrored sums, odd ones from the
// differences); columns: the pair (m[u][0], m[u][1]) resp. (m[u][2], m[u][3])
// in every lane.
struct Weights {
  alignas(32) int32_t even01[8], even23[8], odd01[8], odd23[8];
  alignas(32) int32_t col[8][2][8];
  Weights() {
    const auto& m = TheDctMatrices().forward;
    for (int i = 0; i < 8; ++i) {
      const int k = i & 3;
      even01[i] = PairBits(m[2 * k][0], m[2 * k][1]);
      even23[i] = PairBits(m[2 * k][2], m[2 * k][3]);
      odd01[i] = PairBits(m[2 * k + 1][0], m[2 * k + 1][1]);
      odd23[i] = PairBits(m[2 * k + 1][2], m[2 * k + 1][3]);
      for (int u = 0; u < 8; ++u) {
        col[u][0][i] = PairBits(m[u][0], m[u][1]);
        col[u][1][i] = PairBits(m[u][2], m[u][3]);
      }
    }
  }
};
const Weights& TheWeights() {
  static const Weights w;
  return w;
}

KIV_AVX2 inline __m256i Load(const int32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }

// Two rows of the first pass (16 bits hold the results for inputs in
// -256..255).
KIV_AVX2 inline __m256i ForwardRows(__m256i x, const Weights& w) {
  const __m256i rnd = _mm256_set1_epi32(1 << 9);
  // x7 x6 x5 x4 in the low half of each row, to pair with x0 x1 x2 x3.
  const __m256i rev = _mm256_shufflelo_epi16(_mm256_shuffle_epi32(x, 0x4E), 0x1B);
  const __m256i s = _mm256_add_epi16(x, rev), d = _mm256_sub_epi16(x, rev);
  const __m256i even = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(s, 0x00), Load(w.even01)),
                                                         _mm256_madd_epi16(_mm256_shuffle_epi32(s, 0x55), Load(w.even23))),
                                        rnd);
  const __m256i odd = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(d, 0x00), Load(w.odd01)),
                                                        _mm256_madd_epi16(_mm256_shuffle_epi32(d, 0x55), Load(w.odd23))),
                                       rnd);
  const __m256i e = _mm256_srai_epi32(even, 10), o = _mm256_srai_epi32(odd, 10);
  return _mm256_packs_epi32(_mm256_unpacklo_epi32(e, o), _mm256_unpackhi_epi32(e, o));
}

// From rows (a, b) in one register: a and b's columns 0-3 interleaved in the
// low half, columns 4-7 in the high half (the pmaddwd operands).
KIV_AVX2 inline __m256i Interleave(__m256i ab) {
  const __m256i q = _mm256_permute4x64_epi64(ab, 0xD8);  // a0-3 b0-3 | a4-7 b4-7
  return _mm256_unpacklo_epi16(q, _mm256_shuffle_epi32(q, 0x4E));
}

KIV_AVX2 inline __m256i Column(__m256i p01, __m256i p23, const int32_t (&w)[2][8]) {
  const __m256i rnd = _mm256_set1_epi32(1 << 18);
  const __m256i v = _mm256_add_epi32(rnd, _mm256_add_epi32(_mm256_madd_epi16(p01, Load(w[0])), _mm256_madd_epi16(p23, Load(w[1]))));
  return _mm256_srai_epi32(v, 19);
}

KIV_AVX2 void ForwardDctAvx2(const int16_t in[64], int16_t out[64]) {
  const Weights& w = TheWeights();
  const __m256i lo = _mm256_set1_epi16(-256), hi = _mm256_set1_epi16(255);
  __m256i t[4];  // rows (0, 1), (2, 3), (4, 5), (6, 7) of the first pass
  for (int i = 0; i < 4; ++i)
    t[i] = ForwardRows(
        _mm256_min_epi16(_mm256_max_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 16 * i)), lo), hi), w);
  // Mirrored rows: (r0 + r7, r1 + r6) and (r2 + r5, r3 + r4), and the differences.
  const __m256i r76 = _mm256_permute2x128_si256(t[3], t[3], 0x01), r54 = _mm256_permute2x128_si256(t[2], t[2], 0x01);
  const __m256i s01 = Interleave(_mm256_add_epi16(t[0], r76)), s23 = Interleave(_mm256_add_epi16(t[1], r54));
  const __m256i d01 = Interleave(_mm256_sub_epi16(t[0], r76)), d23 = Interleave(_mm256_sub_epi16(t[1], r54));
  const __m256i cmin = _mm256_set1_epi16(-2048), cmax = _mm256_set1_epi16(2047);
  // Outputs u and u + 2 (same parity) together: columns 0-3 | 4-7 of each.
  for (int u : {0, 1, 4, 5}) {
    const bool odd = u & 1;
    const __m256i a = Column(odd ? d01 : s01, odd ? d23 : s23, w.col[u]);
    const __m256i b = Column(odd ? d01 : s01, odd ? d23 : s23, w.col[u + 2]);
    const __m256i rows = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
    const __m256i clipped = _mm256_min_epi16(_mm256_max_epi16(rows, cmin), cmax);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * u), _mm256_castsi256_si128(clipped));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * (u + 2)), _mm256_extracti128_si256(clipped, 1));
  }
}

}  // namespace

void FillForwardDctAvx2(PixelOps& o) { o.fdct = ForwardDctAvx2; }

}  // namespace kiv::dsp
