/*
 * Transforms a block of 64 coefficients in place with a separable double-precision inverse DCT,
 * rows first and then columns, rounding to nearest and clamping to -256..255.
 */
#include "idct.h"

#include <cmath>

namespace kiv::videodec {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Basis {
  double c[8][8];  // c[x][u] = C(u)/2 cos((2x+1)u pi/16)
  Basis() {
    for (int x = 0; x < 8; ++x)
      for (int u = 0; u < 8; ++u)
        c[x][u] = (u == 0 ? std::sqrt(0.5) : 1.0) * 0.5 * std::cos((2 * x + 1) * u * kPi / 16.0);
  }
};

const Basis& TheBasis() {
  // Built on the first call; C++ makes this initialisation happen once even when several threads
  // arrive together.
  static const Basis b;
  return b;
}

}  // namespace

void InverseDct(int16_t block[64]) {
  const Basis& b = TheBasis();
  // A block with only its DC coefficient is the common case.
  bool dc_only = true;
  for (int i = 1; i < 64 && dc_only; ++i) dc_only = block[i] == 0;
  if (dc_only) {
    // Each pass scales DC by sqrt(0.5)/2, together 1/8, so all samples are equal: 20 gives 2.5 and
    // rounds to 3, -20 gives -2.
    double v = block[0] / 8.0;
    int r = static_cast<int>(std::floor(v + 0.5));
    r = r < -256 ? -256 : (r > 255 ? 255 : r);
    for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>(r);
    return;
  }
  // Kept unrounded between the passes, so rounding happens once.
  double tmp[64];
  for (int v = 0; v < 8; ++v)  // rows: horizontal transform
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int u = 0; u < 8; ++u) s += b.c[x][u] * block[v * 8 + u];
      tmp[v * 8 + x] = s;
    }
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      double s = 0;
      for (int v = 0; v < 8; ++v) s += b.c[y][v] * tmp[v * 8 + x];
      int r = static_cast<int>(std::floor(s + 0.5));
      block[y * 8 + x] = static_cast<int16_t>(r < -256 ? -256 : (r > 255 ? 255 : r));
    }
}

}  // namespace kiv::videodec
