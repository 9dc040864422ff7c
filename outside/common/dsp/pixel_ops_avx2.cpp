// AVX2 entries of the routine table, compiled for that instruction set only
// here and chosen at run time (DetectedCpuPath).
#include <immintrin.h>

#include "pixel_ops_paths.h"

namespace kiv::dsp {
namespace {

__attribute__((target("avx2"))) int Sad16(const uint8_t* a, int as, const uint8_t* b, int bs, int rows) {
  __m256i acc = _mm256_setzero_si256();
  int j = 0;
  for (; j + 1 < rows; j += 2, a += 2 * as, b += 2 * bs) {
    __m256i va = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + as)), 1);
    __m256i vb = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + bs)), 1);
    acc = _mm256_add_epi64(acc, _mm256_sad_epu8(va, vb));
  }
  __m128i s = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  if (j < rows)
    s = _mm_add_epi64(s, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b))));
  return _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
}

}  // namespace

void FillAvx2(PixelOps& o) { o.sad16 = Sad16; }

}  // namespace kiv::dsp
