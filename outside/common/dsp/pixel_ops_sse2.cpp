// SSE2 entries of the routine table (the baseline of both builds).
#include <emmintrin.h>

#include <cstring>

#include "dct_paths.h"
#include "pixel_ops_paths.h"

namespace kiv::dsp {
namespace {

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// Four lines a step into two sums (most calls are 16 lines).
int Sad16(const uint8_t* a, int as, const uint8_t* b, int bs, int rows) {
  __m128i acc0 = _mm_setzero_si128(), acc1 = _mm_setzero_si128();
  int j = 0;
  for (; j + 4 <= rows; j += 4, a += 4 * as, b += 4 * bs) {
    acc0 = _mm_add_epi32(acc0, _mm_sad_epu8(Load16(a), Load16(b)));
    acc1 = _mm_add_epi32(acc1, _mm_sad_epu8(Load16(a + as), Load16(b + bs)));
    acc0 = _mm_add_epi32(acc0, _mm_sad_epu8(Load16(a + 2 * as), Load16(b + 2 * bs)));
    acc1 = _mm_add_epi32(acc1, _mm_sad_epu8(Load16(a + 3 * as), Load16(b + 3 * bs)));
  }
  for (; j < rows; ++j, a += as, b += bs) acc0 = _mm_add_epi32(acc0, _mm_sad_epu8(Load16(a), Load16(b)));
  const __m128i acc = _mm_add_epi32(acc0, acc1);
  return _mm_cvtsi128_si32(acc) + _mm_cvtsi128_si32(_mm_srli_si128(acc, 8));
}

inline __m128i Load4x4(const uint8_t* p, int stride) {
  int32_t r[4];
  for (int j = 0; j < 4; ++j) std::memcpy(&r[j], p + j * stride, 4);
  return _mm_set_epi32(r[3], r[2], r[1], r[0]);
}

int Sad4x4(const uint8_t* a, int as, const uint8_t* b, int bs) {
  const __m128i s = _mm_sad_epu8(Load4x4(a, as), Load4x4(b, bs));
  return _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
}

// a's block is loaded once for the row.
void Sad4x4Row(const uint8_t* a, int as, const uint8_t* b, int bs, int count, int* out) {
  const __m128i blk = Load4x4(a, as);
  for (int k = 0; k < count; ++k) {
    const __m128i s = _mm_sad_epu8(blk, Load4x4(b + k, bs));
    out[k] = _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
  }
}

// (a + b + c + d + 2) >> 2 exactly. Two pavgb round up twice and give one
// too many where the first averages both rounded and their sum is odd:
// avg(avg(a,b), avg(c,d)) - (((a^b) | (c^d)) & (avg(a,b) ^ avg(c,d)) & 1).
inline __m128i Avg4(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i x = _mm_avg_epu8(a, b), y = _mm_avg_epu8(c, d);
  const __m128i odd = _mm_and_si128(_mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)), _mm_xor_si128(x, y));
  return _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(odd, _mm_set1_epi8(1)));
}

template <int HX, int HY>
void Pred16(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss) {
    __m128i v;
    if (!HX && !HY) v = Load16(s);
    else if (HX && !HY) v = _mm_avg_epu8(Load16(s), Load16(s + 1));
    else if (!HX && HY) v = _mm_avg_epu8(Load16(s), Load16(s + ss));
    else v = Avg4(Load16(s), Load16(s + 1), Load16(s + ss), Load16(s + ss + 1));
    Store16(d, v);
  }
}

template <int HX, int HY>
void Pred8(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss) {
    __m128i v;
    if (!HX && !HY) v = Load8(s);
    else if (HX && !HY) v = _mm_avg_epu8(Load8(s), Load8(s + 1));
    else if (!HX && HY) v = _mm_avg_epu8(Load8(s), Load8(s + ss));
    else v = Avg4(Load8(s), Load8(s + 1), Load8(s + ss), Load8(s + ss + 1));
    Store8(d, v);
  }
}

void Avg16(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss) Store16(d, _mm_avg_epu8(Load16(d), Load16(s)));
}

void Avg8(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss) Store8(d, _mm_avg_epu8(Load8(d), Load8(s)));
}

