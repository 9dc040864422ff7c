#include "dct.h"

#include "dct_paths.h"
#include "pixel_ops.h"

namespace kiv::dsp {
namespace {

// Wk = sqrt(2) cos(k pi / 16) in fixed point. W4 is one short of 2^14: the
// rounding of the inverse then stays within the IEEE 1180 mean-error limits.
constexpr int kI1 = 22725, kI2 = 21407, kI3 = 19266, kI4 = 16383, kI5 = 12873, kI6 = 8867, kI7 = 4520;
constexpr int kIRowShift = 11, kIColShift = 20;  // 2^(11+20) = 8 * 2^28, the scale of the two passes

// The forward transform keeps its intermediates within 32 bits for any
// 9-bit input with 13-bit constants.
constexpr int kF1 = 11363, kF2 = 10703, kF3 = 9633, kF4 = 8192, kF5 = 6436, kF6 = 4433, kF7 = 2260;
constexpr int kFRowShift = 10, kFColShift = 19;  // 2^(26+3) / 2^10

}  // namespace

// The two transforms as integer matrices (out[k] = sum of m[k][n] in[n]):
// exactly the sums the butterflies above form, for the vector paths.
DctMatrices::DctMatrices() {
  const int fw[8] = {kF4, kF1, kF2, kF3, kF4, kF5, kF6, kF7};
  const int iw[8] = {kI4, kI1, kI2, kI3, kI4, kI5, kI6, kI7};
  for (int k = 0; k < 8; ++k)
    for (int n = 0; n < 8; ++n) {
      // cos((2n+1) k pi / 16) = sign * cos(j pi / 16) with j in 0..8.
      int j = ((2 * n + 1) * k) % 32, sign = 1;
      if (j > 16) j = 32 - j;
      if (j > 8) {
        j = 16 - j;
        sign = -1;
      }
      const int f = j == 8 ? 0 : fw[j == 0 ? 0 : j], i = j == 8 ? 0 : iw[j == 0 ? 0 : j];
      forward[k][n] = static_cast<int16_t>(sign * f);
      inverse[n][k] = static_cast<int16_t>(sign * i);
    }
}
const DctMatrices& TheDctMatrices() {
  static const DctMatrices m;
  return m;
}

namespace {

inline int Clip(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// One 8-point inverse on int32 data (stride step); result shifted right by
// `shift` with rounding. Column sums of damaged input can leave 32 bits; they
// wrap (unsigned arithmetic) instead of overflowing, and clipping follows.
template <typename Out>
inline void Inverse8(const int32_t* in, int step, Out* out, int out_step, int shift) {
  const uint32_t x0 = static_cast<uint32_t>(in[0]), x1 = static_cast<uint32_t>(in[step]),
                 x2 = static_cast<uint32_t>(in[2 * step]), x3 = static_cast<uint32_t>(in[3 * step]),
                 x4 = static_cast<uint32_t>(in[4 * step]), x5 = static_cast<uint32_t>(in[5 * step]),
                 x6 = static_cast<uint32_t>(in[6 * step]), x7 = static_cast<uint32_t>(in[7 * step]);
  const uint32_t rnd = 1u << (shift - 1);
  const uint32_t e0 = kI4 * x0 + rnd;
  uint32_t a0 = e0, a1 = e0, a2 = e0, a3 = e0;
  if (x2 | x4 | x6) {
    a0 += kI2 * x2 + kI4 * x4 + kI6 * x6;
    a1 += kI6 * x2 - kI4 * x4 - kI2 * x6;
    a2 += -kI6 * x2 - kI4 * x4 + kI2 * x6;
    a3 += -kI2 * x2 + kI4 * x4 - kI6 * x6;
  }
  uint32_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
  if (x1 | x3 | x5 | x7) {
    b0 = kI1 * x1 + kI3 * x3 + kI5 * x5 + kI7 * x7;
    b1 = kI3 * x1 - kI7 * x3 - kI1 * x5 - kI5 * x7;
    b2 = kI5 * x1 - kI1 * x3 + kI7 * x5 + kI3 * x7;
    b3 = kI7 * x1 - kI5 * x3 + kI3 * x5 - kI1 * x7;
  }
  auto sh = [shift](uint32_t v) { return static_cast<int32_t>(v) >> shift; };
  out[0] = static_cast<Out>(sh(a0 + b0));
  out[7 * out_step] = static_cast<Out>(sh(a0 - b0));
  out[out_step] = static_cast<Out>(sh(a1 + b1));
  out[6 * out_step] = static_cast<Out>(sh(a1 - b1));
  out[2 * out_step] = static_cast<Out>(sh(a2 + b2));
  out[5 * out_step] = static_cast<Out>(sh(a2 - b2));
  out[3 * out_step] = static_cast<Out>(sh(a3 + b3));
  out[4 * out_step] = static_cast<Out>(sh(a3 - b3));
}

// One 8-point forward transform: sums of mirrored inputs give the even
// outputs, differences the odd ones.
inline void Forward8(const int32_t* in, int step, int32_t* out, int out_step, int shift) {
  int32_t s[4], d[4];
  for (int k = 0; k < 4; ++k) {
    s[k] = in[k * step] + in[(7 - k) * step];
    d[k] = in[k * step] - in[(7 - k) * step];
  }
  const int32_t rnd = 1 << (shift - 1);
  const int32_t s03 = s[0] + s[3], s12 = s[1] + s[2], d03 = s[0] - s[3], d12 = s[1] - s[2];
  out[0] = (kF4 * (s03 + s12) + rnd) >> shift;
  out[4 * out_step] = (kF4 * (s03 - s12) + rnd) >> shift;
  out[2 * out_step] = (kF2 * d03 + kF6 * d12 + rnd) >> shift;
  out[6 * out_step] = (kF6 * d03 - kF2 * d12 + rnd) >> shift;
  out[out_step] = (kF1 * d[0] + kF3 * d[1] + kF5 * d[2] + kF7 * d[3] + rnd) >> shift;
  out[3 * out_step] = (kF3 * d[0] - kF7 * d[1] - kF1 * d[2] - kF5 * d[3] + rnd) >> shift;
  out[5 * out_step] = (kF5 * d[0] - kF1 * d[1] + kF7 * d[2] + kF3 * d[3] + rnd) >> shift;
  out[7 * out_step] = (kF7 * d[0] - kF5 * d[1] + kF3 * d[2] - kF1 * d[3] + rnd) >> shift;
}

}  // namespace

void InverseDctPortable(int16_t block[64]) {
  int32_t tmp[64];
  for (int r = 0; r < 8; ++r) {
    const int16_t* row = block + 8 * r;
    int32_t* t = tmp + 8 * r;
    int32_t in[8];
    bool ac = false;
    for (int i = 0; i < 8; ++i) {
      in[i] = row[i];
      ac |= i > 0 && row[i] != 0;
    }
    if (!ac) {
      const int32_t v = (kI4 * in[0] + (1 << (kIRowShift - 1))) >> kIRowShift;
      for (int i = 0; i < 8; ++i) t[i] = v;
      continue;
    }
    Inverse8(in, 1, t, 1, kIRowShift);
    // The row results are kept in 16 bits (they only leave it for damaged
    // input), as the vector paths keep them.
    for (int i = 0; i < 8; ++i) t[i] = Clip(t[i], -32768, 32767);
  }
  for (int c = 0; c < 8; ++c) {
    int32_t col[8];
    Inverse8(tmp + c, 8, col, 1, kIColShift);
    for (int y = 0; y < 8; ++y) block[8 * y + c] = static_cast<int16_t>(Clip(col[y], -256, 255));
  }
}

void InverseDctPutPortable(const int16_t coef[64], uint8_t* dst, int dst_stride) {
  int16_t r[64];
  for (int i = 0; i < 64; ++i) r[i] = coef[i];
  InverseDctPortable(r);
  for (int j = 0; j < 8; ++j, dst += dst_stride)
    for (int i = 0; i < 8; ++i) dst[i] = static_cast<uint8_t>(Clip(r[8 * j + i], 0, 255));
}

void InverseDctAddPortable(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride) {
  int16_t r[64];
  for (int i = 0; i < 64; ++i) r[i] = coef[i];
  InverseDctPortable(r);
  for (int j = 0; j < 8; ++j, dst += dst_stride, pred += pred_stride)
    for (int i = 0; i < 8; ++i) dst[i] = static_cast<uint8_t>(Clip(pred[i] + r[8 * j + i], 0, 255));
}

void ForwardDctPortable(const int16_t in[64], int16_t out[64]) {
  int32_t src[64], tmp[64], res[64];
  // Samples and residuals lie in -256..255; anything beyond is held there.
  for (int i = 0; i < 64; ++i) src[i] = Clip(in[i], -256, 255);
  for (int r = 0; r < 8; ++r) Forward8(src + 8 * r, 1, tmp + 8 * r, 1, kFRowShift);
  for (int c = 0; c < 8; ++c) Forward8(tmp + c, 8, res + c, 8, kFColShift);
  for (int i = 0; i < 64; ++i) out[i] = static_cast<int16_t>(Clip(res[i], -2048, 2047));
}

void ForwardDct(const int16_t in[64], int16_t out[64]) { Ops().fdct(in, out); }
void InverseDct(int16_t block[64]) { Ops().idct(block); }

}  // namespace kiv::dsp
