#include "video_analysis.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "pixel_ops.h"
#include "video_dct.h"

namespace kiv::video {
namespace {

// Residual or source blocks of a macroblock: four luma (frame or field
// organised) then Cb, Cr, and the sum of |residual| of each.
void GatherBlocks(const Picture& cur, int px, int py, const MbPrediction* pred, bool field_dct, int16_t blocks[6][64],
                  int sads[6]) {
  const dsp::PixelOps& ops = dsp::Ops();
  static const uint8_t kNone[8] = {};
  const int w = cur.width, cw = w / 2;
  for (int b = 0; b < 4; ++b) {
    // Field blocks take every other line, starting at the block's field.
    const int line = field_dct ? (b >> 1) : (b >> 1) * 8, step = field_dct ? 2 : 1;
    const int col = (b & 1) * 8;
    const uint8_t* src = cur.y.data() + static_cast<size_t>(py + line) * w + px + col;
    if (pred) sads[b] = ops.diff8x8(blocks[b], src, step * w, pred->y + line * 16 + col, step * 16);
    else sads[b] = ops.diff8x8(blocks[b], src, step * w, kNone, 0);
  }
  const size_t o = static_cast<size_t>(py / 2) * cw + px / 2;
  sads[4] = ops.diff8x8(blocks[4], cur.u.data() + o, cw, pred ? pred->u : kNone, pred ? 8 : 0);
  sads[5] = ops.diff8x8(blocks[5], cur.v.data() + o, cw, pred ? pred->v : kNone, pred ? 8 : 0);
}

// Field DCT pays when the lines of one field resemble each other more than
// neighbouring lines of the frame do.
bool PreferFieldDct(const Picture& cur, int px, int py, const MbPrediction* pred) {
  auto at = [&](int line, int col) {
    int v = cur.y[static_cast<size_t>(py + line) * cur.width + px + col];
    return pred ? v - pred->y[line * 16 + col] : v;
  };
  long frame = 0, field = 0;
  for (int col = 0; col < 16; ++col) {
    for (int line = 0; line < 15; ++line) frame += std::abs(at(line, col) - at(line + 1, col));
    for (int line = 0; line < 14; ++line) field += std::abs(at(line, col) - at(line + 2, col));
  }
  return field * 15 < frame * 14 - 256;
}

void AnalyseMacroblock(const Picture& cur, const AnalysisParams& p, const std::vector<MotionVector>& colocated,
                       int mbw, int mx, int my, std::vector<MbAnalysis>& all) {
  MbAnalysis& d = all[static_cast<size_t>(my) * mbw + mx];
  const int px = mx * 16, py = my * 16;
  const int mb = my * mbw + mx;
  d.flags = kIntra;
  d.has_pred = false;
  d.mv_f = d.mv_b = d.found_f = d.found_b = MotionVector{};
  d.best_sad = 0;
  if (p.type != kPictureI) {
    MbPrediction pred_f, pred_b;
    const int act = IntraActivity(cur, px, py);
    const MotionVector co = colocated.empty() ? MotionVector{} : colocated[mb];
    const int ad = std::max(1, p.anchor_distance);
    // Neighbours' searched vectors: left (the predictor of the vector cost),
    // above, above right.
    auto neighbours = [&](MotionVector MbAnalysis::*found, MotionVector colocated_guess, MotionVector out[5]) {
      const MotionVector none{};
      out[0] = mx > 0 ? all[mb - 1].*found : none;
      out[1] = my > 0 ? all[mb - mbw].*found : none;
      out[2] = none;
      out[3] = my > 0 && mx + 1 < mbw ? all[mb - mbw + 1].*found : out[0];
      out[4] = colocated_guess;
    };
    int sad_f = 1 << 30, sad_b = 1 << 30, sad_i = 1 << 30;
    if (!p.backward_only) {
      MotionVector cands[5];
      neighbours(&MbAnalysis::found_f,
                 p.type == kPictureP ? co : MotionVector{co.x * p.fdist / ad, co.y * p.fdist / ad}, cands);
      d.found_f = Search(cur, *p.fref, px, py, p.sp_f, cands, 5, &sad_f);
      Predict(*p.fref, px, py, d.found_f, pred_f);
    }
    if (p.type == kPictureB) {
      MotionVector cands[5];
      neighbours(&MbAnalysis::found_b, MotionVector{-co.x * p.bdist / ad, -co.y * p.bdist / ad}, cands);
      d.found_b = Search(cur, *p.bref, px, py, p.sp_b, cands, 5, &sad_b);
      Predict(*p.bref, px, py, d.found_b, pred_b);
      if (!p.backward_only) {
        Average(pred_f, pred_b, d.pred);
        sad_i = SadAgainst(cur, px, py, d.pred.y);
      }
    }
    if (sad_f <= sad_b && sad_f <= sad_i) {
      d.flags = kForward;
      d.best_sad = sad_f;
      d.pred = pred_f;
    } else if (sad_b <= sad_i) {
      d.flags = kBackward;
      d.best_sad = sad_b;
      d.pred = pred_b;
    } else {
      d.flags = kForward | kBackward;
      d.best_sad = sad_i;
    }
    if (act + 512 < d.best_sad) {
      d.flags = kIntra;
    } else {
      d.has_pred = true;
      if (d.flags & kForward) d.mv_f = d.found_f;
      if (d.flags & kBackward) d.mv_b = d.found_b;
    }
  }
  const bool intra = d.flags & kIntra;
  const MbPrediction* use_pred = d.has_pred ? &d.pred : nullptr;
  d.field_dct = p.field_dct && PreferFieldDct(cur, px, py, use_pred);
  int16_t blocks[6][64];
  int sads[6];
  GatherBlocks(cur, px, py, use_pred, d.field_dct, blocks, sads);
  for (int b = 0; b < 6; ++b) {
    const int sad = intra ? 0 : sads[b];
    d.block_sad[b] = sad;
    // A block that some quantiser may zero waits for it (the coding
    // transforms it only if needed); the others are transformed here.
    d.transformed[b] = intra || sad >= ZeroBlockSad(31);
    if (d.transformed[b]) ForwardDct(blocks[b], d.coef[b]);
    else std::memcpy(d.coef[b], blocks[b], sizeof blocks[b]);
  }
}

}  // namespace

void PictureAnalysis::Start(const Picture& cur, const AnalysisParams& p, const std::vector<MotionVector>& colocated,
                            int mbw, int mbh, dsp::WorkerPool* pool, const std::function<void(int)>* then_row,
                            const std::function<void(int)>* unwound) {
  cur_ = &cur;
  p_ = &p;
  colocated_ = &colocated;
  mbw_ = mbw;
  mbh_ = mbh;
  pool_ = pool;
  then_row_ = then_row;
  unwound_ = unwound;
  mbs_.resize(static_cast<size_t>(mbw) * mbh);
  if (done_rows_ != mbh) {
    done_.reset(new std::atomic<int>[mbh]);
    done_rows_ = mbh;
  }
  for (int i = 0; i < mbh; ++i) done_[i].store(0, std::memory_order_relaxed);
  job_ = [this](int my) {
    try {
      AnalyseRow(my);
      if (then_row_) (*then_row_)(my);
    } catch (...) {
      // The rows below wait for this one: they go on, and the round rethrows.
      done_[my].store(mbw_, std::memory_order_release);
      if (unwound_) (*unwound_)(my);
      throw;
    }
  };
  if (pool_) pool_->Start(mbh, job_);
  else
    for (int my = 0; my < mbh; ++my) job_(my);
}

// Wavefront: a macroblock waits until the row above has done the one above
// right of it (rows are handed out in order, so the row above is under way,
// and it ends, or counts as done when it throws, even after the round failed).
void PictureAnalysis::AnalyseRow(int my) {
  for (int mx = 0; mx < mbw_; ++mx) {
    if (my > 0) {
      const int need = std::min(mbw_, mx + 2);
      while (done_[my - 1].load(std::memory_order_acquire) < need) std::this_thread::yield();
    }
    AnalyseMacroblock(*cur_, *p_, *colocated_, mbw_, mx, my, mbs_);
    done_[my].store(mx + 1, std::memory_order_release);
  }
}

void PictureAnalysis::Finish() {
  if (pool_) {
    while (pool_->HelpOne()) {
    }
    pool_->Wait();
  }
  pool_ = nullptr;
}

}  // namespace kiv::video
