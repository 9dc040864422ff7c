// Finding the next 00 00 01 start code prefix in a block of bytes: sixteen
// positions at a time with SSE2, so that data dense in zero and one bytes
// (small slices, stuffing) costs no call per near miss.
#ifndef KIV_MPEGPARSE_START_CODE_SEARCH_H
#define KIV_MPEGPARSE_START_CODE_SEARCH_H

#include <stdint.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kiv::mpeg {

// The first k in [p, end) whose prefix bytes k[0..2] all lie before end and
// read 00 00 01, or end when there is none.
inline const uint8_t* FindStartCodePrefix(const uint8_t* p, const uint8_t* end) {
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
  while (end - p >= 18) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    const __m128i hit = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero)),
                                      _mm_cmpeq_epi8(c, one));
    const int mask = _mm_movemask_epi8(hit);
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; end - p >= 3; ++p)
    if (p[2] <= 1 && p[0] == 0 && p[1] == 0 && p[2] == 1) return p;
  return end;
}

}  // namespace kiv::mpeg

#endif
