// Every routine a CPU path puts into the table against its portable twin:
// random pictures and saturating ones (all 0, all 255, alternating), every
// half-pel phase, each block height, and strides of either sign.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pixel_ops.h"

namespace kiv::dsp {
namespace {

// Each test takes the portable table as reference, feeds the same input to a path's routine and
// its portable counterpart, and demands identical results, not merely close ones. Pictures come
// from Plane, a pure function of pattern and seed, so a failure can be repeated from the values in
// its trace. PathsHere limits the tables to what the running CPU supports. Many comparisons cover
// a whole buffer rather than just the block, which also exposes a write beside it.
constexpr int kStride = 48, kLines = 40;

// A pixel function gets both the position and a fresh random word and uses whichever it needs, so
// Plane can build regular and random pictures in one loop.
struct Pattern {
  const char* label;
  int (*pixel)(int i, uint32_t r);
};
const Pattern kPatterns[] = {
    {"random", [](int, uint32_t r) { return static_cast<int>(r >> 24); }},
    {"all 255", [](int, uint32_t) { return 255; }},
    {"all 0", [](int, uint32_t) { return 0; }},
    {"0/255 alternating", [](int i, uint32_t) { return (i ^ (i / kStride)) & 1 ? 255 : 0; }},
    {"254/255 noise", [](int, uint32_t r) { return 254 + static_cast<int>((r >> 30) & 1); }},
};

// The seed is a copy and wraps as unsigned arithmetic does, so equal arguments give equal planes
// of 48 * 40 = 1920 bytes.
std::vector<uint8_t> Plane(const Pattern& p, uint32_t seed) {
  std::vector<uint8_t> v(kStride * kLines);
  for (int i = 0; i < static_cast<int>(v.size()); ++i) {
    seed = seed * 1664525u + 1013904223u;
    v[i] = static_cast<uint8_t>(p.pixel(i, seed));
  }
  return v;
}

struct Path {
  CpuPath path;
  PixelOps ops;
};

// Relies on CpuPath being ordered from lesser to greater: a CPU detected as kSsse3 yields kSse2
// and kSsse3. Running a table above the detected path could hit an instruction the CPU lacks. The
// portable path is left out, being the reference.
std::vector<Path> PathsHere() {
  std::vector<Path> paths;
  for (CpuPath p : {CpuPath::kSse2, CpuPath::kSsse3, CpuPath::kAvx2})
    if (DetectedCpuPath() >= p) paths.push_back({p, OpsFor(p)});
  return paths;
}

// Strides: forward, and backward from the last line (bottom-up pictures).
struct Layout {
  const char* label;
  int offset, stride;
};
const Layout kLayouts[] = {{"forward", 2 * kStride + 3, kStride}, {"backward", (kLines - 3) * kStride + 5, -kStride}};

TEST(PixelOps, EveryPathMatchesThePortableRoutines) {
  const PixelOps ref = OpsFor(CpuPath::kPortable);
  const std::vector<Path> paths = PathsHere();
  ASSERT_FALSE(paths.empty()) << "the builds require SSE2";
  int compared = 0;
  for (const Path& path : paths)
    for (const Pattern& pa : kPatterns)
      for (const Pattern& pb : kPatterns)
        for (const Layout& lay : kLayouts)
          for (int rows = 1; rows <= 16; ++rows) {
            SCOPED_TRACE(::testing::Message() << CpuPathName(path.path) << " " << pa.label << " / " << pb.label
                                              << " " << lay.label << " rows " << rows);
            const std::vector<uint8_t> a = Plane(pa, 11u + rows), b = Plane(pb, 977u * rows);
            const uint8_t* pa0 = a.data() + lay.offset;
            // One column further than pa0, so the two sources differ in alignment as well.
            const uint8_t* pb0 = b.data() + lay.offset + 1;
            // This routine takes no height, so rows serves as a displacement of 1 to 4 columns for
            // the second block.
            if (path.ops.sad4x4 != ref.sad4x4 && rows <= 4) {
              ASSERT_EQ(path.ops.sad4x4(pa0, lay.stride, pb0 + rows, lay.stride),
                        ref.sad4x4(pa0, lay.stride, pb0 + rows, lay.stride));
              ++compared;
            }
            // Here rows picks the kind of prediction, as the block is always 8x8: 1 to 4 use a
            // full picture, 5 and 7 repeat one picture line through stride 0, and 6 and 8 repeat a
            // line of zeros. Both the residual and the returned value must agree.
            if (path.ops.diff8x8 != ref.diff8x8 && rows <= 8) {
              static const uint8_t kZeros[8] = {};
              int16_t x[64], y[64];
              const uint8_t* line = rows & 1 ? pb0 : kZeros;  // one line for all (stride 0)
              const int sx = path.ops.diff8x8(x, pa0, lay.stride, rows <= 4 ? pb0 : line, rows <= 4 ? lay.stride : 0);
              const int sy = ref.diff8x8(y, pa0, lay.stride, rows <= 4 ? pb0 : line, rows <= 4 ? lay.stride : 0);
              ASSERT_EQ(0, std::memcmp(x, y, sizeof x));
              ASSERT_EQ(sx, sy);
              ++compared;
            }
            if (path.ops.reduce4 != ref.reduce4) {
              // The arrays start uninitialised, so the comparison stops after the first rows
              // bytes.
              uint8_t x[16], y[16];
              path.ops.reduce4(x, pa0, lay.stride, rows);
              ref.reduce4(y, pa0, lay.stride, rows);
              ASSERT_EQ(0, std::memcmp(x, y, static_cast<size_t>(rows)));
              ++compared;
            }
            if (path.ops.sad16 != ref.sad16) {
              ASSERT_EQ(path.ops.sad16(pa0, lay.stride, pb0, lay.stride, rows),
                        ref.sad16(pa0, lay.stride, pb0, lay.stride, rows));
              ++compared;
            }
            // Bit 0 of the phase is half a pel horizontally, bit 1 half a pel vertically, so 3 is
            // the diagonal case.
            for (int phase = 0; phase < 4; ++phase) {
              SCOPED_TRACE(::testing::Message() << "phase " << phase);
              struct Pred {
                void (*fast)(uint8_t*, int, const uint8_t*, int, int);
                void (*plain)(uint8_t*, int, const uint8_t*, int, int);
                int width;
              } preds[] = {{path.ops.pred16[phase], ref.pred16[phase], 16}, {path.ops.pred8[phase], ref.pred8[phase], 8}};
              for (const Pred& p : preds) {
                if (p.fast == p.plain) continue;
                uint8_t x[16 * 16], y[16 * 16];
                // The same filler in both blocks makes the full 256-byte comparison meaningful:
                // for width 8 and few rows, a stray write to the right or below by one routine
                // shows as a difference.
                std::memset(x, 0xAA, sizeof x);
                std::memset(y, 0xAA, sizeof y);
                p.fast(x, 16, pa0, lay.stride, rows);
                p.plain(y, 16, pa0, lay.stride, rows);
                ASSERT_EQ(0, std::memcmp(x, y, sizeof x)) << "width " << p.width;
                ++compared;
              }
            }
            // The prediction averaged into a block, against the portable
            // prediction into a scratch block and the portable average.
            for (int phase = 0; phase < 4; ++phase) {
              SCOPED_TRACE(::testing::Message() << "averaged, phase " << phase);
              // The last two entries check the portable fused routines against prediction followed
              // by averaging, so the reference table is itself verified here. There is no skip for
              // equal pointers, because fast and the two-step route are different code even then.
              struct PredAvg {
                void (*fast)(uint8_t*, int, const uint8_t*, int, int);
                void (*pred)(uint8_t*, int, const uint8_t*, int, int);
                void (*avg)(uint8_t*, int, const uint8_t*, int, int);
                int width;
              } cases[] = {{path.ops.pred_avg16[phase], ref.pred16[phase], ref.avg16, 16},
                           {path.ops.pred_avg8[phase], ref.pred8[phase], ref.avg8, 8},
                           {ref.pred_avg16[phase], ref.pred16[phase], ref.avg16, 16},
                           {ref.pred_avg8[phase], ref.pred8[phase], ref.avg8, 8}};
              for (const PredAvg& c : cases) {
                uint8_t x[16 * 16], y[16 * 16], tmp[16 * 16];
                // Averaging reads its destination, so both blocks need the same defined contents.
                // The largest index, 255 * 7 = 1785, is still inside the plane.
                for (int i = 0; i < 256; ++i) x[i] = y[i] = b[(i * 7) % b.size()];
                c.fast(x, 16, pa0, lay.stride, rows);
                c.pred(tmp, 16, pa0, lay.stride, rows);
                c.avg(y, 16, tmp, 16, rows);
                ASSERT_EQ(0, std::memcmp(x, y, sizeof x)) << "width " << c.width;
                ++compared;
              }
            }
            struct AvgCase {
              void (*fast)(uint8_t*, int, const uint8_t*, int, int);
              void (*plain)(uint8_t*, int, const uint8_t*, int, int);
            } avgs[] = {{path.ops.avg16, ref.avg16}, {path.ops.avg8, ref.avg8}};
            for (const AvgCase& c : avgs) {
              if (c.fast == c.plain) continue;
              // Whole planes are copied and compared, so the destination also runs with a negative
              // stride and bytes around the block are checked.
              std::vector<uint8_t> x = a, y = a;
              c.fast(x.data() + lay.offset, lay.stride, pb0, lay.stride, rows);
              c.plain(y.data() + lay.offset, lay.stride, pb0, lay.stride, rows);
              ASSERT_EQ(x, y);
              ++compared;
            }
          }
  EXPECT_GT(compared, 0) << "no routine of any path differs from the portable one";
}

// A row of 4x4 candidates of every length against single SADs; b is a
// plane exactly as wide as the columns the row may read, so a read past
// them leaves the buffer (caught by the sanitiser of the host build).
TEST(PixelOps, CandidateRowsMatchSingleSadsAndReadOnlyTheirColumns) {
  const PixelOps ref = OpsFor(CpuPath::kPortable);
  int compared = 0;
  for (const Path& path : PathsHere()) {
    if (path.ops.sad4x4_row == ref.sad4x4_row) continue;
    for (const Pattern& pa : kPatterns)
      for (const Pattern& pb : kPatterns)
        for (int count = 1; count <= 40; ++count) {
          SCOPED_TRACE(::testing::Message() << CpuPathName(path.path) << " " << pa.label << " / " << pb.label
                                            << " count " << count);
          // Candidate k covers columns k to k + 3, so the last one, count - 1, ends at column
          // count + 2. For 40 candidates that is 43 columns and a buffer of 172 bytes.
          const int width = count + 3;
          const std::vector<uint8_t> a = Plane(pa, 7u + count), big = Plane(pb, 31u * count);
          // Copied to a vector of its own because big goes on after the fourth line and would hide
          // a read too far.
          std::vector<uint8_t> b(big.begin(), big.begin() + 4 * width);
          int fast[40], plain[40];
          path.ops.sad4x4_row(a.data() + 5, kStride, b.data(), width, count, fast);
          // The expected row is built from single calls, each one column further, so it does not
          // depend on the portable row routine.
          for (int k = 0; k < count; ++k) plain[k] = ref.sad4x4(a.data() + 5, kStride, b.data() + k, width);
          ASSERT_EQ(0, std::memcmp(fast, plain, sizeof(int) * count));
          ++compared;
        }
  }
  EXPECT_GT(compared, 0) << "no path has its own candidate rows";
}

// The eight neighbours' SADs: the portable ones against single SADs of the
// displaced (for half pels: predicted) blocks, every path against the
// portable ones. The reference is a plane of exactly the 18x18 pels a ring
// may read (a read past it leaves the buffer), stored top-down and bottom-up.
TEST(PixelOps, RingSadsMatchSingleSadsAndReadOnlyTheRing) {
  const PixelOps ref = OpsFor(CpuPath::kPortable);
  const std::vector<Path> paths = PathsHere();
  constexpr int kSide = 18;
  struct RingLayout {
    const char* label;
    int centre, stride;
  } layouts[] = {{"top-down", kSide + 1, kSide}, {"bottom-up", (kSide - 2) * kSide + 1, -kSide}};
  int compared = 0;
  for (const Pattern& pa : kPatterns)
    for (const Pattern& pb : kPatterns)
      for (const RingLayout& lay : layouts) {
        SCOPED_TRACE(::testing::Message() << pa.label << " / " << pb.label << " " << lay.label);
        const std::vector<uint8_t> a = Plane(pa, 19u), big = Plane(pb, 8191u);
        const std::vector<uint8_t> b(big.begin(), big.begin() + kSide * kSide);
        const uint8_t* blk = a.data() + kStride + 2;
        const uint8_t* centre = b.data() + lay.centre;
        const int bs = lay.stride;
        int full[8], half[8];
        ref.sad16_ring(blk, kStride, centre, bs, full);
        ref.sad16_half_ring(blk, kStride, centre, bs, half);
        for (int k = 0; k < 8; ++k) {
          const int dx = kRing[k].dx, dy = kRing[k].dy;
          SCOPED_TRACE(::testing::Message() << "neighbour " << dx << "," << dy);
          EXPECT_EQ(full[k], ref.sad16(blk, kStride, centre + dy * bs + dx, bs, 16));
          uint8_t pred[256];
          // The shift binds tighter than the or, so a neighbour at -1,1 gives 1 | 2 = 3. The sign
          // is lost here and is restored by the starting point below.
          const int phase = (dx != 0) | (dy != 0) << 1;
          // Prediction interpolates only towards the next column or row, so half a pel left or up
          // starts one whole pel back. For dx = -1 it averages columns -1 and 0, for dx = 1
          // columns 0 and 1.
          ref.pred16[phase](pred, 16, centre + (dy < 0 ? -bs : 0) + (dx < 0 ? -1 : 0), bs, 16);
          EXPECT_EQ(half[k], ref.sad16(blk, kStride, pred, 16, 16));
        }
        for (const Path& path : paths) {
          SCOPED_TRACE(CpuPathName(path.path));
          int fast_full[8], fast_half[8];
          path.ops.sad16_ring(blk, kStride, centre, bs, fast_full);
          path.ops.sad16_half_ring(blk, kStride, centre, bs, fast_half);
          EXPECT_EQ(0, std::memcmp(fast_full, full, sizeof full));
          EXPECT_EQ(0, std::memcmp(fast_half, half, sizeof half));
          // Adds one only where the path has a ring routine of its own; the comparisons above run
          // in either case.
          compared += path.ops.sad16_ring != ref.sad16_ring;
        }
      }
  EXPECT_GT(compared, 0) << "no path has its own ring SADs";
}

// The transforms of each path against the portable ones: random, sparse,
// saturated and (for the forward transform) out-of-range blocks; for the
// inverse also blocks of top rows alone or with the last coefficient, and
// the inverse fused with the reconstruction: written into a picture, added
// to a prediction (saturating ones too) and added in place, with strides of
// either sign.
TEST(PixelOps, TransformsOfEveryPathMatchThePortableOnes) {
  const PixelOps ref = OpsFor(CpuPath::kPortable);
  int compared = 0;
  for (const Path& path : PathsHere()) {
    // A path is skipped only if it shares all four transforms with the portable table; with one of
    // its own, all four are run.
    if (path.ops.fdct == ref.fdct && path.ops.idct == ref.idct && path.ops.idct_put == ref.idct_put &&
        path.ops.idct_add == ref.idct_add)
      continue;
    // Restarted for each path, so block n is the same for them all and failures can be compared
    // between paths.
    uint32_t seed = 5;
    for (int n = 0; n < 6000; ++n) {
      int16_t in[64], f1[64], f2[64];
      for (int i = 0; i < 64; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int r = static_cast<int>(seed >> 23) - 256;
        // The first four blocks are fixed: flat 255, flat -256, the two alternating, and the ends
        // of int16_t alternating. The others are random in -256..255, from the top nine bits of
        // the seed.
        const int v = n == 0 ? 255 : n == 1 ? -256 : n == 2 ? (i & 1 ? 255 : -256) : n == 3 ? (i & 1 ? 32767 : -32768) : r;
        in[i] = static_cast<int16_t>(v);
      }
      path.ops.fdct(in, f1);
      ref.fdct(in, f2);
      ASSERT_EQ(0, std::memcmp(f1, f2, sizeof f1)) << CpuPathName(path.path) << " forward, block " << n;
      int16_t c1[64], c2[64];
      for (int i = 0; i < 64; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int v;
        // The remainder by 7 chooses the shape of the coefficients. In case 5 the remainder by 3
        // then sets the last coefficient: block 12 gets 1, block 19 gets -1 and block 5 a random
        // value.
        switch (n % 7) {
          case 0: v = f2[i]; break;                                                          // a picture's
          case 1: v = (seed >> 28) == 0 ? static_cast<int>(seed >> 20) - 2048 : 0; break;   // sparse
          case 2: v = i & 1 ? 2047 : -2048; break;                                            // saturated
          case 3: v = static_cast<int>(seed >> 20) - 2048; break;                             // dense, any
          case 4: v = i < 32 && (seed >> 29) == 0 ? static_cast<int>(seed >> 20) - 2048 : 0; break;  // top rows only
          case 5:  // top rows and the last coefficient (a mismatch correction, or any value)
            v = i < 32 && (seed >> 29) == 0 ? static_cast<int>(seed >> 20) - 2048
                : i == 63                  ? (n % 3 == 0 ? 1 : n % 3 == 1 ? -1 : static_cast<int>(seed >> 20) - 2048)
                                           : 0;
            break;
          // The quotient n / 7 is a bitmap of the rows to fill: block 20 gives 2, so row 1 alone,
          // and block 6 gives 0, an empty block. It runs up to 856, so each of the 256
          // combinations of rows occurs.
          default: v = (n / 7 >> (i / 8)) & 1 ? static_cast<int>(seed >> 20) - 2048 : 0; break;     // some whole rows
        }
        c1[i] = c2[i] = static_cast<int16_t>(v);
      }
      {
        // Ten consecutive blocks pair each pattern with both stride directions; as 7 and 10 share
        // no factor, 70 blocks also pair these with each coefficient shape.
        const Pattern& pat = kPatterns[n % 5];
        const Layout& lay = kLayouts[n / 5 % 2];
        const std::vector<uint8_t> pred = Plane(pat, 31u + n);
        std::vector<uint8_t> a = Plane(kPatterns[0], 7u * n), b = a;
        int16_t coef[64];
        // One copy serves the path and the portable routine in turn, which works only if neither
        // changes it; the comparison at the end of this block checks that.
        std::memcpy(coef, c1, sizeof coef);
        path.ops.idct_put(coef, a.data() + lay.offset, lay.stride);
        ref.idct_put(coef, b.data() + lay.offset, lay.stride);
        ASSERT_EQ(a, b) << CpuPathName(path.path) << " put, block " << n;
        path.ops.idct_add(coef, a.data() + lay.offset, lay.stride, pred.data() + lay.offset + 1, lay.stride);
        ref.idct_add(coef, b.data() + lay.offset, lay.stride, pred.data() + lay.offset + 1, lay.stride);
        ASSERT_EQ(a, b) << CpuPathName(path.path) << " add to " << pat.label << ", block " << n;
        // Destination and prediction are now the same pointer, so a routine that stores a row
        // before it has read the prediction it still needs would differ.
        a = b = pred;
        path.ops.idct_add(coef, a.data() + lay.offset, lay.stride, a.data() + lay.offset, lay.stride);
        ref.idct_add(coef, b.data() + lay.offset, lay.stride, b.data() + lay.offset, lay.stride);
        ASSERT_EQ(a, b) << CpuPathName(path.path) << " add in place to " << pat.label << ", block " << n;
        ASSERT_EQ(0, std::memcmp(coef, c1, sizeof coef)) << CpuPathName(path.path) << " coefficients changed";
      }
      // The plain inverse overwrites its argument, so it comes last and each side has its own
      // copy.
      path.ops.idct(c1);
      ref.idct(c2);
      ASSERT_EQ(0, std::memcmp(c1, c2, sizeof c1)) << CpuPathName(path.path) << " inverse, block " << n;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0) << "no path has its own transforms";
}

// Quantisation and reconstruction of each path against the portable ones:
// every divisor, both level limits, coefficients at the range ends.
TEST(PixelOps, QuantisationAndReconstructionMatchThePortableOnes) {
  const PixelOps ref = OpsFor(CpuPath::kPortable);
  int compared = 0;
  for (const Path& path : PathsHere()) {
    uint32_t seed = 3;
    for (int n = 0; n < 400; ++n) {
      int16_t in[64], res[64];
      for (int i = 0; i < 64; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int extreme[] = {-2048, 2047, -1, 1, 0};
        // Each fifth block holds only range ends, ones and zeros, where rounding, sign and
        // clipping are decided; the others span -2048..2047.
        in[i] = static_cast<int16_t>(n % 5 == 0 ? extreme[(seed >> 20) % 5] : static_cast<int>(seed >> 20) - 2048);
        // Each seventh residual alternates the ends of int16_t, the others stay within -300..300.
        // As 5 and 7 share no factor, each prediction pattern meets the extreme one: block 21 adds
        // it to the plane of all 255.
        res[i] = static_cast<int16_t>(n % 7 == 0 ? (i & 1 ? 32767 : -32768) : static_cast<int>((seed >> 7) % 601) - 300);
      }
      if (path.ops.quant_flat != ref.quant_flat)
        for (int divisor = 1; divisor <= 62; ++divisor)
          for (int dead : {0, 1, divisor / 2, 3 * divisor / 8 + 7, 2048})
            for (int max_level : {255, 2047}) {
              // The dead values run from none to 2048, with two that follow the divisor: 8 and 13
              // for a divisor of 16. The returned flag must agree as well as the levels.
              int16_t a[64], b[64];
              const bool fa = path.ops.quant_flat(in, a, divisor, dead, max_level);
              const bool fb = ref.quant_flat(in, b, divisor, dead, max_level);
              ASSERT_EQ(fa, fb) << CpuPathName(path.path) << " divisor " << divisor << " dead " << dead << " block " << n;
              ASSERT_EQ(0, std::memcmp(a, b, sizeof a))
                  << CpuPathName(path.path) << " divisor " << divisor << " dead " << dead;
              ++compared;
            }
      if (path.ops.quant_weighted != ref.quant_weighted) {
        // Weights at both ends (1 and 255) and between, every quantiser,
        // every rounding.
        uint8_t weights[64];
        // Taken from the coefficients and mapped to 1..255, so no weight is ever zero: a low byte
        // of 254 gives 255, while 255 wraps to 1.
        for (int i = 0; i < 64; ++i) weights[i] = static_cast<uint8_t>(i == 1 ? 1 : i == 2 ? 255 : 1 + (in[i] & 0xFF) % 255);
        for (int q = 1; q <= 31; ++q)
          for (int eighths = 0; eighths <= 3; ++eighths) {
            QuantTable t;
            // One table is prepared by shared code and handed to both routines, so a difference
            // can come only from the quantisation itself.
            PrepareQuantTable(t, weights, q, eighths);
            for (int max_level : {255, 2047}) {
              int16_t a[64], b[64];
              const bool fa = path.ops.quant_weighted(in, a, t, max_level);
              const bool fb = ref.quant_weighted(in, b, t, max_level);
              ASSERT_EQ(fa, fb) << CpuPathName(path.path) << " q " << q << " block " << n;
              ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << CpuPathName(path.path) << " q " << q << " block " << n;
              ++compared;
            }
          }
      }
      if (path.ops.dequant_flat != ref.dequant_flat) {
        // Levels of either sign up to the largest, zeros among them.
        int16_t levels[64];
        // Raising -2048 to -2047 makes the range symmetric, so the levels stay within the larger
        // limit used above.
        for (int i = 0; i < 64; ++i) levels[i] = static_cast<int16_t>(i % 3 == 0 ? 0 : in[i] == -2048 ? -2047 : in[i]);
        for (int scale = 1; scale <= 127; ++scale) {
          int16_t a[64], b[64];
          path.ops.dequant_flat(levels, a, scale);
          ref.dequant_flat(levels, b, scale);
          ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << CpuPathName(path.path) << " scale " << scale << " block " << n;
          ++compared;
        }
      }
      if (path.ops.nonzero_mask != ref.nonzero_mask) {
        // The coefficients, and sparse ones (about one in eight left).
        int16_t sparse[64];
        for (int i = 0; i < 64; ++i) sparse[i] = (in[i] & 7) == 0 ? in[i] : 0;
        // Three densities are tried: the block as it is, the thinned one, and the residual with
        // its int16_t extremes.
        ASSERT_EQ(path.ops.nonzero_mask(in), ref.nonzero_mask(in)) << CpuPathName(path.path) << " block " << n;
        ASSERT_EQ(path.ops.nonzero_mask(sparse), ref.nonzero_mask(sparse)) << CpuPathName(path.path) << " block " << n;
        ASSERT_EQ(path.ops.nonzero_mask(res), ref.nonzero_mask(res)) << CpuPathName(path.path) << " block " << n;
        ++compared;
      }
      if (path.ops.add_block != ref.add_block) {
        const std::vector<uint8_t> pred = Plane(kPatterns[n % 5], seed);
        std::vector<uint8_t> x = Plane(kPatterns[(n + 1) % 5], n), y = x;
        // The destination uses the plane's stride and the prediction a stride of 16, so swapped
        // strides would show. Comparing whole planes also covers the bytes beside the block.
        path.ops.add_block(x.data() + 5, kStride, pred.data() + 1, 16, res);
        ref.add_block(y.data() + 5, kStride, pred.data() + 1, 16, res);
        ASSERT_EQ(x, y) << CpuPathName(path.path) << " block " << n;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace kiv::dsp