// m / d as (m * ceil(2^17 / d)) >> 17 (m = |x| - dead), exact for m <= 2^11 and
// d < 2^6 (the error term stays below 1/64 < 1/d); d = 1 and 2 are shifts,
// their multiplier not fitting 16 bits.
bool QuantFlat(const int16_t in[64], int16_t out[64], int divisor, int dead, int max_level) {
  const __m128i maxv = _mm_set1_epi16(static_cast<int16_t>(max_level));
  const __m128i deadv = _mm_set1_epi16(static_cast<int16_t>(dead));
  const __m128i mult = _mm_set1_epi16(static_cast<int16_t>(((1 << 17) + divisor - 1) / divisor));
  const __m128i count = _mm_cvtsi32_si128(divisor == 2 ? 1 : 0);
  __m128i any = _mm_setzero_si128();
  for (int i = 0; i < 64; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i sign = _mm_srai_epi16(x, 15);
    // |x| (2048 for -2048, read unsigned) less the dead zone, held at 0.
    const __m128i mag = _mm_subs_epu16(_mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)), deadv);
    __m128i a = divisor <= 2 ? _mm_srl_epi16(mag, count) : _mm_srli_epi16(_mm_mulhi_epu16(mag, mult), 1);
    a = _mm_min_epi16(a, maxv);
    any = _mm_or_si128(any, a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi16(_mm_xor_si128(a, sign), sign));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) != 0xFFFF;
}

// n / d with n = 8|x| + rounding < 2^15: a = (n * floor(2^16 / d)) >> 16
// is n / d or one less (the multiplier's error costs less than n / 2^16 <
// 1/2), so one step corrects it: a + 1 where n - a d >= d.
bool QuantWeighted(const int16_t in[64], int16_t out[64], const QuantTable& t, int max_level) {
  const __m128i maxv = _mm_set1_epi16(static_cast<int16_t>(max_level));
  __m128i any = _mm_setzero_si128();
  for (int i = 0; i < 64; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(t.divisor + i));
    const __m128i sign = _mm_srai_epi16(x, 15);
    const __m128i mag = _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
    const __m128i n = _mm_add_epi16(_mm_slli_epi16(mag, 3), _mm_load_si128(reinterpret_cast<const __m128i*>(t.rounding + i)));
    __m128i a = _mm_mulhi_epu16(n, _mm_load_si128(reinterpret_cast<const __m128i*>(t.reciprocal + i)));
    const __m128i r = _mm_sub_epi16(n, _mm_mullo_epi16(a, d));
    a = _mm_sub_epi16(a, _mm_cmpgt_epi16(r, _mm_sub_epi16(d, _mm_set1_epi16(1))));
    a = _mm_min_epi16(a, maxv);
    any = _mm_or_si128(any, i == 0 ? _mm_slli_si128(_mm_srli_si128(a, 2), 2) : a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi16(_mm_xor_si128(a, sign), sign));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) != 0xFFFF;
}

// (2|l| + 1) * scale in 32 bits (mullo and mulhi), saturated back to 16
// and held at 2047, or 2048 for negative levels.
void DequantFlat(const int16_t in[64], int16_t out[64], int scale) {
  const __m128i q = _mm_set1_epi16(static_cast<int16_t>(scale)), one = _mm_set1_epi16(1);
  const __m128i limit = _mm_set1_epi16(2047), zero = _mm_setzero_si128();
  for (int i = 0; i < 64; i += 8) {
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i sign = _mm_srai_epi16(l, 15);
    const __m128i t = _mm_add_epi16(_mm_slli_epi16(_mm_max_epi16(l, _mm_sub_epi16(zero, l)), 1), one);
    const __m128i lo = _mm_mullo_epi16(t, q), hi = _mm_mulhi_epi16(t, q);
    __m128i v = _mm_packs_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    v = _mm_min_epi16(v, _mm_sub_epi16(limit, sign));
    v = _mm_andnot_si128(_mm_cmpeq_epi16(l, zero), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi16(_mm_xor_si128(v, sign), sign));
  }
}

