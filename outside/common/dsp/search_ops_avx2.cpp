// AVX2 motion-search routines, compiled for that instruction set only here
// and chosen at run time: two lines of the block in each register, four
// candidates' sums packed into each accumulator as on the SSE2 path.
#include <immintrin.h>

#include "search_ops_paths.h"

namespace kiv::dsp {
namespace {

#define KIV_AVX2 __attribute__((target("avx2")))

KIV_AVX2 inline __m256i Two(const uint8_t* p, int stride) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), 1);
}

// Four vpsadbw results as sixteen 16-bit sums, four per candidate (two per
// line): eight steps of them stay below 2^15.
KIV_AVX2 inline __m256i Pack4(__m256i s0, __m256i s1, __m256i s2, __m256i s3) {
  return _mm256_packs_epi32(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3));
}

KIV_AVX2 inline void Unpack(__m256i cross, __m256i corners, int out[8]) {
  alignas(32) uint16_t v[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(v), cross);
  _mm256_store_si256(reinterpret_cast<__m256i*>(v + 16), corners);
  for (int k = 0; k < 4; ++k) {
    out[k] = v[2 * k] + v[2 * k + 1] + v[8 + 2 * k] + v[9 + 2 * k];
    out[4 + k] = v[16 + 2 * k] + v[17 + 2 * k] + v[24 + 2 * k] + v[25 + 2 * k];
  }
}

KIV_AVX2 void Sad16Ring(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]) {
  __m256i cross = _mm256_setzero_si256(), corners = _mm256_setzero_si256();
  for (int j = 0; j < 16; j += 2, a += 2 * as, b += 2 * bs) {
    const __m256i c = Two(a, as);
    const uint8_t* up = b - bs;
    const uint8_t* dn = b + bs;
    cross = _mm256_add_epi16(cross, Pack4(_mm256_sad_epu8(c, Two(b + 1, bs)), _mm256_sad_epu8(c, Two(b - 1, bs)),
                                          _mm256_sad_epu8(c, Two(dn, bs)), _mm256_sad_epu8(c, Two(up, bs))));
    corners = _mm256_add_epi16(corners,
                               Pack4(_mm256_sad_epu8(c, Two(up - 1, bs)), _mm256_sad_epu8(c, Two(up + 1, bs)),
                                     _mm256_sad_epu8(c, Two(dn - 1, bs)), _mm256_sad_epu8(c, Two(dn + 1, bs))));
  }
  Unpack(cross, corners, out);
}

// Two consecutive lines' horizontal half pels left and right of each pel,
// and the odd bits the exact four-pel rounding needs.
struct HalfLines {
  __m256i centre, left, right, left_odd, right_odd;
};
KIV_AVX2 inline HalfLines Lines(const uint8_t* p, int stride) {
  const __m256i l = Two(p - 1, stride), c = Two(p, stride), r = Two(p + 1, stride);
  return {c, _mm256_avg_epu8(l, c), _mm256_avg_epu8(c, r), _mm256_xor_si256(l, c), _mm256_xor_si256(c, r)};
}
// Lines k+1 and k+2 from the pairs (k, k+1) and (k+2, k+3).
KIV_AVX2 inline __m256i Middle(__m256i a, __m256i b) { return _mm256_permute2x128_si256(a, b, 0x21); }
KIV_AVX2 inline HalfLines Middle(const HalfLines& a, const HalfLines& b) {
  return {Middle(a.centre, b.centre), Middle(a.left, b.left), Middle(a.right, b.right), Middle(a.left_odd, b.left_odd),
          Middle(a.right_odd, b.right_odd)};
}
// (a + b + c + d + 2) >> 2 from the pair averages (see the SSE2 path).
KIV_AVX2 inline __m256i Diagonal(__m256i x, __m256i x_odd, __m256i y, __m256i y_odd) {
  const __m256i odd = _mm256_and_si256(_mm256_or_si256(x_odd, y_odd), _mm256_xor_si256(x, y));
  return _mm256_sub_epi8(_mm256_avg_epu8(x, y), _mm256_and_si256(odd, _mm256_set1_epi8(1)));
}

// Block lines j, j+1 see the line pairs (j-1, j) above, (j, j+1) and
// (j+1, j+2) below; the pair below is the next step's pair above.
KIV_AVX2 void Sad16HalfRing(const uint8_t* a, int as, const uint8_t* b, int bs, int out[8]) {
  HalfLines above = Lines(b - bs, bs);
  __m256i cross = _mm256_setzero_si256(), corners = _mm256_setzero_si256();
  for (int j = 0; j < 16; j += 2, a += 2 * as) {
    const HalfLines below = Lines(b + (j + 1) * bs, bs);
    const HalfLines here = Middle(above, below);
    const __m256i c = Two(a, as);
    const __m256i up = _mm256_avg_epu8(above.centre, here.centre), down = _mm256_avg_epu8(here.centre, below.centre);
    const __m256i up_left = Diagonal(above.left, above.left_odd, here.left, here.left_odd);
    const __m256i up_right = Diagonal(above.right, above.right_odd, here.right, here.right_odd);
    const __m256i down_left = Diagonal(here.left, here.left_odd, below.left, below.left_odd);
    const __m256i down_right = Diagonal(here.right, here.right_odd, below.right, below.right_odd);
    cross = _mm256_add_epi16(cross, Pack4(_mm256_sad_epu8(c, here.right), _mm256_sad_epu8(c, here.left),
                                          _mm256_sad_epu8(c, down), _mm256_sad_epu8(c, up)));
    corners = _mm256_add_epi16(corners, Pack4(_mm256_sad_epu8(c, up_left), _mm256_sad_epu8(c, up_right),
                                              _mm256_sad_epu8(c, down_left), _mm256_sad_epu8(c, down_right)));
    above = below;
  }
  Unpack(cross, corners, out);
}

}  // namespace

void FillSearchAvx2(PixelOps& o) {
  o.sad16_ring = Sad16Ring;
  o.sad16_half_ring = Sad16HalfRing;
}

}  // namespace kiv::dsp
