#include "video_motion.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "pixel_ops.h"

namespace kiv::video {
namespace {

// Half-pel sample block of size n x n at half-pel position (x2, y2) of a
// plane; reads beyond the plane repeat its edge.
void HalfPelBlock(const uint8_t* plane, int w, int h, int x2, int y2, int n, uint8_t* out) {
  const int ix = x2 >> 1, iy = y2 >> 1, fx = x2 & 1, fy = y2 & 1;
  if (ix >= 0 && iy >= 0 && ix + n + fx <= w && iy + n + fy <= h) {
    const dsp::PixelOps& ops = dsp::Ops();
    (n == 16 ? ops.pred16 : ops.pred8)[fx | (fy << 1)](out, n, plane + static_cast<size_t>(iy) * w + ix, w, n);
    return;
  }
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

// Luma SAD for a vector known to keep the block inside the picture.
int SadVector(const Picture& cur, const Picture& ref, int px, int py, MotionVector mv) {
  const dsp::PixelOps& ops = dsp::Ops();
  const int w = ref.width;
  const uint8_t* c = cur.y.data() + static_cast<size_t>(py) * w + px;
  const uint8_t* r = ref.y.data() + static_cast<size_t>(py + (mv.y >> 1)) * w + px + (mv.x >> 1);
  const int phase = (mv.x & 1) | ((mv.y & 1) << 1);
  if (phase == 0) return ops.sad16(c, w, r, w, 16);
  uint8_t pred[256];
  ops.pred16[phase](pred, 16, r, w, 16);
  return ops.sad16(c, w, pred, 16, 16);
}

bool Inside(const VectorLimits& l, MotionVector v) {
  return v.x >= l.min_x && v.x <= l.max_x && v.y >= l.min_y && v.y <= l.max_y;
}

int VectorCost(MotionVector v, MotionVector pred) { return 2 * (std::abs(v.x - pred.x) + std::abs(v.y - pred.y)); }

// Best full-pel vector on the reduced planes within the limits (every fourth
// full pel), or nothing when the planes are not there.
bool CoarseSearch(const Picture& cur, const Picture& ref, int px, int py, const VectorLimits& lim, MotionVector* out) {
  if (cur.quarter.empty() || ref.quarter.empty() || cur.quarter_width != ref.quarter_width) return false;
  const int qx = px / 4, qy = py / 4;
  // Reduced vectors whose block stays inside the reduced plane and whose
  // full-pel vector stays within the limits.
  const int x0 = std::max(-qx, (lim.min_x + 7) / 8), x1 = std::min(cur.quarter_width - 4 - qx, lim.max_x / 8);
  const int y0 = std::max(-qy, (lim.min_y + 7) / 8), y1 = std::min(cur.quarter_height - 4 - qy, lim.max_y / 8);
  const int w = cur.quarter_width;
  const uint8_t* c = cur.quarter.data() + static_cast<size_t>(qy) * w + qx;
  const dsp::PixelOps& ops = dsp::Ops();
  int best = INT_MAX;
  constexpr int kChunk = 64;
  int sads[kChunk];
  for (int dy = y0; dy <= y1; ++dy)
    for (int from = x0; from <= x1; from += kChunk) {
      const int count = std::min(kChunk, x1 - from + 1);
      ops.sad4x4_row(c, w, ref.quarter.data() + static_cast<size_t>(qy + dy) * w + qx + from, w, count, sads);
      for (int k = 0; k < count; ++k) {
        const int dx = from + k;
        const int s = sads[k] + std::abs(dx) + std::abs(dy);
        if (s < best) {
          best = s;
          *out = MotionVector{8 * dx, 8 * dy};
        }
      }
    }
  return best != INT_MAX;
}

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
  const dsp::PixelOps& ops = dsp::Ops();
  out = a;
  ops.avg16(out.y, 16, b.y, 16, 16);
  ops.avg8(out.u, 8, b.u, 8, 8);
  ops.avg8(out.v, 8, b.v, 8, 8);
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
  const MotionVector pred = candidate_count > 0 ? candidates[0] : MotionVector{};
  MotionVector best{};
  int best_sad = SadVector(cur, ref, px, py, best);
  int best_cost = best_sad + VectorCost(best, pred);
  // Vectors already tried (a small direct-mapped memory: the descents revisit
  // their neighbours' points, the predictors often coincide).
  // Keys are never 0 (vectors lie within +-4096 half pels), so 0 is empty;
  // forgetting a vector costs a SAD again, never a different result.
  uint32_t seen[32] = {};
  auto tried = [&](MotionVector v) {
    const uint32_t key = (static_cast<uint32_t>(v.x + 4096) << 16) | static_cast<uint32_t>(v.y + 4096);
    uint32_t& slot = seen[(static_cast<unsigned>(v.x) * 7u + static_cast<unsigned>(v.y) * 61u) & 31u];
    if (slot == key) return true;
    slot = key;
    return false;
  };
  tried(best);
  // A candidate whose SAD sad_of() gives.
  auto try_with = [&](MotionVector v, auto&& sad_of) {
    if (!Inside(lim, v)) return false;
    const int vc = VectorCost(v, pred);
    if (vc >= best_cost || tried(v)) return false;
    const int s = sad_of();
    if (s + vc < best_cost) {
      best_cost = s + vc;
      best_sad = s;
      best = v;
      return true;
    }
    return false;
  };
  auto try_vec = [&](MotionVector v) { return try_with(v, [&] { return SadVector(cur, ref, px, py, v); }); };
  // Predictors first: the neighbours' and the co-located vectors, in full pels.
  for (int i = 0; i < candidate_count; ++i) try_vec({candidates[i].x & ~1, candidates[i].y & ~1});
  // What the effort buys, step by step: the coarse look at the reduced
  // pictures and the diagonal half-pel positions (1 and up: they pay most),
  // the full-pel square around the result (6 and up), a full-pel descent of
  // one ring step more every 4 (where the predictors did worse than half the
  // mean SAD, or everywhere from 12 up).
  const int good_enough = std::max(256 * (2 + (15 - p.effort) / 4), p.mean_sad * 3 / 2);
  if (p.effort >= 1 && best_sad > good_enough) {
    // Long motion the predictors miss: the reduced pictures, then a large
    // diamond at full resolution around what they found.
    MotionVector coarse;
    if (CoarseSearch(cur, ref, px, py, lim, &coarse) && try_vec(coarse))
      for (int r : {4, 2}) {
        const MotionVector c = best;
        try_vec({c.x + r, c.y});
        try_vec({c.x - r, c.y});
        try_vec({c.x, c.y + r});
        try_vec({c.x, c.y - r});
      }
  }
  // The ring around the best vector (step 2: full pels, 1: half pels): its
  // eight SADs at once where all of them are inside the limits, else one by
  // one; the cross alone for tries = 4. True when it moved the best vector.
  // (With the SADs at hand, a vector tried before needs no check: its cost
  // is not below the best one's.)
  const dsp::PixelOps& ops = dsp::Ops();
  const int w = ref.width;
  const uint8_t* blk = cur.y.data() + static_cast<size_t>(py) * w + px;
  auto ring = [&](int step, int tries) {
    const MotionVector c = best;
    bool moved = false;
    if (Inside(lim, {c.x - step, c.y - step}) && Inside(lim, {c.x + step, c.y + step})) {
      int sads[8];
      const uint8_t* centre = ref.y.data() + static_cast<size_t>(py + (c.y >> 1)) * w + px + (c.x >> 1);
      (step == 2 ? ops.sad16_ring : ops.sad16_half_ring)(blk, w, centre, w, sads);
      for (int k = 0; k < tries; ++k) {
        const MotionVector v{c.x + step * dsp::kRing[k].dx, c.y + step * dsp::kRing[k].dy};
        const int cost = sads[k] + VectorCost(v, pred);
        if (cost < best_cost) {
          best_cost = cost;
          best_sad = sads[k];
          best = v;
          moved = true;
        }
      }
      return moved;
    }
    for (int k = 0; k < tries; ++k) moved |= try_vec({c.x + step * dsp::kRing[k].dx, c.y + step * dsp::kRing[k].dy});
    return moved;
  };
  // Full-pel descent: ring steps until the centre wins.
  const int descent_above = p.effort >= 12 ? 0 : p.mean_sad / 2;
  bool settled = false;
  if (best_sad > descent_above)
    for (int s = 0; s < p.effort / 4 && best_sad > 0 && !settled; ++s) settled = !ring(2, 8);
  if (!settled) ring(2, p.effort >= 6 ? 8 : 4);
  if (p.half_pel) ring(1, p.effort >= 1 ? 8 : 4);
  if (sad) *sad = best_sad;
  return best;
}

int SadAgainst(const Picture& cur, int px, int py, const uint8_t pred[256]) {
  return dsp::Ops().sad16(cur.y.data() + static_cast<size_t>(py) * cur.width + px, cur.width, pred, 16, 16);
}

int IntraActivity(const Picture& cur, int px, int py) {
  // Both sums as SADs against a constant line (stride 0).
  const dsp::PixelOps& ops = dsp::Ops();
  const uint8_t* p = cur.y.data() + static_cast<size_t>(py) * cur.width + px;
  uint8_t line[16] = {};
  const int sum = ops.sad16(p, cur.width, line, 0, 16);
  std::fill(line, line + 16, static_cast<uint8_t>((sum + 128) / 256));
  return ops.sad16(p, cur.width, line, 0, 16);
}

}  // namespace kiv::video
