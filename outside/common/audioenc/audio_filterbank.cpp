#include "audio_filterbank.h"

#include <cmath>
#include <cstring>

#include "audio_tables.h"

namespace kiv::audio {
namespace {

struct Matrix {
  double m[32][64];  // cos((2k + 1)(i - 16) pi / 64)
  Matrix() {
    for (int k = 0; k < 32; ++k)
      for (int i = 0; i < 64; ++i) m[k][i] = std::cos((2 * k + 1) * (i - 16) * 3.14159265358979323846 / 64.0);
  }
};
const Matrix& M() {
  static const Matrix m;
  return m;
}

}  // namespace

AnalysisFilterBank::AnalysisFilterBank() { std::memset(x_, 0, sizeof x_); }

void AnalysisFilterBank::Process(const double in[32], double out[32]) {
  std::memmove(x_ + 32, x_, sizeof(double) * 480);
  for (int i = 0; i < 32; ++i) x_[31 - i] = in[i];
  double y[64];
  for (int i = 0; i < 64; ++i) {
    double s = 0;
    for (int j = 0; j < 8; ++j) s += kAnalysisWindow[i + 64 * j] * x_[i + 64 * j];
    y[i] = s;
  }
  const auto& m = M().m;
  for (int k = 0; k < 32; ++k) {
    double s = 0;
    for (int i = 0; i < 64; ++i) s += m[k][i] * y[i];
    out[k] = s;
  }
}

}  // namespace kiv::audio
