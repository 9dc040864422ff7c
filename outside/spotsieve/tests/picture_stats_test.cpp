// The picture measurements against their plain form (every figure summed in
// double, a division per sample for its grid cell), on random pictures of
// sizes that do and do not divide into the grid, in each layout.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "picture_stats.h"

namespace kiv::spots {
namespace {

// Works as the reference for MeasurePicture. Luma is read on every second line and at every fourth
// sample. All the sums are of whole numbers, which a double holds exactly, so rounding enters only
// at the final divisions.
void PlainMeasure(const PictureView& v, PictureStats* s) {
  *s = PictureStats();
  double sum = 0, sum2 = 0, border = 0, centre = 0, cb = 0, cr = 0;
  long n = 0, nb = 0, nc = 0, nchroma = 0;
  uint32_t hist[kBins] = {};
  double edge[kCells] = {};
  uint32_t edge_n[kCells] = {};
  // The border is the top and bottom eighth, rounded down. At 18 lines band is 2, so of the nine
  // lines read only 0 and 16 count as border.
  const int band = v.height / 8;
  for (int y = 0; y < v.height; y += 2) {
    const uint8_t* line = v.y + ptrdiff_t(y) * v.y_stride;
    const bool in_border = y < band || y >= v.height - band;
    const int gy = y * kGridH / v.height;
    // Each sample is compared with the one four to its right, so the last step of a line has no
    // partner and is left out of every luma figure. A 16 wide picture gives x = 0, 4 and 8.
    for (int x = 0; x + 4 < v.width; x += 4) {
      const int a = line[ptrdiff_t(x) * v.y_step];
      const int b = line[ptrdiff_t(x + 4) * v.y_step];
      sum += a;
      sum2 += double(a) * a;
      ++hist[a >> 4];
      ++n;
      (in_border ? border : centre) += a;
      ++(in_border ? nb : nc);
      const int cell = gy * kGridW + x * kGridW / v.width;
      edge[cell] += a > b ? a - b : b - a;
      ++edge_n[cell];
    }
    if (v.cb && v.cr) {
      const ptrdiff_t cl = ptrdiff_t(y >> v.c_vshift) * v.c_stride;
      for (int x = 0; x < v.width / 2; x += 4) {
        cb += v.cb[cl + ptrdiff_t(x) * v.c_step];
        cr += v.cr[cl + ptrdiff_t(x) * v.c_step];
        ++nchroma;
      }
    }
  }
  s->mean_y = float(sum / n);
  // Mean of the squares less the square of the mean. Rounding can push it just below zero on a
  // flat picture, so the next line tests it before the square root.
  const double var = sum2 / n - (sum / n) * (sum / n);
  s->dev_y = float(var > 0 ? sqrt(var) : 0);
  for (int i = 0; i < kBins; ++i) s->hist[i] = float(double(hist[i]) / n);
  if (nchroma) {
    s->mean_cb = float(cb / nchroma);
    s->mean_cr = float(cr / nchroma);
  }
  s->border_y = float(nb ? border / nb : 0);
  s->centre_y = float(nc ? centre / nc : 0);
  for (int i = 0; i < kCells; ++i) s->edges[i] = float(edge_n[i] ? edge[i] / edge_n[i] : 0);
}

TEST(PictureStats, MatchesThePlainMeasurementInEveryLayout) {
  struct Case {
    const char* label;
    int w, h;
    int layout;  // 0 YUY2, 1 UYVY, 2 I420, 3 YV12
  };
  const Case cases[] = {
      {"D1 YUY2", 720, 576, 0}, {"CIF I420", 352, 288, 2}, {"odd grid UYVY", 50, 34, 1},
      {"smallest YV12", 16, 16, 3}, {"wide YUY2", 1000, 18, 0}, {"tall I420", 18, 300, 2},
  };
  uint32_t seed = 7;
  for (const Case& c : cases) {
    std::vector<uint8_t> p(size_t(c.w) * c.h * 2);
    for (size_t i = 0; i < p.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      // Smooth areas and sharp steps, all levels.
      p[i] = uint8_t((i / 97) % 3 ? (seed >> 24) : (i * 7) & 0xff);
    }
    PictureView v;
    bool ok = false;
    switch (c.layout) {
      case 0: ok = ViewYuy2(p.data(), c.w, c.h, &v); break;
      case 1: ok = ViewUyvy(p.data(), c.w, c.h, &v); break;
      default: ok = ViewI420(p.data(), c.w, c.h, c.layout == 3, &v); break;
    }
    ASSERT_TRUE(ok) << c.label;
    PictureStats fast, plain;
    MeasurePicture(v, &fast);
    PlainMeasure(v, &plain);
    // Exact equality is meant, with no tolerance: MeasurePicture must sum the same samples and
    // round to float the same way.
    EXPECT_EQ(fast.mean_y, plain.mean_y) << c.label;
    EXPECT_EQ(fast.dev_y, plain.dev_y) << c.label;
    EXPECT_EQ(fast.mean_cb, plain.mean_cb) << c.label;
    EXPECT_EQ(fast.mean_cr, plain.mean_cr) << c.label;
    EXPECT_EQ(fast.border_y, plain.border_y) << c.label;
    EXPECT_EQ(fast.centre_y, plain.centre_y) << c.label;
    for (int i = 0; i < kBins; ++i) EXPECT_EQ(fast.hist[i], plain.hist[i]) << c.label << " bin " << i;
    for (int i = 0; i < kCells; ++i) EXPECT_EQ(fast.edges[i], plain.edges[i]) << c.label << " cell " << i;
  }
}

}  // namespace
}  // namespace kiv::spots