int Diff8x8(int16_t out[64], const uint8_t* a, int as, const uint8_t* b, int bs) {
  const __m128i z = _mm_setzero_si128();
  __m128i sad = z;
  for (int j = 0; j < 8; ++j, a += as, b += bs) {
    const __m128i va = Load8(a), vb = Load8(b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * j),
                     _mm_sub_epi16(_mm_unpacklo_epi8(va, z), _mm_unpacklo_epi8(vb, z)));
    sad = _mm_add_epi32(sad, _mm_sad_epu8(va, vb));
  }
  return _mm_cvtsi128_si32(sad);
}

// Four outputs per 16 columns: psadbw against zero sums bytes 0-3 and 8-11
// of a line masked to them, and 4-7 and 12-15 of the rest; the rest of the
// line's outputs one at a time.
void Reduce4(uint8_t* out, const uint8_t* src, int stride, int count) {
  const __m128i z = _mm_setzero_si128(), even = _mm_set_epi32(0, -1, 0, -1), rnd = _mm_set1_epi32(8);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i se = z, so = z;
    for (int l = 0; l < 4; ++l) {
      const __m128i v = Load16(src + l * stride + 4 * i);
      se = _mm_add_epi32(se, _mm_sad_epu8(_mm_and_si128(v, even), z));
      so = _mm_add_epi32(so, _mm_sad_epu8(_mm_andnot_si128(even, v), z));
    }
    // se: outputs 0 and 2 in dwords 0 and 2; so: outputs 1 and 3.
    const __m128i all = _mm_srli_epi32(_mm_add_epi32(_mm_or_si128(se, _mm_slli_epi64(so, 32)), rnd), 4);
    const __m128i w = _mm_packs_epi32(all, all);
    const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
    std::memcpy(out + i, &packed, 4);
  }
  for (; i < count; ++i) {
    int sum = 0;
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) sum += src[l * stride + 4 * i + k];
    out[i] = static_cast<uint8_t>((sum + 8) >> 4);
  }
}

// Two lines at a time packed to bytes (saturation keeps non-zero values
// non-zero), compared with zero.
uint64_t NonzeroMask(const int16_t in[64]) {
  const __m128i* v = reinterpret_cast<const __m128i*>(in);
  uint32_t half[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i a = _mm_packs_epi16(_mm_loadu_si128(v + 4 * h), _mm_loadu_si128(v + 4 * h + 1));
    const __m128i b = _mm_packs_epi16(_mm_loadu_si128(v + 4 * h + 2), _mm_loadu_si128(v + 4 * h + 3));
    const uint32_t za = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())));
    const uint32_t zb = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_setzero_si128())));
    half[h] = ~(za | (zb << 16));
  }
  return (static_cast<uint64_t>(half[1]) << 32) | half[0];
}

void AddBlock(uint8_t* d, int ds, const uint8_t* p, int ps, const int16_t res[64]) {
  const __m128i z = _mm_setzero_si128();
  for (int j = 0; j < 8; ++j, d += ds, p += ps) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(res + 8 * j));
    const __m128i v = _mm_adds_epi16(_mm_unpacklo_epi8(Load8(p), z), r);
    Store8(d, _mm_packus_epi16(v, v));
  }
}

}  // namespace

void FillSse2(PixelOps& o) {
  o.sad16 = Sad16;
  o.sad4x4 = Sad4x4;
  o.sad4x4_row = Sad4x4Row;
  o.pred16[0] = Pred16<0, 0>;
  o.pred16[1] = Pred16<1, 0>;
  o.pred16[2] = Pred16<0, 1>;
  o.pred16[3] = Pred16<1, 1>;
  o.pred8[0] = Pred8<0, 0>;
  o.pred8[1] = Pred8<1, 0>;
  o.pred8[2] = Pred8<0, 1>;
  o.pred8[3] = Pred8<1, 1>;
  o.avg16 = Avg16;
  o.avg8 = Avg8;
  o.fdct = ForwardDctSse2;
  o.idct = InverseDctSse2;
  o.quant_flat = QuantFlat;
  o.quant_weighted = QuantWeighted;
  o.nonzero_mask = NonzeroMask;
  o.diff8x8 = Diff8x8;
  o.reduce4 = Reduce4;
  o.dequant_flat = DequantFlat;
  o.add_block = AddBlock;
  o.idct_put = InverseDctPutSse2;
  o.idct_add = InverseDctAddSse2;
}

}  // namespace kiv::dsp
