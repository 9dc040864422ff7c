// The 8x8 transforms with SSE2: rows one at a time, then the columns of all
// rows at once, multiplying 16-bit samples by the fixed-point weights
// (pmaddwd on sample pairs), so they form exactly the sums of the portable
// butterflies; rows saturate to 16 bits like the portable rows.
#include <emmintrin.h>

#include "dct_paths.h"

namespace kiv::dsp {
namespace {

// Two 16-bit weights as one 32-bit lane (lo first), the operand form of
// pmaddwd; Pair: in every lane.
inline int PairBits(int16_t lo, int16_t hi) {
  return static_cast<int>(static_cast<uint16_t>(lo) | (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
inline __m128i Pair(int16_t lo, int16_t hi) { return _mm_set1_epi32(PairBits(lo, hi)); }
// Lane k: the pair (m[o][c0], m[o][c1]) of output o = first + step * k.
inline __m128i Lanes(const int16_t (&m)[8][8], int first, int step, int c0, int c1) {
  auto at = [&](int k) { return PairBits(m[first + step * k][c0], m[first + step * k][c1]); };
  return _mm_set_epi32(at(3), at(2), at(1), at(0));
}

// Both matrices are mirrored: m[7-k][n] (inverse) and m[k][7-n] (forward)
// are m[k][n] times (-1)^n resp. (-1)^k, so each pass forms half its
// outputs from even and odd halves, the butterflies of the portable code.
struct InverseWeights {
  __m128i even[4][2], odd[4][2];  // output x: weights of (0,4), (2,6) and (1,3), (5,7)
  __m128i top_even[4], top_odd[4];  // output x: weights of (0,2) and (1,3), for inputs 4..7 all zero
  __m128i last[4];                  // output x: weight of (7, none), for input 7 beside the top four
  InverseWeights() {
    const auto& m = TheDctMatrices().inverse;
    for (int x = 0; x < 4; ++x) {
      top_even[x] = Pair(m[x][0], m[x][2]);
      top_odd[x] = Pair(m[x][1], m[x][3]);
      last[x] = Pair(m[x][7], 0);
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

// The forward rows' weights: from the mirrored sums s0..s3 (even outputs)
// and differences d0..d3 (odd outputs) of a row, the pairs (0,1) and (2,3)
// give outputs 0, 2, 4, 6 resp. 1, 3, 5, 7 in the four lanes.
struct ForwardRowWeights {
  __m128i even01, even23, odd01, odd23;
  ForwardRowWeights() {
    const auto& m = TheDctMatrices().forward;
    even01 = Lanes(m, 0, 2, 0, 1);
    even23 = Lanes(m, 0, 2, 2, 3);
    odd01 = Lanes(m, 1, 2, 0, 1);
    odd23 = Lanes(m, 1, 2, 2, 3);
  }
};
const ForwardRowWeights& ForwardRows() {
  static const ForwardRowWeights w;
  return w;
}

// One row of the first pass (16 bits hold its results for samples and
// residuals in -256..255).
inline __m128i ForwardRow(__m128i x, const ForwardRowWeights& w, __m128i rnd) {
  // x7 x6 x5 x4 in the low half, to pair with x0 x1 x2 x3.
  const __m128i rev = _mm_shufflelo_epi16(_mm_shuffle_epi32(x, 0x4E), 0x1B);
  const __m128i s = _mm_add_epi16(x, rev), d = _mm_sub_epi16(x, rev);  // lanes 0..3: s_k, d_k
  const __m128i even = _mm_add_epi32(
      _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(s, 0x00), w.even01), _mm_madd_epi16(_mm_shuffle_epi32(s, 0x55), w.even23)),
      rnd);
  const __m128i odd = _mm_add_epi32(
      _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(d, 0x00), w.odd01), _mm_madd_epi16(_mm_shuffle_epi32(d, 0x55), w.odd23)),
      rnd);
  const __m128i e = _mm_srai_epi32(even, 10), o = _mm_srai_epi32(odd, 10);  // outputs 0 2 4 6 and 1 3 5 7
  return _mm_packs_epi32(_mm_unpacklo_epi32(e, o), _mm_unpackhi_epi32(e, o));
}

}  // namespace

// Rows one at a time, then the columns of all rows at once (no transposes).
void ForwardDctSse2(const int16_t in[64], int16_t out[64]) {
  const ForwardRowWeights& rw = ForwardRows();
  const __m128i rnd = _mm_set1_epi32(1 << 9);
  const __m128i lo = _mm_set1_epi16(-256), hi = _mm_set1_epi16(255);
  __m128i t[8], r[8];
  for (int i = 0; i < 8; ++i)
    t[i] = ForwardRow(_mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * i)), lo), hi),
                      rw, rnd);
  ForwardPass(t, Forward(), 19, r);  // r[v]: coefficient (u, v) for every u
  const __m128i cmin = _mm_set1_epi16(-2048), cmax = _mm_set1_epi16(2047);
  for (int i = 0; i < 8; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i), _mm_min_epi16(_mm_max_epi16(r[i], cmin), cmax));
}

