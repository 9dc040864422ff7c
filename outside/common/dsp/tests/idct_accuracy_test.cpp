// The inverse DCT against the IEEE 1180 accuracy procedure: 10000 random
// blocks per input range and sign, transformed forward in double precision,
// then back by the reference (double) and by ours; the errors per position
// and overall must stay within the limits a decoder's IDCT must meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "dct.h"
#include "pixel_ops.h"

namespace kiv::dsp {
namespace {

// Judges the integer transforms against a plain double-precision DCT whose two directions share
// one table of basis values. For the inverse, seeded random blocks go through the reference
// forward transform, the rounded coefficients then go to both inverses, and the differences are
// summed per pel position before being reduced to peak, mean square and mean. The routine under
// test comes in as a pointer to a function working in place on 64 values, so the portable and the
// dispatching one take the same course. The forward transform has a simpler test: no coefficient
// may be more than one from the reference.
constexpr double kPi = 3.14159265358979323846;

// The rows are orthonormal, so the inverse is the transpose: forward sums run over n, inverse sums
// over k, with no further scaling. That is why row 0 needs sqrt(1/8) instead of 1/2.
struct Basis {
  double c[8][8];  // c[k][n] = C(k)/2 cos((2n+1) k pi / 16)
  Basis() {
    for (int k = 0; k < 8; ++k)
      for (int n = 0; n < 8; ++n) c[k][n] = (k ? 0.5 : std::sqrt(0.125)) * std::cos((2 * n + 1) * k * kPi / 16);
  }
};
const Basis kBasis;

// The cast truncates towards zero, so the half must carry the sign of v: -2.5 becomes -3.0 and
// gives -3, where adding 0.5 would give -2.
long RoundHalfAway(double v) { return static_cast<long>(v < 0 ? v - 0.5 : v + 0.5); }

// Rows first, then columns. The intermediate stays in double, so each coefficient is rounded just
// once. A flat block of 255 gives a DC of 8 * 255 = 2040 and one of -256 gives exactly -2048, but
// one of -300 would give -2400 and is clipped.
void ReferenceForward(const int in[64], int out[64]) {
  double tmp[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += kBasis.c[u][x] * in[8 * y + x];
      tmp[8 * y + u] = s;
    }
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += kBasis.c[v][y] * tmp[8 * y + u];
      out[8 * v + u] = static_cast<int>(std::clamp(RoundHalfAway(s), -2048L, 2047L));
    }
}

void ReferenceInverse(const int in[64], int out[64]) {
  double tmp[64];
  for (int v = 0; v < 8; ++v)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int u = 0; u < 8; ++u) s += kBasis.c[u][x] * in[8 * v + u];
      tmp[8 * v + x] = s;
    }
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      double s = 0;
      for (int v = 0; v < 8; ++v) s += kBasis.c[v][y] * tmp[8 * v + x];
      out[8 * y + x] = static_cast<int>(std::clamp(RoundHalfAway(s), -256L, 255L));
    }
}

// The procedure's generator: uniform integers in [-low, high].
class Ieee1180Random {
 public:
  // The mask keeps i below 0x7fffffff, so x stays below low + high + 1 and the result cannot
  // exceed high. From state 1 the first i is 1103527590; for 256 and 255 that is 0.5139 * 512 =
  // 263.1, so 7 is returned.
  int Next(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    const uint32_t i = state_ & 0x7ffffffeu;
    const double x = static_cast<double>(i) / static_cast<double>(0x7fffffff) * (low + high + 1);
    return static_cast<int>(x) - low;
  }

 private:
  // A fixed start gives each call of Measure the same sequence, so sign -1 tests the exact
  // negatives of the blocks of sign 1.
  uint32_t state_ = 1;
};

struct Limits {
  double peak = 1, position_mse = 0.06, overall_mse = 0.02, position_mean = 0.015, overall_mean = 0.0015;
};

struct Errors {
  int peak = 0;
  double worst_position_mse = 0, overall_mse = 0, worst_position_mean = 0, overall_mean = 0;
};

