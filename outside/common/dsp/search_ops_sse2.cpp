// SSE2 motion-search routines: the eight neighbours' SADs in one pass over
// the lines, four sums packed into each accumulator.
#include <emmintrin.h>

#include "search_ops_paths.h"

namespace kiv::dsp {
namespace {

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Four psadbw results (two sums below 2^12 each) as eight 16-bit sums, two
// per candidate: 16 lines of them stay below 2^15.
inline __m128i Pack4(__m128i s0, __m128i s1, __m128i s2, __m128i s3) {
  return _mm_packs_epi32(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
}

inline void Unpack(__m128i cross, __m128i corners, int out[8]) {
  alignas(16) uint16_t v[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(v), cross);
  _mm_store_si128(reinterpret_cast<__m128i*>(v + 8), corners);
  for (int k = 0; k < 8; ++k) out[k] = v[2 * k] + v[2 * k + 1];
}

void Sad16Ring(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]) {
  __m128i cross = _mm_setzero_si128(), corners = _mm_setzero_si128();
  for (int j = 0; j < 16; ++j, a += as, b += bs) {
    const __m128i c = Load16(a);
    const uint8_t* up = b - bs;
    const uint8_t* dn = b + bs;
    cross = _mm_add_epi16(cross, Pack4(_mm_sad_epu8(c, Load16(b + 1)), _mm_sad_epu8(c, Load16(b - 1)),
                                       _mm_sad_epu8(c, Load16(dn)), _mm_sad_epu8(c, Load16(up))));
    corners = _mm_add_epi16(corners, Pack4(_mm_sad_epu8(c, Load16(up - 1)), _mm_sad_epu8(c, Load16(up + 1)),
                                           _mm_sad_epu8(c, Load16(dn - 1)), _mm_sad_epu8(c, Load16(dn + 1))));
  }
  Unpack(cross, corners, out);
}

// One line's horizontal half pels left and right of each pel, and the odd
// bits the exact four-pel rounding needs.
struct HalfLine {
  __m128i centre, left, right, left_odd, right_odd;
};
inline HalfLine Line(const uint8_t* p) {
  const __m128i l = Load16(p - 1), c = Load16(p), r = Load16(p + 1);
  return {c, _mm_avg_epu8(l, c), _mm_avg_epu8(c, r), _mm_xor_si128(l, c), _mm_xor_si128(c, r)};
}
// (a + b + c + d + 2) >> 2 from the pair averages x = avg(a, b), y = avg(c, d):
// pavgb(x, y) is one too many where a pair's sum was odd and x, y differ in
// parity.
inline __m128i Diagonal(__m128i x, __m128i x_odd, __m128i y, __m128i y_odd) {
  const __m128i odd = _mm_and_si128(_mm_or_si128(x_odd, y_odd), _mm_xor_si128(x, y));
  return _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(odd, _mm_set1_epi8(1)));
}

// Line k-1's values are kept while line k is read; block line j = k - 1 sees
// the half pels between lines j-1 and j (above) and j and j+1 (below).
void Sad16HalfRing(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]) {
  HalfLine prev = Line(b - bs), line = Line(b);
  __m128i up = _mm_avg_epu8(prev.centre, line.centre);
  __m128i up_left = Diagonal(prev.left, prev.left_odd, line.left, line.left_odd);
  __m128i up_right = Diagonal(prev.right, prev.right_odd, line.right, line.right_odd);
  __m128i cross = _mm_setzero_si128(), corners = _mm_setzero_si128();
  for (int j = 0; j < 16; ++j, a += as) {
    prev = line;
    line = Line(b + (j + 1) * bs);
    const __m128i down = _mm_avg_epu8(prev.centre, line.centre);
    const __m128i down_left = Diagonal(prev.left, prev.left_odd, line.left, line.left_odd);
    const __m128i down_right = Diagonal(prev.right, prev.right_odd, line.right, line.right_odd);
    const __m128i c = Load16(a);
    cross = _mm_add_epi16(cross, Pack4(_mm_sad_epu8(c, prev.right), _mm_sad_epu8(c, prev.left),
                                       _mm_sad_epu8(c, down), _mm_sad_epu8(c, up)));
    corners = _mm_add_epi16(corners, Pack4(_mm_sad_epu8(c, up_left), _mm_sad_epu8(c, up_right),
                                           _mm_sad_epu8(c, down_left), _mm_sad_epu8(c, down_right)));
    up = down;
    up_left = down_left;
    up_right = down_right;
  }
  Unpack(cross, corners, out);
}

}  // namespace

void FillSearchSse2(PixelOps& o) {
  o.sad16_ring = Sad16Ring;
  o.sad16_half_ring = Sad16HalfRing;
}

}  // namespace kiv::dsp
