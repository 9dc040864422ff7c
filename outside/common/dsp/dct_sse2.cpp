// The 8x8 transforms with SSE2: each pass multiplies eight vectors of eight
// 16-bit samples by the fixed-point weights (pmaddwd on sample pairs), so it
// forms exactly the sums of the portable butterflies; rows saturate to 16
// bits like the portable rows.
#include <emmintrin.h>

#include "dct_paths.h"

namespace kiv::dsp {
namespace {

inline __attribute__((always_inline)) void Transpose(__m128i r[8]) {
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

inline __m128i Pair(int16_t lo, int16_t hi) {
  return _mm_set1_epi32(static_cast<int>(static_cast<uint16_t>(lo) | (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16)));
}

// Both matrices are mirrored: m[7-k][n] (inverse) and m[k][7-n] (forward)
// are m[k][n] times (-1)^n resp. (-1)^k, so each pass forms half its
// outputs from even and odd halves, the butterflies of the portable code.
struct InverseWeights {
  __m128i even[4][2], odd[4][2];  // output x: weights of (0,4), (2,6) and (1,3), (5,7)
  InverseWeights() {
    const auto& m = TheDctMatrices().inverse;
    for (int x = 0; x < 4; ++x) {
      even[x][0] = Pair(m[x][0], m[x][4]);
      even[x][1] = Pair(m[x][2], m[x][6]);
      odd[x][0] = Pair(m[x][1], m[x][3]);
      odd[x][1] = Pair(m[x][5], m[x][7]);
    }
  }
};
struct ForwardWeights {
  __m128i w[8][2];  // output u: weights of the sums (u even) or differences (u odd), pairs (0,1), (2,3)
  ForwardWeights() {
    const auto& m = TheDctMatrices().forward;
    for (int u = 0; u < 8; ++u) {
      w[u][0] = Pair(m[u][0], m[u][1]);
      w[u][1] = Pair(m[u][2], m[u][3]);
    }
  }
};

inline __m128i Shifted(__m128i v, int shift) { return _mm_sra_epi32(v, _mm_cvtsi32_si128(shift)); }

// out[x] = saturate16((sum_u m[x][u] in[u] + round) >> shift), lane by lane;
// the 32-bit sums wrap as the portable unsigned sums do.
inline void InversePass(const __m128i in[8], const InverseWeights& w, int shift, __m128i out[8]) {
  const __m128i e0l = _mm_unpacklo_epi16(in[0], in[4]), e0h = _mm_unpackhi_epi16(in[0], in[4]);
  const __m128i e1l = _mm_unpacklo_epi16(in[2], in[6]), e1h = _mm_unpackhi_epi16(in[2], in[6]);
  const __m128i o0l = _mm_unpacklo_epi16(in[1], in[3]), o0h = _mm_unpackhi_epi16(in[1], in[3]);
  const __m128i o1l = _mm_unpacklo_epi16(in[5], in[7]), o1h = _mm_unpackhi_epi16(in[5], in[7]);
  const __m128i rnd = _mm_set1_epi32(1 << (shift - 1));
  for (int x = 0; x < 4; ++x) {
    const __m128i al = _mm_add_epi32(
        rnd, _mm_add_epi32(_mm_madd_epi16(e0l, w.even[x][0]), _mm_madd_epi16(e1l, w.even[x][1])));
    const __m128i ah = _mm_add_epi32(
        rnd, _mm_add_epi32(_mm_madd_epi16(e0h, w.even[x][0]), _mm_madd_epi16(e1h, w.even[x][1])));
    const __m128i bl = _mm_add_epi32(_mm_madd_epi16(o0l, w.odd[x][0]), _mm_madd_epi16(o1l, w.odd[x][1]));
    const __m128i bh = _mm_add_epi32(_mm_madd_epi16(o0h, w.odd[x][0]), _mm_madd_epi16(o1h, w.odd[x][1]));
    out[x] = _mm_packs_epi32(Shifted(_mm_add_epi32(al, bl), shift), Shifted(_mm_add_epi32(ah, bh), shift));
    out[7 - x] = _mm_packs_epi32(Shifted(_mm_sub_epi32(al, bl), shift), Shifted(_mm_sub_epi32(ah, bh), shift));
  }
}

// out[u] = saturate16((sum_x m[u][x] in[x] + round) >> shift) from the
// mirrored sums and differences (16 bits hold them for the inputs here).
inline void ForwardPass(const __m128i in[8], const ForwardWeights& w, int shift, __m128i out[8]) {
  __m128i sum[4], diff[4];
  for (int k = 0; k < 4; ++k) {
    sum[k] = _mm_add_epi16(in[k], in[7 - k]);
    diff[k] = _mm_sub_epi16(in[k], in[7 - k]);
  }
  const __m128i pairs[2][4] = {
      {_mm_unpacklo_epi16(sum[0], sum[1]), _mm_unpackhi_epi16(sum[0], sum[1]), _mm_unpacklo_epi16(sum[2], sum[3]),
       _mm_unpackhi_epi16(sum[2], sum[3])},
      {_mm_unpacklo_epi16(diff[0], diff[1]), _mm_unpackhi_epi16(diff[0], diff[1]),
       _mm_unpacklo_epi16(diff[2], diff[3]), _mm_unpackhi_epi16(diff[2], diff[3])}};
  const __m128i rnd = _mm_set1_epi32(1 << (shift - 1));
  for (int u = 0; u < 8; ++u) {
    const __m128i* p = pairs[u & 1];
    const __m128i lo = _mm_add_epi32(rnd, _mm_add_epi32(_mm_madd_epi16(p[0], w.w[u][0]), _mm_madd_epi16(p[2], w.w[u][1])));
    const __m128i hi = _mm_add_epi32(rnd, _mm_add_epi32(_mm_madd_epi16(p[1], w.w[u][0]), _mm_madd_epi16(p[3], w.w[u][1])));
    out[u] = _mm_packs_epi32(Shifted(lo, shift), Shifted(hi, shift));
  }
}

const ForwardWeights& Forward() {
  static const ForwardWeights w;
  return w;
}
const InverseWeights& Inverse() {
  static const InverseWeights w;
  return w;
}

}  // namespace

void ForwardDctSse2(const int16_t in[64], int16_t out[64]) {
  const ForwardWeights& m = Forward();
  __m128i r[8], t[8];
  const __m128i lo = _mm_set1_epi16(-256), hi = _mm_set1_epi16(255);
  for (int i = 0; i < 8; ++i)
    r[i] = _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * i)), lo), hi);
  Transpose(r);  // r[x]: sample x of every row
  ForwardPass(r, m, 10, t);  // t[u]: row coefficient u of every row
  Transpose(t);  // t[y]: row y's coefficients
  ForwardPass(t, m, 19, r);  // r[v]: coefficient (u, v) for every u
  const __m128i cmin = _mm_set1_epi16(-2048), cmax = _mm_set1_epi16(2047);
  for (int i = 0; i < 8; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i), _mm_min_epi16(_mm_max_epi16(r[i], cmin), cmax));
}

void InverseDctSse2(int16_t block[64]) {
  const InverseWeights& m = Inverse();
  __m128i r[8], t[8];
  __m128i ac = _mm_setzero_si128();
  for (int i = 0; i < 8; ++i) {
    r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i));
    ac = _mm_or_si128(ac, i ? r[i] : _mm_srli_si128(r[i], 2));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(ac, _mm_setzero_si128())) == 0xFFFF) {
    // Only the DC: both passes of the matrix reduce to its first weight.
    const int w = TheDctMatrices().inverse[0][0];
    int v = (w * ((w * block[0] + (1 << 10)) >> 11) + (1 << 19)) >> 20;
    v = v < -256 ? -256 : v > 255 ? 255 : v;
    const __m128i fill = _mm_set1_epi16(static_cast<int16_t>(v));
    for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i), fill);
    return;
  }
  Transpose(r);
  InversePass(r, m, 11, t);
  Transpose(t);
  InversePass(t, m, 20, r);
  const __m128i pmin = _mm_set1_epi16(-256), pmax = _mm_set1_epi16(255);
  for (int i = 0; i < 8; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i), _mm_min_epi16(_mm_max_epi16(r[i], pmin), pmax));
}

}  // namespace kiv::dsp
