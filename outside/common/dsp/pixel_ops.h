// The routine table of the codec core: block SADs, half-pel prediction,
// block averages and the 8x8 transforms. The portable entries are the
// definition; a CPU path replaces an entry only with a routine that gives the
// same result bit for bit (the table test compares each with its portable
// twin on random and extreme inputs).
//
// Strides are in bytes and may be any value (negative included); blocks are
// 16 or 8 pixels wide and `rows` lines high (1..16). Half-pel phases are
// indexed by (hx | hy << 1): 0 full pel, 1 horizontal, 2 vertical, 3 both,
// with MPEG's rounding ((a+b+1)>>1 and (a+b+c+d+2)>>2). A half-pel read
// touches one column right and one line below the block.
#ifndef KIV_DSP_PIXEL_OPS_H
#define KIV_DSP_PIXEL_OPS_H

#include <cstdint>

namespace kiv::dsp {

enum class CpuPath { kPortable = 0, kSse2 = 1, kSsse3 = 2, kAvx2 = 3 };

// The divisors of a quantisation with a weight per coefficient, prepared
// once per weight matrix and quantiser (PrepareQuantTable).
struct QuantTable {
  alignas(16) uint16_t divisor[64];     // 1..8191
  alignas(16) uint16_t rounding[64];    // added to 8|in| before the division, below 3072
  alignas(16) uint16_t reciprocal[64];  // min(65535, 65536 / divisor)
};
// divisor = q * weight (weights 1..255, q 1..31), rounding = divisor *
// rounding_eighths / 8 (0..3).
void PrepareQuantTable(QuantTable& t, const uint8_t weights[64], int q, int rounding_eighths);

struct PixelOps {
  // Sum of absolute differences of a 16-wide block, and of a 4x4 block.
  int (*sad16)(const uint8_t* a, int a_stride, const uint8_t* b, int b_stride, int rows);
  int (*sad4x4)(const uint8_t* a, int a_stride, const uint8_t* b, int b_stride);
  // out[k] = sad4x4(a, b + k) for k = 0..count-1 (count >= 1): a row of
  // candidates of a search; reads b's columns 0..count+2 only.
  void (*sad4x4_row)(const uint8_t* a, int a_stride, const uint8_t* b, int b_stride, int count, int* out);
  // Half-pel prediction of a 16- or 8-wide block from src into dst.
  void (*pred16[4])(uint8_t* dst, int dst_stride, const uint8_t* src, int src_stride, int rows);
  void (*pred8[4])(uint8_t* dst, int dst_stride, const uint8_t* src, int src_stride, int rows);
  // dst = (dst + src + 1) >> 1, as for bidirectional prediction.
  void (*avg16)(uint8_t* dst, int dst_stride, const uint8_t* src, int src_stride, int rows);
  void (*avg8)(uint8_t* dst, int dst_stride, const uint8_t* src, int src_stride, int rows);
  void (*fdct)(const int16_t in[64], int16_t out[64]);
  void (*idct)(int16_t block[64]);
  // Quantisation with one divisor for all 64 coefficients (a flat weight
  // matrix) and a dead zone: out = sign(in) * min(max(|in| - dead, 0) /
  // divisor, max_level), truncating. in: -2048..2047; divisor 1..62;
  // dead 0..2048; max_level 1..2047. True when any out is non-zero.
  bool (*quant_flat)(const int16_t in[64], int16_t out[64], int divisor, int dead, int max_level);
  // Quantisation with a weight per coefficient (intra blocks): out =
  // sign(in) * min((8|in| + rounding) / divisor, max_level), truncating.
  // in: -2048..2047; max_level 1..2047. True when any out after the first
  // (an intra block's AC) is non-zero.
  bool (*quant_weighted)(const int16_t in[64], int16_t out[64], const QuantTable& t, int max_level);
  // Inverse of quant_flat for non-intra blocks: out = 0 for a zero level,
  // else sign(in) * (2|in| + 1) * scale, held in -2048..2047. in: levels of
  // -2047..2047; scale 1..127. Mismatch control is the caller's.
  void (*dequant_flat)(const int16_t in[64], int16_t out[64], int scale);
  // Residual of an 8x8 block: out = a - b (b with stride 0: one line for
  // all eight, e.g. zeros for an intra block); returns the sum of |out|.
  int (*diff8x8)(int16_t out[64], const uint8_t* a, int a_stride, const uint8_t* b, int b_stride);
  // The 4:1 reduced line: out[i] = (sum of the 4x4 block at column 4i + 8) >> 4
  // for i = 0..count-1.
  void (*reduce4)(uint8_t* out, const uint8_t* src, int stride, int count);
  // Bit i set where in[i] is not zero.
  uint64_t (*nonzero_mask)(const int16_t in[64]);
  // Prediction plus residual, clipped to 0..255, into one 8x8 block of a
  // picture (reconstruction): dst = clip(pred + res); pred has stride 16.
  void (*add_block)(uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride, const int16_t res[64]);

  // The inverse transform fused with the reconstruction of its block, the
  // transform's output never stored (dct.h): idct_put writes clip(idct(coef))
  // (an intra block), idct_add dst = clip(pred + idct(coef)), where pred may
  // be dst itself. Both clip to 0..255 and leave coef as it is.
  void (*idct_put)(const int16_t coef[64], uint8_t* dst, int dst_stride);
  void (*idct_add)(const int16_t coef[64], uint8_t* dst, int dst_stride, const uint8_t* pred, int pred_stride);
  // Half-pel prediction averaged into dst (the second direction of a
  // bidirectional prediction): dst = avg(dst, pred(src)), in one pass; the
  // same bytes as pred16/pred8 into a scratch block and then avg16/avg8.
  void (*pred_avg16[4])(uint8_t* dst, int dst_stride, const uint8_t* src, int src_stride, int rows);
  void (*pred_avg8[4])(uint8_t* dst, int dst_stride, const uint8_t* src, int src_stride, int rows);
  // Motion search: the eight neighbours of a centre at once (kRing's order).
  // out[k] = SAD of the 16x16 block a against the block at b displaced by
  // kRing[k] full pels (sad16_ring) or half pels (sad16_half_ring, the
  // prediction formed as pred16 forms it). Both read b's lines -1..16 and
  // columns -1..16.
  void (*sad16_ring)(const uint8_t* a, int a_stride, const uint8_t* b, int b_stride, int out[8]);
  void (*sad16_half_ring)(const uint8_t* a, int a_stride, const uint8_t* b, int b_stride, int out[8]);
};

// The neighbours of the ring SADs: the cross (right, left, below, above),
// then the corners (above left, above right, below left, below right).
struct RingOffset {
  int dx, dy;
};
extern const RingOffset kRing[8];

// The widest path this processor and system run (SSE2 at least in the
// builds, which require it; kPortable only if CPUID says otherwise).
CpuPath DetectedCpuPath();
// The table of a path: the portable entries, replaced by those the path
// has. Asking for a path the CPU lacks gives a table that may not run here.
PixelOps OpsFor(CpuPath path);
namespace detail {
// The portable table from the start (a constant), replaced by this CPU's
// before main runs; as every path gives the same results, code that runs
// earlier is served correctly too.
extern PixelOps the_ops;
}  // namespace detail
// The table for this CPU (inline: the codecs look it up per block).
inline const PixelOps& Ops() { return detail::the_ops; }

const char* CpuPathName(CpuPath path);

}  // namespace kiv::dsp

#endif
