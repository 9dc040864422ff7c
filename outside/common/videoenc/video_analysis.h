// The first half of coding a picture: everything about each macroblock that
// does not depend on the quantiser (motion vectors, mode, prediction, field
// or frame DCT, the transformed blocks). The rows of a picture are analysed
// in a wavefront on several threads: a macroblock's search starts from the
// vectors found left of it and in the row above (never from coding results),
// so the analysis is the same for any number of threads.
#ifndef KIV_VIDEOENC_ANALYSIS_H
#define KIV_VIDEOENC_ANALYSIS_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "video_blocks.h"
#include "video_headers.h"
#include "video_motion.h"
#include "video_picture.h"
#include "worker_pool.h"

namespace kiv::video {

// Macroblock modes (the bits of the macroblock_type flags that the encoder uses).
enum MbFlags { kQuant = 1, kForward = 2, kBackward = 4, kPattern = 8, kIntra = 16 };

struct AnalysisParams {
  PictureType type;
  bool backward_only;        // B pictures of a closed GOP's first anchor
  int fdist, bdist;          // pictures to the forward and backward reference
  int anchor_distance;       // of the GOP (the co-located vectors span it)
  SearchParams sp_f, sp_b;
  const Picture* fref;
  const Picture* bref;
  bool field_dct;            // choose field or frame DCT per macroblock
};

struct MbAnalysis {
  int flags = kIntra;        // kIntra, or kForward / kBackward / both
  MotionVector mv_f, mv_b;   // the vectors of the chosen directions
  MotionVector found_f, found_b;  // the searched vectors (neighbours' predictors)
  int best_sad = 0;          // luma SAD of the chosen prediction (0 for I pictures)
  bool field_dct = false;
  bool has_pred = false;
  MbPrediction pred;
  // The blocks (residuals for inter): transformed where transformed[b], else
  // still samples (small inter residuals, which most quantisers zero).
  int16_t coef[6][64];
  bool transformed[6];
  int block_sad[6];          // sum of |residual| per block (inter)
};

// Inter blocks whose residual SAD is below this quantise to nothing at
// quantiser scale code q (see QuantiseMacroblock): |F(u,v)| <= SAD / 4
// (+1 for the fixed-point transform), and the flat non-intra weight of 16
// quantises anything below 2q + InterDeadZone(q) to zero.
inline int ZeroBlockSad(int q) { return 8 * q + 4 * InterDeadZone(q) - 4; }

// Analyses every macroblock of cur (mb_width x mb_height of them). With a
// pool the rows are analysed by its helpers and the caller (in Finish);
// without one, Start analyses them all at once.
//
// A row that throws (in its analysis or in then_row) counts as analysed
// before the exception goes on, and unwound is called for it, so that rows
// waiting for it go on; what they make of it is thrown away, since the
// round then rethrows on the thread that started it (Start without a pool,
// else Finish).
class PictureAnalysis {
 public:
  // colocated: forward vectors of the last P picture per macroblock (empty:
  // none). cur, p and colocated must stay until Finish.
  // then_row, when given, is called with each row's index right after that
  // row is analysed, on the same thread (the coding of the row); unwound,
  // when given, with the index of a row that threw, on its thread, before
  // the exception leaves it (it must not throw).
  void Start(const Picture& cur, const AnalysisParams& p, const std::vector<MotionVector>& colocated, int mb_width,
             int mb_height, dsp::WorkerPool* pool, const std::function<void(int)>* then_row = nullptr,
             const std::function<void(int)>* unwound = nullptr);
  // Returns once every row is analysed (and then_row has returned for it),
  // the calling thread taking rows nobody has taken yet.
  void Finish();
  const MbAnalysis& at(int mb) const { return mbs_[static_cast<size_t>(mb)]; }
  const std::vector<MbAnalysis>& all() const { return mbs_; }

 private:
  void AnalyseRow(int my);

  const Picture* cur_ = nullptr;
  const AnalysisParams* p_ = nullptr;
  const std::vector<MotionVector>* colocated_ = nullptr;
  int mbw_ = 0, mbh_ = 0;
  dsp::WorkerPool* pool_ = nullptr;
  const std::function<void(int)>* then_row_ = nullptr;
  const std::function<void(int)>* unwound_ = nullptr;
  std::vector<MbAnalysis> mbs_;
  std::unique_ptr<std::atomic<int>[]> done_;  // macroblocks analysed per row
  int done_rows_ = 0;                         // size of done_
  std::function<void(int)> job_;
};

}  // namespace kiv::video

#endif
