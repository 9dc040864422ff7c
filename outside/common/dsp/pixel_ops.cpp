/*
 * Builds the routine table that the codec calls through, pairing plain C++ pixel and coefficient
 * loops with replacements picked by CPU path. A table begins with the portable entries, then the
 * fill functions of each supported path overwrite some of them, so an entry no path replaces stays
 * portable. The shared table is constant-initialised to the portable set and overwritten once
 * during dynamic initialisation with the set for the detected CPU. Quantisation by weights also
 * needs its QuantTable prepared beforehand.
 */
#include "pixel_ops.h"

#include <cstdlib>

#include "dct.h"
#include "pixel_ops_paths.h"
#include "search_ops_paths.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kiv::dsp {
namespace {

int Sad16(const uint8_t* a, int as, const uint8_t* b, int bs, int rows) {
  int sad = 0;
  for (int j = 0; j < rows; ++j, a += as, b += bs)
    for (int i = 0; i < 16; ++i) sad += std::abs(a[i] - b[i]);
  return sad;
}

int Sad4x4(const uint8_t* a, int as, const uint8_t* b, int bs) {
  int sad = 0;
  for (int j = 0; j < 4; ++j, a += as, b += bs)
    for (int i = 0; i < 4; ++i) sad += std::abs(a[i] - b[i]);
  return sad;
}

void Sad4x4Row(const uint8_t* a, int as, const uint8_t* b, int bs, int count, int* out) {
  for (int k = 0; k < count; ++k) out[k] = Sad4x4(a, as, b + k, bs);
}

// HX and HY are compile-time constants, so a phase reads the extra column or line only when it
// interpolates in that direction. Samples 10 and 11 give (10 + 11 + 1) >> 1 = 11: halves round up.
template <int W, int HX, int HY>
void Pred(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss)
    for (int i = 0; i < W; ++i) {
      int v;
      if (!HX && !HY) v = s[i];
      else if (HX && !HY) v = (s[i] + s[i + 1] + 1) >> 1;
      else if (!HX && HY) v = (s[i] + s[i + ss] + 1) >> 1;
      else v = (s[i] + s[i + 1] + s[i + ss] + s[i + ss + 1] + 2) >> 2;
      d[i] = static_cast<uint8_t>(v);
    }
}

// The prediction into a scratch block, averaged into d.
template <int W, int HX, int HY>
void PredAvg(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  // Holds 16 lines at stride 16, so rows must not exceed 16. Rounding happens twice, once in the
  // prediction and once in the average; a replacement must keep both steps to match.
  uint8_t tmp[16 * 16];
  Pred<W, HX, HY>(tmp, 16, s, ss, rows);
  for (int j = 0; j < rows; ++j, d += ds)
    for (int i = 0; i < W; ++i) d[i] = static_cast<uint8_t>((d[i] + tmp[16 * j + i] + 1) >> 1);
}

template <int W>
void Avg(uint8_t* d, int ds, const uint8_t* s, int ss, int rows) {
  for (int j = 0; j < rows; ++j, d += ds, s += ss)
    for (int i = 0; i < W; ++i) d[i] = static_cast<uint8_t>((d[i] + s[i] + 1) >> 1);
}

bool QuantFlat(const int16_t in[64], int16_t out[64], int divisor, int dead, int max_level) {
  bool any = false;
  for (int i = 0; i < 64; ++i) {
    // Widened to int, so -2048 has a valid magnitude. With dead 10 and divisor 16, an input of
    // -100 leaves 90, truncates to 5 and is stored as -5.
    int a = std::abs(in[i]) - dead;
    a = a > 0 ? a / divisor : 0;
    a = a > max_level ? max_level : a;
    out[i] = static_cast<int16_t>(in[i] < 0 ? -a : a);
    any |= a != 0;
  }
  return any;
}

bool QuantWeighted(const int16_t in[64], int16_t out[64], const QuantTable& t, int max_level) {
  bool any = false;
  for (int i = 0; i < 64; ++i) {
    // With divisor 32 and rounding 12, an input of 10 gives (80 + 12) / 32 = 2. The factor 8 keeps
    // three fraction bits of the input.
    int a = (8 * std::abs(in[i]) + t.rounding[i]) / t.divisor[i];
    a = a > max_level ? max_level : a;
    out[i] = static_cast<int16_t>(in[i] < 0 ? -a : a);
    // The first coefficient is still quantised and stored, but does not count towards the result.
    any |= i > 0 && a != 0;
  }
  return any;
}

void DequantFlat(const int16_t in[64], int16_t out[64], int scale) {
  for (int i = 0; i < 64; ++i) {
    const int l = in[i];
    // Level 3 at scale 4 becomes 7 * 4 = 28, and -3 becomes -28. The product is formed in int and
    // clamped before narrowing, since 4095 * 127 would not fit 16 bits.
    const int v = l == 0 ? 0 : (2 * l + (l > 0 ? 1 : -1)) * scale;
    out[i] = static_cast<int16_t>(v < -2048 ? -2048 : v > 2047 ? 2047 : v);
  }
}

int Diff8x8(int16_t out[64], const uint8_t* a, int as, const uint8_t* b, int bs) {
  int sad = 0;
  for (int j = 0; j < 8; ++j, a += as, b += bs)
    for (int i = 0; i < 8; ++i) {
      out[8 * j + i] = static_cast<int16_t>(a[i] - b[i]);
      sad += std::abs(a[i] - b[i]);
    }
  return sad;
}

void Reduce4(uint8_t* out, const uint8_t* src, int stride, int count) {
  for (int i = 0; i < count; ++i) {
    int sum = 0;
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) sum += src[l * stride + 4 * i + k];
    out[i] = static_cast<uint8_t>((sum + 8) >> 4);
  }
}

