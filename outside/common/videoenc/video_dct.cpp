#include "video_dct.h"

#include <cmath>

namespace kiv::video {
namespace {

struct CosTable {
  double c[8][8];  // c[u][x] = C(u)/2 * cos((2x+1) u pi / 16)
  CosTable() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x)
        c[u][x] = (u == 0 ? std::sqrt(0.5) : 1.0) / 2.0 * std::cos((2 * x + 1) * u * 3.14159265358979323846 / 16.0);
  }
};
const CosTable& Cos() {
  static const CosTable t;
  return t;
}

}  // namespace

void ForwardDct(const int16_t in[64], int16_t out[64]) {
  const auto& c = Cos().c;
  double tmp[64];
  for (int y = 0; y < 8; ++y)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int x = 0; x < 8; ++x) s += c[u][x] * in[y * 8 + x];
      tmp[y * 8 + u] = s;
    }
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int y = 0; y < 8; ++y) s += c[v][y] * tmp[y * 8 + u];
      long r = std::lround(s);
      out[v * 8 + u] = static_cast<int16_t>(r < -2048 ? -2048 : r > 2047 ? 2047 : r);
    }
}

void InverseDct(const int16_t in[64], int16_t out[64]) {
  const auto& c = Cos().c;
  double tmp[64];
  for (int v = 0; v < 8; ++v)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int u = 0; u < 8; ++u) s += c[u][x] * in[v * 8 + u];
      tmp[v * 8 + x] = s;
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double s = 0;
      for (int v = 0; v < 8; ++v) s += c[v][y] * tmp[v * 8 + x];
      long r = std::lround(s);
      out[y * 8 + x] = static_cast<int16_t>(r < -256 ? -256 : r > 255 ? 255 : r);
    }
}

}  // namespace kiv::video
