/*
 * Builds synthetic test video and repacks it into the pixel layouts a codec may be fed.
 * MakeMovingFrame computes a deterministic 4:2:0 picture for a time step, and Pack turns that
 * picture into one contiguous buffer plus a top-line pointer and a signed line step. Pack can also
 * fill in the 4:2:0 picture a correct conversion back should give, which for RGB includes the loss
 * from rounding and clipping on the way.
 */
#include "video_fixture.h"

#include <cmath>

#include "vidcodec_api.h"

namespace kiv::test {
namespace {

uint8_t Clip(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// Expands limited-range luma to full-range RGB: y = 16 gives 0, and y = 235 gives 1.164 * 219 =
// 254.9, rounded to 255. Out-of-range results are clipped, so the trip back through RgbToYuv is
// not exact.
void YuvToRgb(int y, int u, int v, int& r, int& g, int& b) {
  double c = 1.164 * (y - 16), d = u - 128, e = v - 128;
  r = Clip(c + 1.596 * e);
  g = Clip(c - 0.392 * d - 0.813 * e);
  b = Clip(c + 2.017 * d);
}

// Leaves results unrounded so that callers can average chroma first and round only once.
void RgbToYuv(int r, int g, int b, double& y, double& u, double& v) {
  y = 16 + 0.257 * r + 0.504 * g + 0.098 * b;
  u = 128 - 0.148 * r - 0.291 * g + 0.439 * b;
  v = 128 + 0.439 * r - 0.368 * g - 0.071 * b;
}

}  // namespace

// Width and height should be even, since chroma planes are sized by halving, and h must be at
// least 3 because h / 3 is used as a modulus.
Yuv420 MakeMovingFrame(int w, int h, int t, bool interlaced) {
  Yuv420 f;
  f.w = w;
  f.h = h;
  f.y.resize(static_cast<size_t>(w) * h);
  f.u.resize(static_cast<size_t>(w / 2) * (h / 2));
  f.v.resize(f.u.size());
  for (int j = 0; j < h; ++j) {
    // Odd lines are sampled half a step later, like the second field of an interlaced frame. Only
    // luma gets this shift.
    double tt = interlaced ? t + 0.5 * (j & 1) : t;
    for (int i = 0; i < w; ++i) {
      double v = 120 + 50 * std::sin((i + 3.0 * tt) / 23.0) * std::cos((j - 2.0 * tt) / 17.0);
      // The box moves 4 pixels right and 2 down per step, and its origin wraps: with w = 64 and t
      // = 13, (16 + 52) % 64 = 4.
      int bx = static_cast<int>(w / 4 + 4 * tt) % w, by = h / 3 + static_cast<int>(2 * tt) % (h / 3);
      if (i >= bx && i < bx + w / 6 && j >= by && j < by + h / 5) v = 220;
      // Drawn last, so this checkerboard of 90 and 130 covers the box where they overlap.
      if (j > h * 3 / 4 && j < h * 7 / 8) v = 90 + 40 * (((i + static_cast<int>(5 * tt)) / 6 + j / 6) & 1);
      f.y[static_cast<size_t>(j) * w + i] = Clip(v);
    }
  }
  for (int j = 0; j < h / 2; ++j)
    for (int i = 0; i < w / 2; ++i) {
      f.u[static_cast<size_t>(j) * (w / 2) + i] = Clip(128 + 40 * std::sin((i + t) / 19.0));
      f.v[static_cast<size_t>(j) * (w / 2) + i] = Clip(128 + 40 * std::cos((j - t) / 13.0));
    }
  return f;
}

PackedFrame Pack(const Yuv420& s, uint32_t fourcc, Yuv420* expected) {
  PackedFrame p;
  const int w = s.w, h = s.h;
  auto Y = [&](int i, int j) { return s.y[static_cast<size_t>(j) * w + i]; };
  auto U = [&](int i, int j) { return s.u[static_cast<size_t>(j / 2) * (w / 2) + i / 2]; };
  auto V = [&](int i, int j) { return s.v[static_cast<size_t>(j / 2) * (w / 2) + i / 2]; };
  if (expected) *expected = s;
  const bool rgb = fourcc == VID_FOURCC('B', 'G', 'R', '3') || fourcc == VID_FOURCC('B', 'G', 'R', '4') ||
                   fourcc == VID_FOURCC('R', '5', '6', '5');
  if (fourcc == VID_FOURCC('I', '4', '2', '0') || fourcc == VID_FOURCC('Y', 'V', '1', '2')) {
    p.data = s.y;
    const auto& first = fourcc == VID_FOURCC('I', '4', '2', '0') ? s.u : s.v;
    const auto& second = fourcc == VID_FOURCC('I', '4', '2', '0') ? s.v : s.u;
    p.data.insert(p.data.end(), first.begin(), first.end());
    p.data.insert(p.data.end(), second.begin(), second.end());
    // Taken after the inserts, which may reallocate the buffer.
    p.top_line = p.data.data();
    p.line_step = w;
    return p;
  }
  // Codes not named here get 4 bytes per pixel; all of those except BGR4 are written as VUYA
  // below.
  int bpp = fourcc == VID_FOURCC('B', 'G', 'R', '3') ? 3 : fourcc == VID_FOURCC('R', '5', '6', '5') ? 2
          : (fourcc == VID_FOURCC('Y', 'U', 'Y', '2') || fourcc == VID_FOURCC('U', 'Y', 'V', 'Y')) ? 2 : 4;
  const int stride = w * bpp;
  p.data.assign(static_cast<size_t>(stride) * h, 0);
  std::vector<double> ey, eu, ev;
  if (rgb) {
    ey.assign(static_cast<size_t>(w) * h, 0);
    eu.assign(ey.size(), 0);
    ev.assign(ey.size(), 0);
  }
  for (int j = 0; j < h; ++j) {
    // Bottom-up RGB: the top line is the last in memory.
    uint8_t* line = p.data.data() + static_cast<size_t>(rgb ? h - 1 - j : j) * stride;
    for (int i = 0; i < w; ++i) {
      if (rgb) {
        int r, g, b;
        YuvToRgb(Y(i, j), U(i, j), V(i, j), r, g, b);
        if (fourcc == VID_FOURCC('R', '5', '6', '5')) {
          r >>= 3; g >>= 2; b >>= 3;
          unsigned px = (r << 11) | (g << 5) | b;
          line[2 * i] = static_cast<uint8_t>(px);
          line[2 * i + 1] = static_cast<uint8_t>(px >> 8);
          // Widens the truncated values back to 8 bits so the expected picture carries the 565
          // loss: r = 200 becomes 25, then 200 | 6 = 206.
          r = (r << 3) | (r >> 2); g = (g << 2) | (g >> 4); b = (b << 3) | (b >> 2);
        } else {
          line[bpp * i] = static_cast<uint8_t>(b);
          line[bpp * i + 1] = static_cast<uint8_t>(g);
          line[bpp * i + 2] = static_cast<uint8_t>(r);
        }
        size_t o = static_cast<size_t>(j) * w + i;
        RgbToYuv(r, g, b, ey[o], eu[o], ev[o]);
      } else if (fourcc == VID_FOURCC('Y', 'U', 'Y', '2')) {
        line[2 * i] = Y(i, j);
        // Even pixels carry U and odd ones V; both read the same chroma column because of i / 2.
        line[2 * i + 1] = (i & 1) ? V(i, j) : U(i, j);
      } else if (fourcc == VID_FOURCC('U', 'Y', 'V', 'Y')) {
        line[2 * i + 1] = Y(i, j);
        line[2 * i] = (i & 1) ? V(i, j) : U(i, j);
      } else {  // VUYA
        line[4 * i] = V(i, j);
        line[4 * i + 1] = U(i, j);
        line[4 * i + 2] = Y(i, j);
        line[4 * i + 3] = 255;
      }
    }
  }
  if (rgb) {
    p.top_line = p.data.data() + static_cast<size_t>(h - 1) * stride;
    p.line_step = -stride;
    if (expected) {
      for (size_t o = 0; o < ey.size(); ++o) expected->y[o] = Clip(ey[o]);
      for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w / 2; ++i) {
          // a and b are the left pixels of the upper and lower rows in a 2x2 block, whose four
          // chroma values are averaged into one sample.
          size_t a = static_cast<size_t>(2 * j) * w + 2 * i, b = a + w;
          expected->u[static_cast<size_t>(j) * (w / 2) + i] = Clip((eu[a] + eu[a + 1] + eu[b] + eu[b + 1]) / 4);
          expected->v[static_cast<size_t>(j) * (w / 2) + i] = Clip((ev[a] + ev[a + 1] + ev[b] + ev[b + 1]) / 4);
        }
    }
  } else {
    p.top_line = p.data.data();
    p.line_step = stride;
  }
  return p;
}

}  // namespace kiv::test
