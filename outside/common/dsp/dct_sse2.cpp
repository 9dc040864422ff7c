// The 8x8 transforms with SSE2: each pass multiplies eight vectors of eight
// 16-bit samples by the fixed-point matrix (pmaddwd on sample pairs), so it
// forms exactly the sums of the portable butterflies; rows saturate to 16
// bits like the portable rows.
#include <emmintrin.h>

#include "dct_paths.h"

namespace kiv::dsp {
namespace {

void Transpose(__m128i r[8]) {
  __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4);
  r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5);
  r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6);
  r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7);
  r[7] = _mm_unpackhi_epi64(b3, b7);
}

// Weight pairs (m[k][2p], m[k][2p+1]) broadcast, for each output k.
struct PairedMatrix {
  __m128i w[8][4];
  explicit PairedMatrix(const int16_t m[8][8]) {
    for (int k = 0; k < 8; ++k)
      for (int p = 0; p < 4; ++p) {
        const uint32_t lo = static_cast<uint16_t>(m[k][2 * p]), hi = static_cast<uint16_t>(m[k][2 * p + 1]);
        w[k][p] = _mm_set1_epi32(static_cast<int>(lo | (hi << 16)));
      }
  }
};

// out[k] = saturate16((sum_n m[k][n] in[n] + round) >> shift), lane by lane.
// The 32-bit sums wrap as the portable unsigned sums do.
inline void Pass(const __m128i in[8], const PairedMatrix& m, int shift, __m128i out[8]) {
  __m128i lo[4], hi[4];
  for (int p = 0; p < 4; ++p) {
    lo[p] = _mm_unpacklo_epi16(in[2 * p], in[2 * p + 1]);
    hi[p] = _mm_unpackhi_epi16(in[2 * p], in[2 * p + 1]);
  }
  const __m128i rnd = _mm_set1_epi32(1 << (shift - 1));
  const __m128i count = _mm_cvtsi32_si128(shift);
  for (int k = 0; k < 8; ++k) {
    __m128i sl = rnd, sh = rnd;
    for (int p = 0; p < 4; ++p) {
      sl = _mm_add_epi32(sl, _mm_madd_epi16(lo[p], m.w[k][p]));
      sh = _mm_add_epi32(sh, _mm_madd_epi16(hi[p], m.w[k][p]));
    }
    out[k] = _mm_packs_epi32(_mm_sra_epi32(sl, count), _mm_sra_epi32(sh, count));
  }
}

const PairedMatrix& Forward() {
  static const PairedMatrix m(TheDctMatrices().forward);
  return m;
}
const PairedMatrix& Inverse() {
  static const PairedMatrix m(TheDctMatrices().inverse);
  return m;
}

}  // namespace

void ForwardDctSse2(const int16_t in[64], int16_t out[64]) {
  const PairedMatrix& m = Forward();
  __m128i r[8], t[8];
  const __m128i lo = _mm_set1_epi16(-256), hi = _mm_set1_epi16(255);
  for (int i = 0; i < 8; ++i)
    r[i] = _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * i)), lo), hi);
  Transpose(r);  // r[x]: sample x of every row
  Pass(r, m, 10, t);  // t[u]: row coefficient u of every row
  Transpose(t);  // t[y]: row y's coefficients
  Pass(t, m, 19, r);  // r[v]: coefficient (u, v) for every u
  const __m128i cmin = _mm_set1_epi16(-2048), cmax = _mm_set1_epi16(2047);
  for (int i = 0; i < 8; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i), _mm_min_epi16(_mm_max_epi16(r[i], cmin), cmax));
}

void InverseDctSse2(int16_t block[64]) {
  const PairedMatrix& m = Inverse();
  __m128i r[8], t[8];
  for (int i = 0; i < 8; ++i) r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i));
  Transpose(r);
  Pass(r, m, 11, t);
  Transpose(t);
  Pass(t, m, 20, r);
  const __m128i pmin = _mm_set1_epi16(-256), pmax = _mm_set1_epi16(255);
  for (int i = 0; i < 8; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i), _mm_min_epi16(_mm_max_epi16(r[i], pmin), pmax));
}

}  // namespace kiv::dsp
