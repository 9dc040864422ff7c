#include "video_motion.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kiv::video {
namespace {

// Half-pel sample block of size n x n at half-pel position (hx, hy) of a plane.
void HalfPelBlock(const uint8_t* plane, int w, int h, int x2, int y2, int n, uint8_t* out) {
  int ix = x2 >> 1, iy = y2 >> 1, fx = x2 & 1, fy = y2 & 1;
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return static_cast<int>(plane[static_cast<size_t>(y) * w + x]);
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int x = ix + i, y = iy + j, v;
      if (!fx && !fy) v = at(x, y);
      else if (fx && !fy) v = (at(x, y) + at(x + 1, y) + 1) >> 1;
      else if (!fx && fy) v = (at(x, y) + at(x, y + 1) + 1) >> 1;
      else v = (at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1) + 2) >> 2;
      out[j * n + i] = static_cast<uint8_t>(v);
    }
}

// Fast luma SAD for a vector known to lie inside the picture; stops early
// once the row sums reach the limit.
template <int FX, int FY>
int SadRows(const uint8_t* c, const uint8_t* r, int w, int limit) {
  int sad = 0;
  for (int j = 0; j < 16; ++j, c += w, r += w) {
    int row = 0;
    for (int i = 0; i < 16; ++i) {
      int p;
      if (!FX && !FY) p = r[i];
      else if (FX && !FY) p = (r[i] + r[i + 1] + 1) >> 1;
      else if (!FX && FY) p = (r[i] + r[i + w] + 1) >> 1;
      else p = (r[i] + r[i + 1] + r[i + w] + r[i + w + 1] + 2) >> 2;
      int d = c[i] - p;
      row += d < 0 ? -d : d;
    }
    sad += row;
    if (sad >= limit) return sad;
  }
  return sad;
}

int SadVector(const Picture& cur, const Picture& ref, int px, int py, MotionVector mv, int limit) {
  const int w = ref.width;
  const uint8_t* c = cur.y.data() + static_cast<size_t>(py) * w + px;
  const uint8_t* r = ref.y.data() + static_cast<size_t>(py + (mv.y >> 1)) * w + px + (mv.x >> 1);
  switch ((mv.x & 1) | ((mv.y & 1) << 1)) {
    case 0: return SadRows<0, 0>(c, r, w, limit);
    case 1: return SadRows<1, 0>(c, r, w, limit);
    case 2: return SadRows<0, 1>(c, r, w, limit);
    default: return SadRows<1, 1>(c, r, w, limit);
  }
}

bool Inside(const VectorLimits& l, MotionVector v) {
  return v.x >= l.min_x && v.x <= l.max_x && v.y >= l.min_y && v.y <= l.max_y;
}

int VectorCost(MotionVector v, MotionVector pred) { return 2 * (std::abs(v.x - pred.x) + std::abs(v.y - pred.y)); }

}  // namespace

void Predict(const Picture& ref, int px, int py, MotionVector mv, MbPrediction& out) {
  HalfPelBlock(ref.y.data(), ref.width, ref.height, 2 * px + mv.x, 2 * py + mv.y, 16, out.y);
  // Chroma vector: the luma vector halved with truncation toward zero.
  int cx = mv.x / 2, cy = mv.y / 2;
  int cw = ref.width / 2, ch = ref.height / 2;
  HalfPelBlock(ref.u.data(), cw, ch, px + cx, py + cy, 8, out.u);
  HalfPelBlock(ref.v.data(), cw, ch, px + cx, py + cy, 8, out.v);
}

void Average(const MbPrediction& a, const MbPrediction& b, MbPrediction& out) {
  for (int i = 0; i < 256; ++i) out.y[i] = static_cast<uint8_t>((a.y[i] + b.y[i] + 1) >> 1);
  for (int i = 0; i < 64; ++i) {
    out.u[i] = static_cast<uint8_t>((a.u[i] + b.u[i] + 1) >> 1);
    out.v[i] = static_cast<uint8_t>((a.v[i] + b.v[i] + 1) >> 1);
  }
}

VectorLimits LimitsFor(const Picture& ref, int px, int py, int range_h, int range_v, int f_code) {
  const int f = 1 << (f_code - 1);
  const int fmin = -16 * f, fmax = 16 * f - 1;
  VectorLimits l;
  l.min_x = std::max({-2 * px, -2 * range_h, fmin});
  l.max_x = std::min({2 * (ref.width - 16 - px), 2 * range_h, fmax});
  l.min_y = std::max({-2 * py, -2 * range_v, fmin});
  l.max_y = std::min({2 * (ref.height - 16 - py), 2 * range_v, fmax});
  return l;
}

MotionVector Search(const Picture& cur, const Picture& ref, int px, int py, const SearchParams& p,
                    const MotionVector* candidates, int candidate_count, int* sad) {
  const VectorLimits lim = LimitsFor(ref, px, py, p.range_h, p.range_v, p.f_code);
  MotionVector pred = candidate_count > 0 ? candidates[0] : MotionVector{};
  MotionVector best{};
  int best_cost = SadVector(cur, ref, px, py, best, INT_MAX) + VectorCost(best, pred);
  auto try_vec = [&](MotionVector v) {
    if (!Inside(lim, v)) return false;
    int limit = best_cost - VectorCost(v, pred);
    if (limit <= 0) return false;
    int s = SadVector(cur, ref, px, py, v, limit);
    int cost = s + VectorCost(v, pred);
    if (cost < best_cost) {
      best_cost = cost;
      best = v;
      return true;
    }
    return false;
  };
  for (int i = 0; i < candidate_count; ++i) {
    MotionVector v{candidates[i].x & ~1, candidates[i].y & ~1};  // full-pel start
    try_vec(v);
  }
  // A coarse grid over the whole range finds large motion the candidates miss.
  const int step = p.effort >= 8 ? 4 : 8;
  if (p.effort > 0)
    for (int y = -p.range_v; y <= p.range_v; y += step)
      for (int x = -p.range_h; x <= p.range_h; x += step) try_vec({2 * x, 2 * y});
  // Small diamond descent in full pels.
  const int max_steps = 8 + 2 * p.effort;
  for (int s = 0; s < max_steps; ++s) {
    MotionVector c = best;
    bool moved = false;
    moved |= try_vec({c.x + 2, c.y});
    moved |= try_vec({c.x - 2, c.y});
    moved |= try_vec({c.x, c.y + 2});
    moved |= try_vec({c.x, c.y - 2});
    if (!moved) break;
  }
  if (p.half_pel) {
    MotionVector c = best;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) try_vec({c.x + dx, c.y + dy});
  }
  if (sad) *sad = SadVector(cur, ref, px, py, best, INT_MAX);
  return best;
}

int SadAgainst(const Picture& cur, int px, int py, const uint8_t pred[256]) {
  int sad = 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) sad += std::abs(cur.y[static_cast<size_t>(py + j) * cur.width + px + i] - pred[j * 16 + i]);
  return sad;
}

int IntraActivity(const Picture& cur, int px, int py) {
  int sum = 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) sum += cur.y[static_cast<size_t>(py + j) * cur.width + px + i];
  int mean = (sum + 128) / 256, act = 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) act += std::abs(cur.y[static_cast<size_t>(py + j) * cur.width + px + i] - mean);
  return act;
}

}  // namespace kiv::video
