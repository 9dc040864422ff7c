#include "video_blocks.h"

#include <algorithm>
#include <cstdlib>

#include "pixel_ops.h"
#include "video_tables.h"

namespace kiv::video {
namespace {

int MaxLevel(const BlockCoding& c) { return c.mpeg2 ? 2047 : 255; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void PutVlc(BitWriter& bw, const Vlc& v) { bw.Put(v.code, v.length); }

void WriteRunLevel(const BlockCoding& c, BitWriter& bw, int run, int level, bool first_inter) {
  int a = std::abs(level);
  // The code and its sign bit in one write.
  if (first_inter && run == 0 && a == 1) {
    bw.Put(2u | (level < 0), 2);
    return;
  }
  Vlc v = RunLevelCode(run, a);
  if (v.length) {
    bw.Put((static_cast<uint32_t>(v.code) << 1) | (level < 0), v.length + 1);
    return;
  }
  PutVlc(bw, kEscape);
  bw.Put(static_cast<uint32_t>(run), 6);
  if (c.mpeg2) {
    bw.Put(static_cast<uint32_t>(level) & 0xfff, 12);
  } else if (a < 128) {
    bw.Put(static_cast<uint32_t>(level) & 0xff, 8);
  } else if (level > 0) {
    bw.Put(0x00, 8);
    bw.Put(static_cast<uint32_t>(level), 8);
  } else {
    bw.Put(0x80, 8);
    bw.Put(static_cast<uint32_t>(level + 256), 8);
  }
}

// The run/level codes with their sign bit's place: (code << 1) << 6 |
// (length + 1) for runs 0-31 and levels 1-40, 0 where the pair is escaped.
struct SignedCodes {
  uint32_t c[32][41];
  SignedCodes() {
    for (int run = 0; run < 32; ++run)
      for (int level = 0; level < 41; ++level) {
        const Vlc v = level ? RunLevelCode(run, level) : Vlc{0, 0};
        c[run][level] = v.length ? (static_cast<uint32_t>(v.code) << 7) | (v.length + 1u) : 0;
      }
  }
};
const SignedCodes& TheSignedCodes() {
  static const SignedCodes t;
  return t;
}

// Scan positions of raster bits: bits[k][n] has the scan-position bit of
// each raster position 4k + j whose bit j is set in n.
struct ScanBits {
  uint64_t bits[16][16];
  ScanBits() {
    int position[64];
    for (int i = 0; i < 64; ++i) position[kZigzag[i]] = i;
    for (int k = 0; k < 16; ++k)
      for (int n = 0; n < 16; ++n) {
        bits[k][n] = 0;
        for (int j = 0; j < 4; ++j)
          if (n & (1 << j)) bits[k][n] |= 1ull << position[4 * k + j];
      }
  }
};
const ScanBits& TheScanBits() {
  static const ScanBits b;
  return b;
}

// One bit per non-zero level in scan order (bit i: scan position i), so
// that the coder visits only the levels it writes.
uint64_t NonzeroInScanOrder(const int16_t levels[64]) {
  const uint64_t raster = dsp::Ops().nonzero_mask(levels);
  const ScanBits& t = TheScanBits();
  uint64_t scan = 0;
  for (int h = 0; h < 2; ++h) {
    const uint32_t half = static_cast<uint32_t>(raster >> (32 * h));
    for (int k = 0; k < 8; ++k) scan |= t.bits[8 * h + k][(half >> (4 * k)) & 15];
  }
  return scan;
}

void WriteAc(const BlockCoding& c, BitWriter& bw, const int16_t levels[64], int start, bool inter) {
  uint64_t nonzero = NonzeroInScanOrder(levels) & (~0ull << start);
  const SignedCodes& codes = TheSignedCodes();
  bool first = inter;
  int next = start;  // the scan position after the last level written
  while (nonzero) {
    // Two 32-bit halves: a 64-bit count is a library call on 32-bit x86.
    const uint32_t low = static_cast<uint32_t>(nonzero);
    const int i = low ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<uint32_t>(nonzero >> 32));
    nonzero &= nonzero - 1;
    const int level = levels[kZigzag[i]], run = i - next, a = std::abs(level);
    // The common codes straight from the table (and the first inter
    // coefficient's short code for 1), escapes through WriteRunLevel.
    const uint32_t e = run < 32 && a <= 40 ? codes.c[run][a] : 0;
    if (first && run == 0 && a == 1) bw.Put(2u | (level < 0), 2);
    else if (e) bw.Put((e >> 6) | (level < 0), static_cast<int>(e & 63));
    else WriteRunLevel(c, bw, run, level, first);
    first = false;
    next = i + 1;
  }
  PutVlc(bw, kEndOfBlock);
}

void MismatchOrOddify(const BlockCoding& c, int16_t coef[64], bool intra) {
  if (c.mpeg2) {
    int sum = 0;
    for (int i = 0; i < 64; ++i) sum += coef[i];
    if ((sum & 1) == 0) coef[63] = static_cast<int16_t>(coef[63] & 1 ? coef[63] - 1 : coef[63] + 1);
    return;
  }
  // Even values move one toward zero: |v| becomes (|v| - 1) | 1, zero stays
  // (written without branches so that it compiles to vector code).
  for (int i = intra ? 1 : 0; i < 64; ++i) {
    const int v = coef[i], sign = v >> 31, mag = (v ^ sign) - sign;
    const int odd = ((mag - 1) | 1) & -(mag != 0);
    coef[i] = static_cast<int16_t>((odd ^ sign) - sign);
  }
}

}  // namespace

namespace {

// The standard intra matrix's divisors for every quantiser (intra AC
// levels round up from 5/8 of a step).
struct IntraTables {
  dsp::QuantTable t[32];
  IntraTables() {
    for (int q = 1; q < 32; ++q) dsp::PrepareQuantTable(t[q], kDefaultIntraMatrix, q, 3);
  }
};
const IntraTables& TheIntraTables() {
  static const IntraTables tables;
  return tables;
}

const uint8_t* IntraWeights(const BlockCoding& c) { return c.matrices ? c.matrices->intra : kDefaultIntraMatrix; }
const uint8_t* NonIntraWeights(const BlockCoding& c) {
  return c.matrices ? c.matrices->non_intra : kDefaultNonIntraMatrix;
}

}  // namespace

void QuantMatrices::Set(const uint8_t intra_weights[64], const uint8_t non_intra_weights[64]) {
  for (int i = 0; i < 64; ++i) {
    intra[i] = std::max<uint8_t>(intra_weights[i], 1);
    non_intra[i] = std::max<uint8_t>(non_intra_weights[i], 1);
  }
}

bool QuantizeIntra(const BlockCoding& c, const int16_t coef[64], int q, int16_t levels[64]) {
  const int mult = 8 >> c.intra_dc_precision;
  const int maxdc = (256 << c.intra_dc_precision) - 1;
  const int dc = Clamp((coef[0] + (coef[0] >= 0 ? mult / 2 : -mult / 2)) / mult, 0, maxdc);
  bool any;
  if (!c.matrices) {
    any = dsp::Ops().quant_weighted(coef, levels, TheIntraTables().t[q], MaxLevel(c));
  } else {
    any = false;
    const int m = MaxLevel(c);
    const uint8_t* w = c.matrices->intra;
    for (int i = 1; i < 64; ++i) {
      const int d = q * w[i];
      int a = (8 * std::abs(coef[i]) + 3 * d / 8) / d;
      a = a > m ? m : a;
      levels[i] = static_cast<int16_t>(coef[i] < 0 ? -a : a);
      any |= a != 0;
    }
  }
  levels[0] = static_cast<int16_t>(dc);
  return any;
}

bool QuantizeInter(const BlockCoding& c, const int16_t coef[64], int q, int16_t levels[64]) {
  // The default weights are a flat 16: 8|c| / 16q is |c| / 2q.
  static const bool flat = std::all_of(kDefaultNonIntraMatrix, kDefaultNonIntraMatrix + 64,
                                       [](int w) { return w == 16; });
  const int dead = InterDeadZone(q);
  if (flat && !c.matrices) return dsp::Ops().quant_flat(coef, levels, 2 * q, dead, MaxLevel(c));
  // The dead zone scaled with the weight: (|c| - dead w / 16) / (2 q w / 16).
  bool any = false;
  const int m = MaxLevel(c);
  const uint8_t* w = NonIntraWeights(c);
  for (int i = 0; i < 64; ++i) {
    const int n = 16 * std::abs(coef[i]) - dead * w[i];
    int a = n > 0 ? n / (2 * q * w[i]) : 0;
    a = a > m ? m : a;
    levels[i] = static_cast<int16_t>(coef[i] < 0 ? -a : a);
    any |= a != 0;
  }
  return any;
}

void DequantizeIntra(const BlockCoding& c, const int16_t levels[64], int q, int16_t coef[64]) {
  coef[0] = static_cast<int16_t>(levels[0] * (8 >> c.intra_dc_precision));
  const uint8_t* w = IntraWeights(c);
  for (int i = 1; i < 64; ++i) {
    int v = (2 * levels[i] * q * w[i]) / 16;
    coef[i] = static_cast<int16_t>(Clamp(v, -2048, 2047));
  }
  MismatchOrOddify(c, coef, true);
}

void DequantizeInter(const BlockCoding& c, const int16_t levels[64], int q, int16_t coef[64]) {
  static const bool flat = std::all_of(kDefaultNonIntraMatrix, kDefaultNonIntraMatrix + 64,
                                       [](int w) { return w == 16; });
  if (flat && !c.matrices) {
    // (2l + sign) * q * 16 / 16 needs no division.
    dsp::Ops().dequant_flat(levels, coef, q);
    MismatchOrOddify(c, coef, false);
    return;
  }
  const uint8_t* w = NonIntraWeights(c);
  for (int i = 0; i < 64; ++i) {
    int l = levels[i];
    int v = l == 0 ? 0 : ((2 * l + (l > 0 ? 1 : -1)) * q * w[i]) / 16;
    coef[i] = static_cast<int16_t>(Clamp(v, -2048, 2047));
  }
  MismatchOrOddify(c, coef, false);
}

void WriteIntraBlock(const BlockCoding& c, BitWriter& bw, const int16_t levels[64], bool luma, int* dc_pred) {
  int diff = levels[0] - *dc_pred;
  *dc_pred = levels[0];
  int a = std::abs(diff), size = 0;
  while (a >> size) ++size;
  PutVlc(bw, luma ? kDcSizeLuma[size] : kDcSizeChroma[size]);
  if (size) bw.Put(static_cast<uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
  WriteAc(c, bw, levels, 1, false);
}

void WriteInterBlock(const BlockCoding& c, BitWriter& bw, const int16_t levels[64]) { WriteAc(c, bw, levels, 0, true); }

}  // namespace kiv::video
