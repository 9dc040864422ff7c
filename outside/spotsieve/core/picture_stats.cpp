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

void MeasurePicture(const PictureView& v, PictureStats* s) {
  *s = PictureStats();
  double sum = 0, sum2 = 0, border = 0, centre = 0, cb = 0, cr = 0;
  long n = 0, nb = 0, nc = 0, nchroma = 0;
  uint32_t hist[kBins] = {};
  double edge[kCells] = {};
  uint32_t edge_n[kCells] = {};
  const int band = v.height / 8;
  for (int y = 0; y < v.height; y += 2) {
    const uint8_t* line = v.y + ptrdiff_t(y) * v.y_stride;
    const bool in_border = y < band || y >= v.height - band;
    const int gy = y * kGridH / v.height;
    for (int x = 0; x + 4 < v.width; x += 4) {
      const int a = line[ptrdiff_t(x) * v.y_step];
      const int b = line[ptrdiff_t(x + 4) * v.y_step];
      sum += a;
      sum2 += double(a) * a;
      ++hist[a >> 4];
      ++n;
      if (in_border) {
        border += a;
        ++nb;
      } else {
        centre += a;
        ++nc;
      }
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
  if (!n) return;
  s->mean_y = float(sum / n);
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

}  // namespace kiv::spots
