#include "video_dct.h"

#include <cmath>

namespace kiv::video {
namespace {

struct CosTable {
  float c[8][8];  // c[u][x] = C(u)/2 * cos((2x+1) u pi / 16)
  CosTable() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x)
        c[u][x] = static_cast<float>((u == 0 ? std::sqrt(0.5) : 1.0) / 2.0 *
                                     std::cos((2 * x + 1) * u * 3.14159265358979323846 / 16.0));
  }
};
const CosTable& Cos() {
  static const CosTable t;
  return t;
}

int Round(float v) { return static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f); }

}  // namespace

// One 8-point transform with the even/odd split: even outputs from the sums
// of mirrored inputs, odd outputs from their differences.
void Forward8(const float* in, int in_step, float* out, int out_step, const float (*c)[8]) {
  float sum[4], diff[4];
  for (int k = 0; k < 4; ++k) {
    sum[k] = in[k * in_step] + in[(7 - k) * in_step];
    diff[k] = in[k * in_step] - in[(7 - k) * in_step];
  }
  for (int u = 0; u < 8; u += 2)
    out[u * out_step] = c[u][0] * sum[0] + c[u][1] * sum[1] + c[u][2] * sum[2] + c[u][3] * sum[3];
  for (int u = 1; u < 8; u += 2)
    out[u * out_step] = c[u][0] * diff[0] + c[u][1] * diff[1] + c[u][2] * diff[2] + c[u][3] * diff[3];
}

// The inverse: even and odd halves, then mirrored sums and differences.
void Inverse8(const float* in, int in_step, float* out, int out_step, const float (*c)[8]) {
  for (int x = 0; x < 4; ++x) {
    float even = c[0][x] * in[0] + c[2][x] * in[2 * in_step] + c[4][x] * in[4 * in_step] + c[6][x] * in[6 * in_step];
    float odd = c[1][x] * in[in_step] + c[3][x] * in[3 * in_step] + c[5][x] * in[5 * in_step] + c[7][x] * in[7 * in_step];
    out[x * out_step] = even + odd;
    out[(7 - x) * out_step] = even - odd;
  }
}

void ForwardDct(const int16_t in[64], int16_t out[64]) {
  const auto& c = Cos().c;
  float src[64], tmp[64], res[64];
  for (int i = 0; i < 64; ++i) src[i] = in[i];
  for (int y = 0; y < 8; ++y) Forward8(src + 8 * y, 1, tmp + 8 * y, 1, c);
  for (int u = 0; u < 8; ++u) Forward8(tmp + u, 8, res + u, 8, c);
  for (int i = 0; i < 64; ++i) {
    int r = Round(res[i]);
    out[i] = static_cast<int16_t>(r < -2048 ? -2048 : r > 2047 ? 2047 : r);
  }
}

void InverseDct(const int16_t in[64], int16_t out[64]) {
  const auto& c = Cos().c;
  float src[64], tmp[64], res[64];
  for (int i = 0; i < 64; ++i) src[i] = in[i];
  for (int v = 0; v < 8; ++v) Inverse8(src + 8 * v, 1, tmp + 8 * v, 1, c);
  for (int x = 0; x < 8; ++x) Inverse8(tmp + x, 8, res + x, 8, c);
  for (int i = 0; i < 64; ++i) {
    int r = Round(res[i]);
    out[i] = static_cast<int16_t>(r < -256 ? -256 : r > 255 ? 255 : r);
  }
}

}  // namespace kiv::video
