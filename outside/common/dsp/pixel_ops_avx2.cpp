// AVX2 entries of the routine table, compiled for that instruction set only
// here and chosen at run time (DetectedCpuPath).
#include <immintrin.h>

#include <cstring>

#include "dct_paths.h"
#include "pixel_ops_paths.h"

namespace kiv::dsp {
namespace {

// Two lines of 16 in one register.
__attribute__((target("avx2"))) inline __m256i Two(const uint8_t* p, int stride) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), 1);
}

__attribute__((target("avx2"))) int Sad16(const uint8_t* a, int as, const uint8_t* b, int bs, int rows) {
  __m256i acc = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
  int j = 0;
  // Four lines a step into two sums (most calls are 16 lines), then pairs.
  for (; j + 3 < rows; j += 4, a += 4 * as, b += 4 * bs) {
    acc = _mm256_add_epi64(acc, _mm256_sad_epu8(Two(a, as), Two(b, bs)));
    acc1 = _mm256_add_epi64(acc1, _mm256_sad_epu8(Two(a + 2 * as, as), Two(b + 2 * bs, bs)));
  }
  acc = _mm256_add_epi64(acc, acc1);
  for (; j + 1 < rows; j += 2, a += 2 * as, b += 2 * bs) acc = _mm256_add_epi64(acc, _mm256_sad_epu8(Two(a, as), Two(b, bs)));
  __m128i s = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  if (j < rows)
    s = _mm_add_epi64(s, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b))));
  return _mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8));
}

// Eight candidates at a time: mpsadbw sums one line's four differences at
// eight consecutive offsets. A line of b is read 16 bytes at a time where
// those stay within the columns the row may touch, else through a copy.
__attribute__((target("avx2"))) void Sad4x4Row(const uint8_t* a, int as, const uint8_t* b, int bs, int count,
                                               int* out) {
  __m128i line[4];
  for (int j = 0; j < 4; ++j) {
    int32_t v;
    std::memcpy(&v, a + j * as, 4);
    line[j] = _mm_cvtsi32_si128(v);
  }
  for (int k = 0; k < count; k += 8) {
    __m128i sum = _mm_setzero_si128();
    const int touch = count + 3 - k;  // columns of b from k on that may be read
    for (int j = 0; j < 4; ++j) {
      const uint8_t* p = b + j * bs + k;
      __m128i r;
      if (touch >= 16) {
        r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      } else {
        alignas(16) uint8_t tmp[16] = {};
        std::memcpy(tmp, p, static_cast<size_t>(touch));
        r = _mm_load_si128(reinterpret_cast<const __m128i*>(tmp));
      }
      sum = _mm_add_epi16(sum, _mm_mpsadbw_epu8(r, line[j], 0));
    }
    alignas(16) uint16_t s[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(s), sum);
    const int n = count - k < 8 ? count - k : 8;
    for (int i = 0; i < n; ++i) out[k + i] = s[i];
  }
}

}  // namespace

void FillAvx2(PixelOps& o) {
  o.sad16 = Sad16;
  o.sad4x4_row = Sad4x4Row;
  o.idct = InverseDctAvx2;
  o.idct_put = InverseDctPutAvx2;
  o.idct_add = InverseDctAddAvx2;
}

}  // namespace kiv::dsp
