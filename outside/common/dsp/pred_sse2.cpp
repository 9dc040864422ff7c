// Half-pel prediction with SSE2 for the routine table: each source line is
// loaded once, the vertical phases carrying a line's loads (and for the
// diagonal phase its horizontal average) over to the next output line; with
// kAvg the result is averaged into dst in the same pass.
#include <emmintrin.h>

#include "pixel_ops_paths.h"

namespace kiv::dsp {
namespace {

template <int W>
inline __m128i Load(const uint8_t* p) {
  if (W == 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
template <int W>
inline void Store(uint8_t* p, __m128i v) {
  if (W == 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  else
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

template <int W, bool kAvg>
inline void Put(uint8_t* d, __m128i v) {
  Store<W>(d, kAvg ? _mm_avg_epu8(v, Load<W>(d)) : v);
}

// Full pel and horizontal half pel, a line at a time.
template <int W, bool kAvg, int HX>
void PredLine(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss)
    Put<W, kAvg>(d, HX ? _mm_avg_epu8(Load<W>(s), Load<W>(s + 1)) : Load<W>(s));
}

// (a + b + 1) >> 1 down the lines.
template <int W, bool kAvg = false>
void PredVertical(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  __m128i above = Load<W>(s);
  for (int j = 0; j < rows; ++j, d += ds) {
    s += ss;
    const __m128i below = Load<W>(s);
    Put<W, kAvg>(d, _mm_avg_epu8(above, below));
    above = below;
  }
}

// (a + b + c + d + 2) >> 2 exactly: pavgb of the lines' horizontal pavgb
// results, less one where both of those rounded up (a line's pair was odd)
// and their own sum is odd.
template <int W, bool kAvg = false>
void PredDiagonal(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  const __m128i one = _mm_set1_epi8(1);
  __m128i a = Load<W>(s), b = Load<W>(s + 1);
  __m128i avg_above = _mm_avg_epu8(a, b), odd_above = _mm_xor_si128(a, b);
  for (int j = 0; j < rows; ++j, d += ds) {
    s += ss;
    a = Load<W>(s);
    b = Load<W>(s + 1);
    const __m128i avg_below = _mm_avg_epu8(a, b), odd_below = _mm_xor_si128(a, b);
    const __m128i fix = _mm_and_si128(_mm_and_si128(_mm_or_si128(odd_above, odd_below), _mm_xor_si128(avg_above, avg_below)), one);
    Put<W, kAvg>(d, _mm_sub_epi8(_mm_avg_epu8(avg_above, avg_below), fix));
    avg_above = avg_below;
    odd_above = odd_below;
  }
}

}  // namespace

void FillPredictionSse2(PixelOps& o) {
  o.pred16[2] = PredVertical<16>;
  o.pred16[3] = PredDiagonal<16>;
  o.pred8[2] = PredVertical<8>;
  o.pred8[3] = PredDiagonal<8>;
  o.pred_avg16[0] = PredLine<16, true, 0>;
  o.pred_avg16[1] = PredLine<16, true, 1>;
  o.pred_avg16[2] = PredVertical<16, true>;
  o.pred_avg16[3] = PredDiagonal<16, true>;
  o.pred_avg8[0] = PredLine<8, true, 0>;
  o.pred_avg8[1] = PredLine<8, true, 1>;
  o.pred_avg8[2] = PredVertical<8, true>;
  o.pred_avg8[3] = PredDiagonal<8, true>;
}

}  // namespace kiv::dsp
