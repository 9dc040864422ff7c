// The inverse transform with AVX2, compiled for that instruction set only
// here and chosen at run time: the SSE2 path's sums (pmaddwd on sample
// pairs, the same 32-bit results), with two rows in a register for the
// first pass and all eight columns in one for the second.
#include <immintrin.h>

#include "dct_paths.h"

#define KIV_AVX2 __attribute__((target("avx2")))

namespace kiv::dsp {
namespace {

inline int PairBits(int16_t lo, int16_t hi) {
  return static_cast<int>(static_cast<uint16_t>(lo) | (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}

// Rows: a row reordered to the pairs (x0,x2), (x4,x6), (x1,x3), (x5,x7)
// gives output k's even and odd sums in lane k (k = 0..3), in both halves.
// Columns: the pairs of rows (0,2), (4,6), (1,3), (5,7) of the first pass,
// the weights of output x in every lane.
struct Avx2Weights {
  __m256i w02, w46, w13, w57;
  __m256i c02[4], c46[4], c13[4], c57[4];
  KIV_AVX2 Avx2Weights() {
    const auto& m = TheDctMatrices().inverse;
    auto lanes = [&](int c0, int c1) KIV_AVX2 {
      const __m128i four = _mm_setr_epi32(PairBits(m[0][c0], m[0][c1]), PairBits(m[1][c0], m[1][c1]),
                                          PairBits(m[2][c0], m[2][c1]), PairBits(m[3][c0], m[3][c1]));
      return _mm256_broadcastsi128_si256(four);
    };
    w02 = lanes(0, 2);
    w46 = lanes(4, 6);
    w13 = lanes(1, 3);
    w57 = lanes(5, 7);
    for (int x = 0; x < 4; ++x) {
      c02[x] = _mm256_set1_epi32(PairBits(m[x][0], m[x][2]));
      c46[x] = _mm256_set1_epi32(PairBits(m[x][4], m[x][6]));
      c13[x] = _mm256_set1_epi32(PairBits(m[x][1], m[x][3]));
      c57[x] = _mm256_set1_epi32(PairBits(m[x][5], m[x][7]));
    }
  }
};
// Weights built on first use, from an AVX2 routine only (inline: one test
// of the guard per block, no call).
[[gnu::always_inline]] inline const Avx2Weights& Weights() {
  static const Avx2Weights w;
  return w;
}

// Rows 2i and 2i+1 (one per 128-bit half) through the first pass, saturated
// to 16 bits.
KIV_AVX2 inline __m256i TwoRows(const int16_t* rows, const Avx2Weights& w) {
  const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows));
  const __m256i x = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(row, 0xD8), 0xD8);  // x0 x2 x1 x3 x4 x6 x5 x7
  const __m256i a = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(x, 0x00), w.w02),
                                                      _mm256_madd_epi16(_mm256_shuffle_epi32(x, 0xAA), w.w46)),
                                     _mm256_set1_epi32(1 << 10));
  const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(x, 0x55), w.w13),
                                     _mm256_madd_epi16(_mm256_shuffle_epi32(x, 0xFF), w.w57));
  const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(a, b), 11);                                // outputs 0..3
  const __m256i hi = _mm256_srai_epi32(_mm256_shuffle_epi32(_mm256_sub_epi32(a, b), 0x1B), 11);  // outputs 4..7
  return _mm256_packs_epi32(lo, hi);
}

// The first pass's rows a and b as (a[c], b[c]) pairs for the columns
// c = 0..7, from the registers holding rows (a, a+1) and (b, b+1): `first`
// takes rows a and b, the other result rows a+1 and b+1.
KIV_AVX2 inline void Pairs(__m256i ra, __m256i rb, __m256i* first, __m256i* second) {
  const __m256i lo = _mm256_unpacklo_epi16(ra, rb), hi = _mm256_unpackhi_epi16(ra, rb);
  *first = _mm256_permute2x128_si256(lo, hi, 0x20);
  *second = _mm256_permute2x128_si256(lo, hi, 0x31);
}

// The whole transform; out(x, v) gets output rows x (low half) and 7 - x
// (high half), saturated to 16 bits, not yet clipped. Every block takes the
// same path: a branch on which rows are empty costs more in mispredictions
// than the products it saves.
template <typename Out>
KIV_AVX2 inline void Transform(const int16_t block[64], Out out) {
  const Avx2Weights& w = Weights();
  __m256i e02, o13, e46, o57;
  Pairs(TwoRows(block, w), TwoRows(block + 16, w), &e02, &o13);
  Pairs(TwoRows(block + 32, w), TwoRows(block + 48, w), &e46, &o57);
  const __m256i rnd = _mm256_set1_epi32(1 << 19);
  for (int x = 0; x < 4; ++x) {
    const __m256i a =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(e02, w.c02[x]), _mm256_madd_epi16(e46, w.c46[x])), rnd);
    const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(o13, w.c13[x]), _mm256_madd_epi16(o57, w.c57[x]));
    out(x, _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(a, b), 20),
                                                       _mm256_srai_epi32(_mm256_sub_epi32(a, b), 20)),
                                    0xD8));
  }
}

}  // namespace

KIV_AVX2 void InverseDctAvx2(int16_t block[64]) {
  __m256i rows[4];
  Transform(block, [&](int x, __m256i v) KIV_AVX2 { rows[x] = v; });
  const __m256i pmin = _mm256_set1_epi16(-256), pmax = _mm256_set1_epi16(255);
  for (int x = 0; x < 4; ++x) {
    const __m256i v = _mm256_min_epi16(_mm256_max_epi16(rows[x], pmin), pmax);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * x), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * (7 - x)), _mm256_extracti128_si256(v, 1));
  }
}

// As the SSE2 path: packus's clip to 0..255 covers the clip to -256..255.
KIV_AVX2 void InverseDctPutAvx2(const int16_t coef[64], uint8_t* dst, int dst_stride) {
  Transform(coef, [&](int x, __m256i v) KIV_AVX2 {
    const __m256i b = _mm256_packus_epi16(v, v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x * dst_stride), _mm256_castsi256_si128(b));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + (7 - x) * dst_stride), _mm256_extracti128_si256(b, 1));
  });
}

// Each line of the prediction is read just before its line of dst is
// written, so pred may be dst.
KIV_AVX2 void InverseDctAddAvx2(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred,
                                int pred_stride) {
  Transform(coef, [&](int x, __m256i v) KIV_AVX2 {
    const __m128i two = _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pred + x * pred_stride))),
                     reinterpret_cast<const double*>(pred + (7 - x) * pred_stride)));
    const __m256i s = _mm256_adds_epi16(v, _mm256_cvtepu8_epi16(two));
    const __m256i b = _mm256_packus_epi16(s, s);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x * dst_stride), _mm256_castsi256_si128(b));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + (7 - x) * dst_stride), _mm256_extracti128_si256(b, 1));
  });
}

}  // namespace kiv::dsp