namespace {

// The rows' weights: a row [x0 .. x7], reordered to the pairs (x0,x2),
// (x4,x6), (x1,x3), (x5,x7), gives the even sums a0..a3 and the odd sums
// b0..b3 of output k from one pmaddwd per pair, k in the four lanes.
struct RowWeights {
  __m128i w02, w46, w13, w57;
  RowWeights() {
    const auto& m = TheDctMatrices().inverse;
    w02 = Lanes(m, 0, 1, 0, 2);
    w46 = Lanes(m, 0, 1, 4, 6);
    w13 = Lanes(m, 0, 1, 1, 3);
    w57 = Lanes(m, 0, 1, 5, 7);
  }
};
const RowWeights& Rows() {
  static const RowWeights w;
  return w;
}

// One row of the first pass, saturated to 16 bits as the portable rows are.
inline __m128i InverseRow(__m128i row, const RowWeights& w, __m128i rnd) {
  const __m128i x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(row, 0xD8), 0xD8);  // x0 x2 x1 x3 x4 x6 x5 x7
  const __m128i a = _mm_add_epi32(
      _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(x, 0x00), w.w02), _mm_madd_epi16(_mm_shuffle_epi32(x, 0xAA), w.w46)),
      rnd);
  const __m128i b =
      _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(x, 0x55), w.w13), _mm_madd_epi16(_mm_shuffle_epi32(x, 0xFF), w.w57));
  const __m128i lo = _mm_srai_epi32(_mm_add_epi32(a, b), 11);                               // outputs 0..3
  const __m128i hi = _mm_srai_epi32(_mm_shuffle_epi32(_mm_sub_epi32(a, b), 0x1B), 11);  // outputs 4..7
  return _mm_packs_epi32(lo, hi);
}

// The column pass when rows 4..6 of the first pass are zero: the pairs
// (0,2) and (1,3) contribute, and row 7 when kLast (its lone coefficient at
// the end of the block is the usual mismatch correction).
template <bool kLast>
inline void InverseColumnsOfTopRows(const __m128i in[8], const InverseWeights& w, __m128i out[8]) {
  const __m128i el = _mm_unpacklo_epi16(in[0], in[2]), eh = _mm_unpackhi_epi16(in[0], in[2]);
  const __m128i ol = _mm_unpacklo_epi16(in[1], in[3]), oh = _mm_unpackhi_epi16(in[1], in[3]);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ll = kLast ? _mm_unpacklo_epi16(in[7], zero) : zero, lh = kLast ? _mm_unpackhi_epi16(in[7], zero) : zero;
  const __m128i rnd = _mm_set1_epi32(1 << 19);
  for (int x = 0; x < 4; ++x) {
    const __m128i we = w.top_even[x], wo = w.top_odd[x];
    const __m128i al = _mm_add_epi32(rnd, _mm_madd_epi16(el, we)), ah = _mm_add_epi32(rnd, _mm_madd_epi16(eh, we));
    __m128i bl = _mm_madd_epi16(ol, wo), bh = _mm_madd_epi16(oh, wo);
    if (kLast) {
      bl = _mm_add_epi32(bl, _mm_madd_epi16(ll, w.last[x]));
      bh = _mm_add_epi32(bh, _mm_madd_epi16(lh, w.last[x]));
    }
    out[x] = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(al, bl), 20), _mm_srai_epi32(_mm_add_epi32(ah, bh), 20));
    out[7 - x] = _mm_packs_epi32(_mm_srai_epi32(_mm_sub_epi32(al, bl), 20), _mm_srai_epi32(_mm_sub_epi32(ah, bh), 20));
  }
}

// Rows first, one at a time, then the columns of all rows at once; the
// 32-bit sums are those of the portable code, formed in another order. When
// rows 4..6 hold nothing (nearly half the coded blocks), so do their results
// (the rounding term shifts out) and the columns need about half the work,
// with or without row 7 (where the mismatch correction puts its one
// coefficient in most blocks). r: the rows of the result, saturated to 16
// bits, not yet clipped.
inline void InverseRows(const int16_t block[64], __m128i r[8]) {
  const RowWeights& rw = Rows();
  const __m128i rnd = _mm_set1_epi32(1 << 10);
  const __m128i* in = reinterpret_cast<const __m128i*>(block);
  const __m128i zero = _mm_setzero_si128();
  const __m128i middle = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(in + 4), _mm_loadu_si128(in + 5)),
                                      _mm_loadu_si128(in + 6));
  const __m128i last = _mm_loadu_si128(in + 7);
  __m128i t[8];
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(middle, zero)) == 0xFFFF) {
    for (int i = 0; i < 4; ++i) t[i] = InverseRow(_mm_loadu_si128(in + i), rw, rnd);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(last, zero)) == 0xFFFF) {
      InverseColumnsOfTopRows<false>(t, Inverse(), r);
    } else {
      t[7] = InverseRow(last, rw, rnd);
      InverseColumnsOfTopRows<true>(t, Inverse(), r);
    }
  } else {
    for (int i = 0; i < 8; ++i) t[i] = InverseRow(_mm_loadu_si128(in + i), rw, rnd);
    InversePass(t, Inverse(), 20, r);
  }
}

}  // namespace

void InverseDctSse2(int16_t block[64]) {
  __m128i r[8];
  InverseRows(block, r);
  const __m128i pmin = _mm_set1_epi16(-256), pmax = _mm_set1_epi16(255);
  for (int i = 0; i < 8; ++i)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * i), _mm_min_epi16(_mm_max_epi16(r[i], pmin), pmax));
}

// Clipping to 0..255 (packus) covers the clip to -256..255: a sample beyond
// it lands on the same end either way, with or without a prediction of
// 0..255 added (a saturating add keeps the sign).
void InverseDctPutSse2(const int16_t coef[64], uint8_t* dst, int dst_stride) {
  __m128i r[8];
  InverseRows(coef, r);
  for (int i = 0; i < 8; ++i, dst += dst_stride) _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(r[i], r[i]));
}

void InverseDctAddSse2(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride) {
  __m128i r[8];
  InverseRows(coef, r);
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < 8; ++i, dst += dst_stride, pred += pred_stride) {
    const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pred)), zero);
    const __m128i v = _mm_adds_epi16(p, r[i]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(v, v));
  }
}

}  // namespace kiv::dsp