uint64_t NonzeroMask(const int16_t in[64]) {
  uint64_t m = 0;
  // The cast must precede the shift, as i reaches 63.
  for (int i = 0; i < 64; ++i) m |= static_cast<uint64_t>(in[i] != 0) << i;
  return m;
}

void AddBlock(uint8_t* d, int ds, const uint8_t* p, int ps, const int16_t res[64]) {
  for (int j = 0; j < 8; ++j, d += ds, p += ps, res += 8)
    for (int i = 0; i < 8; ++i) {
      const int v = p[i] + res[i];
      d[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// Must stay constexpr, because the_ops is constinit and is initialised from it. Entries not
// assigned here would be null pointers.
constexpr PixelOps Portable() {
  PixelOps o{};
  o.sad16 = Sad16;
  o.sad4x4 = Sad4x4;
  o.sad4x4_row = Sad4x4Row;
  o.pred16[0] = Pred<16, 0, 0>;
  o.pred16[1] = Pred<16, 1, 0>;
  o.pred16[2] = Pred<16, 0, 1>;
  o.pred16[3] = Pred<16, 1, 1>;
  o.pred8[0] = Pred<8, 0, 0>;
  o.pred8[1] = Pred<8, 1, 0>;
  o.pred8[2] = Pred<8, 0, 1>;
  o.pred8[3] = Pred<8, 1, 1>;
  o.avg16 = Avg<16>;
  o.avg8 = Avg<8>;
  o.fdct = ForwardDctPortable;
  o.idct = InverseDctPortable;
  o.quant_flat = QuantFlat;
  o.quant_weighted = QuantWeighted;
  o.nonzero_mask = NonzeroMask;
  o.diff8x8 = Diff8x8;
  o.reduce4 = Reduce4;
  o.dequant_flat = DequantFlat;
  o.add_block = AddBlock;
  o.idct_put = InverseDctPutPortable;
  o.idct_add = InverseDctAddPortable;
  o.pred_avg16[0] = PredAvg<16, 0, 0>;
  o.pred_avg16[1] = PredAvg<16, 1, 0>;
  o.pred_avg16[2] = PredAvg<16, 0, 1>;
  o.pred_avg16[3] = PredAvg<16, 1, 1>;
  o.pred_avg8[0] = PredAvg<8, 0, 0>;
  o.pred_avg8[1] = PredAvg<8, 1, 0>;
  o.pred_avg8[2] = PredAvg<8, 0, 1>;
  o.pred_avg8[3] = PredAvg<8, 1, 1>;
  o.sad16_ring = Sad16RingPortable;
  o.sad16_half_ring = Sad16HalfRingPortable;
  return o;
}

}  // namespace

void PrepareQuantTable(QuantTable& t, const uint8_t weights[64], int q, int rounding_eighths) {
  for (int i = 0; i < 64; ++i) {
    // A zero weight counts as 1, so the later division never has a zero divisor. Weight 16 with q
    // 2 and 3 eighths gives divisor 32, rounding 12 and reciprocal 2048.
    const int d = q * (weights[i] ? weights[i] : 1);
    t.divisor[i] = static_cast<uint16_t>(d);
    t.rounding[i] = static_cast<uint16_t>(d * rounding_eighths / 8);
    // 65536 / 1 would wrap to 0 in 16 bits, hence the special case.
    t.reciprocal[i] = static_cast<uint16_t>(d == 1 ? 65535 : 65536 / d);
  }
}

CpuPath DetectedCpuPath() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(d & bit_SSE2)) return CpuPath::kPortable;
  CpuPath path = CpuPath::kSse2;
  if (c & bit_SSSE3) path = CpuPath::kSsse3;
  // AVX2 needs the system to save the YMM registers (OSXSAVE, XCR0 bits 1-2).
  const bool os_avx = (c & bit_OSXSAVE) && (c & bit_AVX);
  // xgetbv is an illegal instruction unless OSXSAVE is set, so that test comes first. Leaf 7 is
  // read only once the CPU reports having it, and it overwrites c, which is no longer needed by
  // then.
  if (os_avx && path == CpuPath::kSsse3) {
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    if ((lo & 6) == 6 && __get_cpuid_max(0, nullptr) >= 7) {
      __cpuid_count(7, 0, a, b, c, d);
      if (b & bit_AVX2) path = CpuPath::kAvx2;
    }
  }
  return path;
#else
  return CpuPath::kPortable;
#endif
}

// Paths are cumulative and the order matters: AVX2 entries overwrite SSE2 ones. kSsse3 has no fill
// of its own here and yields the same table as kSse2.
PixelOps OpsFor(CpuPath path) {
  PixelOps o = Portable();
  if (path >= CpuPath::kSse2) {
    FillSse2(o);
    FillPredictionSse2(o);
    FillSearchSse2(o);
  }
  if (path >= CpuPath::kAvx2) {
    FillAvx2(o);
    FillForwardDctAvx2(o);
    FillSearchAvx2(o);
  }
  return o;
}

namespace detail {
constinit PixelOps the_ops = Portable();
}  // namespace detail

namespace {
// Exists for its side effect: initialising the bool assigns the_ops, and the comma supplies the
// value true.
[[maybe_unused]] const bool kFilled = (detail::the_ops = OpsFor(DetectedCpuPath()), true);
}  // namespace

const char* CpuPathName(CpuPath path) {
  switch (path) {
    case CpuPath::kSse2: return "SSE2";
    case CpuPath::kSsse3: return "SSSE3";
    case CpuPath::kAvx2: return "AVX2";
    default: return "portable";
  }
}

}  // namespace kiv::dsp
