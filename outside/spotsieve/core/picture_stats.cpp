#include "picture_stats.h"

#include <math.h>
#include <string.h>

namespace kiv::spots {

namespace {
bool UsableSize(int w, int h) { return w >= 16 && h >= 16 && w <= 8192 && h <= 8192; }
}  // namespace

bool ViewYuy2(const uint8_t* p, int w, int h, PictureView* v) {
  if (!p || !UsableSize(w, h)) return false;
  *v = {w, h, p, 2, ptrdiff_t(w) * 2, p + 1, p + 3, 4, ptrdiff_t(w) * 2, 0};
  return true;
}

bool ViewUyvy(const uint8_t* p, int w, int h, PictureView* v) {
  if (!p || !UsableSize(w, h)) return false;
  *v = {w, h, p + 1, 2, ptrdiff_t(w) * 2, p, p + 2, 4, ptrdiff_t(w) * 2, 0};
  return true;
}

bool ViewI420(const uint8_t* p, int w, int h, bool yv12, PictureView* v) {
  if (!p || !UsableSize(w, h) || w % 2 || h % 2) return false;
  const uint8_t* u = p + size_t(w) * h;
  const uint8_t* second = u + size_t(w / 2) * (h / 2);
  *v = {w, h, p, 1, w, yv12 ? second : u, yv12 ? u : second, 1, w / 2, 1};
  return true;
}

// Sums are kept in integers (exact, so the figures do not depend on the
// order of the samples); the grid column of a sample advances at
// precomputed boundaries instead of a division per sample.
void MeasurePicture(const PictureView& v, PictureStats* s) {
  *s = PictureStats();
  uint64_t sum = 0, sum2 = 0, border = 0, centre = 0, cb = 0, cr = 0;
  long n = 0, nb = 0, nc = 0, nchroma = 0;
  uint32_t hist[kBins] = {};
  uint32_t edge[kCells] = {};
  uint32_t edge_n[kCells] = {};
  const int band = v.height / 8;
  for (int y = 0; y < v.height; y += 2) {
    const uint8_t* line = v.y + ptrdiff_t(y) * v.y_stride;
    const bool in_border = y < band || y >= v.height - band;
    const int gy = y * kGridH / v.height;
    uint32_t* edge_row = edge + gy * kGridW;
    uint32_t* count_row = edge_n + gy * kGridW;
    uint32_t line_sum = 0;
    long line_n = 0;
    uint32_t line_sum2 = 0;  // at most 2048 samples of 255^2 a line
    int x = 0;
    // Column by column, each cell's sums in registers: column col holds the
    // x below ((col + 1) * width) / kGridW rounded up, where x * kGridW /
    // width reaches col + 1.
    for (int col = 0; col < kGridW && x + 4 < v.width; ++col) {
      const int end = ((col + 1) * v.width + kGridW - 1) / kGridW;
      uint32_t e = 0, c = 0;
      for (; x < end && x + 4 < v.width; x += 4) {
        const uint32_t a = line[ptrdiff_t(x) * v.y_step];
        const uint32_t b = line[ptrdiff_t(x + 4) * v.y_step];
        line_sum += a;
        line_sum2 += a * a;
        ++hist[a >> 4];
        e += a > b ? a - b : b - a;
        ++c;
      }
      edge_row[col] += e;
      count_row[col] += c;
      line_n += c;
    }
    sum2 += line_sum2;
    sum += line_sum;
    n += line_n;
    if (in_border) {
      border += line_sum;
      nb += line_n;
    } else {
      centre += line_sum;
      nc += line_n;
    }
    if (v.cb && v.cr) {
      const ptrdiff_t cl = ptrdiff_t(y >> v.c_vshift) * v.c_stride;
      const uint8_t* lb = v.cb + cl;
      const uint8_t* lr = v.cr + cl;
      for (int x = 0; x < v.width / 2; x += 4) {
        cb += lb[ptrdiff_t(x) * v.c_step];
        cr += lr[ptrdiff_t(x) * v.c_step];
        ++nchroma;
      }
    }
  }
  if (!n) return;
  const double mean = double(sum) / n;
  s->mean_y = float(mean);
  const double var = double(sum2) / n - mean * mean;
  s->dev_y = float(var > 0 ? sqrt(var) : 0);
  for (int i = 0; i < kBins; ++i) s->hist[i] = float(double(hist[i]) / n);
  if (nchroma) {
    s->mean_cb = float(double(cb) / nchroma);
    s->mean_cr = float(double(cr) / nchroma);
  }
  s->border_y = float(nb ? double(border) / nb : 0);
  s->centre_y = float(nc ? double(centre) / nc : 0);
  for (int i = 0; i < kCells; ++i) s->edges[i] = float(edge_n[i] ? double(edge[i]) / edge_n[i] : 0);
}

}  // namespace kiv::spots