Errors Measure(void (*idct)(int16_t*), int low, int high, int sign, int blocks) {
  Ieee1180Random rnd;
  long sum[64] = {}, sq[64] = {};
  Errors e;
  for (int n = 0; n < blocks; ++n) {
    int pixels[64], coef[64], ref[64];
    for (int& p : pixels) p = sign * rnd.Next(low, high);
    ReferenceForward(pixels, coef);
    ReferenceInverse(coef, ref);
    int16_t ours[64];
    // Lossless, as the forward reference has clipped to -2048..2047.
    for (int i = 0; i < 64; ++i) ours[i] = static_cast<int16_t>(coef[i]);
    idct(ours);
    for (int i = 0; i < 64; ++i) {
      const int d = ours[i] - ref[i];
      e.peak = std::max(e.peak, std::abs(d));
      // Signed errors cancel here and reveal a bias; the squares below cannot cancel. With 10000
      // blocks, a position limit of 0.06 allows a squared sum of 600.
      sum[i] += d;
      sq[i] += d * d;
    }
  }
  long all_sum = 0, all_sq = 0;
  for (int i = 0; i < 64; ++i) {
    e.worst_position_mse = std::max(e.worst_position_mse, static_cast<double>(sq[i]) / blocks);
    e.worst_position_mean = std::max(e.worst_position_mean, std::fabs(static_cast<double>(sum[i]) / blocks));
    all_sum += sum[i];
    all_sq += sq[i];
  }
  e.overall_mse = static_cast<double>(all_sq) / (64.0 * blocks);
  e.overall_mean = std::fabs(static_cast<double>(all_sum) / (64.0 * blocks));
  return e;
}

// The lower bound is stored as a magnitude, so 256 and 255 mean -256..255.
struct Range {
  const char* label;
  int low, high;
};
const Range kRanges[] = {{"-256..255", 256, 255}, {"-5..5", 5, 5}, {"-300..300", 300, 300}};

void CheckAccuracy(void (*idct)(int16_t*), const char* path) {
  const Limits lim;
  for (const Range& r : kRanges)
    for (int sign : {1, -1}) {
      const Errors e = Measure(idct, r.low, r.high, sign, 10000);
      SCOPED_TRACE(::testing::Message() << path << " range " << r.label << " sign " << sign);
      ::testing::Test::RecordProperty(std::string(path) + " " + r.label + (sign > 0 ? " +" : " -"),
                                      (::testing::Message() << "peak " << e.peak << " pmse " << e.worst_position_mse
                                                            << " omse " << e.overall_mse << " pme "
                                                            << e.worst_position_mean << " ome " << e.overall_mean)
                                          .GetString());
      EXPECT_LE(e.peak, lim.peak);
      EXPECT_LE(e.worst_position_mse, lim.position_mse);
      EXPECT_LE(e.overall_mse, lim.overall_mse);
      EXPECT_LE(e.worst_position_mean, lim.position_mean);
      EXPECT_LE(e.overall_mean, lim.overall_mean);
    }
  // Zero input must give exact zeros, which is stricter than the peak limit of one.
  int16_t zero[64] = {};
  idct(zero);
  for (int v : zero) EXPECT_EQ(v, 0) << path << ": zero input";
}

TEST(InverseDct, MeetsIeee1180OnEveryPath) {
  CheckAccuracy(InverseDctPortable, "portable");
  CheckAccuracy(InverseDct, CpuPathName(DetectedCpuPath()));
}

// The forward transform against the definition, and blocks that drive both
// transforms to their limits (saturated coefficients, full-range pixels).
TEST(ForwardDct, WithinOneOfTheDefinitionAndSaturates) {
  Ieee1180Random rnd;
  for (int n = 0; n < 2000; ++n) {
    int pixels[64], ref[64];
    int16_t in[64], out[64];
    for (int i = 0; i < 64; ++i) {
      // Blocks 0 to 2 are flat 255, flat -256 and a checkerboard, since i ^ (i >> 3) has the
      // parity of column plus row. The rest are random.
      pixels[i] = n == 0 ? 255 : n == 1 ? -256 : n == 2 ? ((i ^ (i >> 3)) & 1 ? 255 : -256) : rnd.Next(256, 255);
      in[i] = static_cast<int16_t>(pixels[i]);
    }
    ReferenceForward(pixels, ref);
    ForwardDct(in, out);
    for (int i = 0; i < 64; ++i) ASSERT_LE(std::abs(out[i] - ref[i]), 1) << "block " << n << " coefficient " << i;
  }
  int16_t huge[64];
  for (int i = 0; i < 64; ++i) huge[i] = static_cast<int16_t>(i & 1 ? 2047 : -2048);
  InverseDct(huge);  // damaged input: any result, but clipped
  for (int v : huge) {
    EXPECT_GE(v, -256);
    EXPECT_LE(v, 255);
  }
}

}  // namespace
}  // namespace kiv::dsp
