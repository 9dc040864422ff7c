#include "video_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <functional>
#include <thread>

#include "pixel_ops.h"
#include "video_blocks.h"
#include "video_dct.h"
#include "video_tables.h"
#include "vidcodec_api.h"

namespace kiv::video {
namespace {

const Vlc& MbTypeCode(PictureType t, int flags) {
  const MbTypeVlc* table = t == kPictureI ? kMbTypeI : t == kPictureP ? kMbTypeP : kMbTypeB;
  int n = t == kPictureI ? kMbTypeICount : t == kPictureP ? kMbTypePCount : kMbTypeBCount;
  for (int i = 0; i < n; ++i)
    if (table[i].flags == flags) return table[i].vlc;
  return table[0].vlc;  // not reached: every combination used is in the tables
}

void WriteAddressIncrement(BitWriter& bw, int inc) {
  while (inc > 33) {
    bw.Put(kAddressEscape.code, kAddressEscape.length);
    inc -= 33;
  }
  bw.Put(kAddressIncrement[inc].code, kAddressIncrement[inc].length);
}

void WriteMotionComponent(BitWriter& bw, int delta, int f_code) {
  const int r_size = f_code - 1, f = 1 << r_size;
  const int low = -16 * f, high = 16 * f - 1, range = 32 * f;
  if (delta < low) delta += range;
  if (delta > high) delta -= range;
  if (delta == 0) {
    bw.Put(kMotionCode[0].code, kMotionCode[0].length);
    return;
  }
  int a = std::abs(delta) - 1;
  int code = (a >> r_size) + 1;
  bw.Put(kMotionCode[code].code, kMotionCode[code].length);
  bw.PutBit(delta < 0);
  if (r_size) bw.Put(static_cast<uint32_t>(a & (f - 1)), r_size);
}

void StoreBlocks(Picture& out, int px, int py, const MbPrediction* pred, bool field_dct, int16_t blocks[6][64]) {
  const dsp::PixelOps& ops = dsp::Ops();
  static const uint8_t kNoPrediction[16] = {};  // intra: residual only (stride 0)
  const int w = out.width, cw = w / 2;
  for (int b = 0; b < 4; ++b) {
    const int line = field_dct ? (b >> 1) : (b >> 1) * 8, col = (b & 1) * 8;
    const int step = field_dct ? 2 : 1;
    ops.add_block(out.y.data() + static_cast<size_t>(py + line) * w + px + col, step * w,
                  pred ? pred->y + line * 16 + col : kNoPrediction, pred ? step * 16 : 0, blocks[b]);
  }
  const size_t o = static_cast<size_t>(py / 2) * cw + px / 2;
  ops.add_block(out.u.data() + o, cw, pred ? pred->u : kNoPrediction, pred ? 8 : 0, blocks[4]);
  ops.add_block(out.v.data() + o, cw, pred ? pred->v : kNoPrediction, pred ? 8 : 0, blocks[5]);
}

}  // namespace

Encoder::Encoder(const EncoderConfig& cfg) : cfg_(cfg) {
  const int W = cfg_.mb_width * 16, H = cfg_.mb_height * 16;
  ref_old_.Allocate(W, H);
  ref_new_.Allocate(W, H);
  recon_.Allocate(W, H);
  RateParams rp;
  rp.bit_rate = cfg_.bit_rate;
  rp.frame_rate = cfg_.frame_rate;
  rp.vbv_bits = cfg_.vbv_buffer_size * 16384.0;
  rp.gop_size = cfg_.gop_size;
  rp.anchor_distance = cfg_.anchor_distance;
  rp.constant = cfg_.constant_rate;
  rp.fixed_quant = cfg_.fixed_quant;
  rp.min_quant = cfg_.mpeg2 ? 1 : 2;
  rp.start_bits = cfg_.vbv_start_bits;
  rc_.Init(rp);
  if (cfg_.custom_matrices) matrices_.Set(cfg_.intra_matrix, cfg_.non_intra_matrix);
}

Encoder::~Encoder() = default;

void Encoder::PlanGop(int pictures, double vbv_bits_after, double vbv_bits_now) {
  planned_pictures_ = pictures;
  planned_vbv_after_ = vbv_bits_after;
  if (vbv_bits_now >= 0) rc_.SetFullness(vbv_bits_now);
}

dsp::WorkerPool* Encoder::Workers() {
  if (!workers_ && cfg_.threads != 1 && cfg_.mb_height > 1) {
    int n = cfg_.threads > 0 ? cfg_.threads : static_cast<int>(std::thread::hardware_concurrency());
    thread_budget_ = std::max(1, n);
    // Beyond six threads a picture (and one per four rows) they mostly wait
    // for the wavefront and the rows a slice's quantiser follows (measured);
    // what the budget leaves goes to the B pictures' side thread and pool.
    n = std::clamp(n, 1, std::max(1, std::min(6, cfg_.mb_height / 4)));
    if (n > 1) workers_ = std::make_unique<dsp::WorkerPool>(n);
  }
  return workers_.get();
}

int Encoder::Start(bufstream_t* bs, uint32_t option) {
  if (!bs) {
    last_error_ = "No output stream given to the video encoder.";
    return VID_ERR_ARGUMENT;
  }
  if (bs_ || finished_) {
    last_error_ = "The video encoder was already started.";
    return VID_ERR_STATE;
  }
  bs_ = bs;
  option_ = option;
  return VID_OK;
}

int Encoder::FCodeFor(int distance, int* range_h, int* range_v) const {
  int k = std::clamp(distance, 1, 8) - 1;
  *range_h = std::clamp(cfg_.search_h[k], 1, 64);
  *range_v = std::clamp(cfg_.search_v[k], 1, 64);
  int need = 2 * std::max(*range_h, *range_v) + 1;  // largest half-pel magnitude
  int f_code = 1;
  while (f_code < 7 && 16 * (1 << (f_code - 1)) - 1 < need) ++f_code;
  // MPEG-1 f_code limit of the constrained parameters and Main Level's
  // vertical range keep the search inside what decoders accept.
  if (!cfg_.mpeg2) f_code = std::min(f_code, 4);
  else f_code = std::min(f_code, 5);
  return f_code;
}

// The picture-wide settings every macroblock of one picture is coded with.
struct Encoder::PictureCoding {
  PictureType type;
  int q_offset;
  BlockCoding bc;
  int f_fwd, f_bwd;
  bool frame_pred_frame_dct;
};

// The coding state carried from one macroblock to the next inside a slice.
struct Encoder::SliceState {
  int q;
  int dc_reset;
  int dc_pred[3];
  MotionVector pmv_f, pmv_b;
  int prev_address = -1;    // column of the last coded macroblock in the slice
  int prev_flags = kIntra;  // for B skipping: mode of the previous macroblock
  MotionVector prev_f, prev_b;
};

// What the quantiser makes of one analysed macroblock.
struct Encoder::MbDecision {
  const MbAnalysis* a;
  int16_t levels[6][64];
  int cbp = 0;
};

// One picture from its decisions to its bits.
struct Encoder::PictureJob {
  const Picture* cur = nullptr;
  PictureType type = kPictureI;
  int temporal_reference = 0;
  Picture* recon = nullptr;  // none: a picture nothing refers to
  AnalysisParams ap{};
  int f_fwd = 1, f_bwd = 1;
  PictureRate rate;
  PictureAnalysis analysis;
  BitWriter bw;      // the whole picture
  double mean_q = 0;
  int attempt = 0;   // of the quantiser offsets, the one kept
  // The attempt under way: its picture-wide settings, each row's slice (bits
  // and quantiser) and which rows are done.
  PictureCoding pc{};
  int q_offset = 0;
  std::vector<BitWriter> rows;
  std::vector<int> row_q;
  std::unique_ptr<std::atomic<int>[]> coded;
  int coded_size = 0;
  std::function<void(int)> code_row;
  std::function<void(int)> row_unwound;  // a row that threw counts as coded
};

void Encoder::QuantiseMacroblock(const PictureCoding& pc, const SliceState& ss, MbDecision& d) {
  const MbAnalysis& a = *d.a;
  const bool intra = a.flags & kIntra;
  d.cbp = 0;
  for (int b = 0; b < 6; ++b) {
    if (!intra && a.block_sad[b] < ZeroBlockSad(ss.q)) {
      std::memset(d.levels[b], 0, sizeof d.levels[b]);
      continue;
    }
    int16_t late[64];
    const int16_t* coef = a.coef[b];
    if (!a.transformed[b]) {
      ForwardDct(a.coef[b], late);
      coef = late;
    }
    bool any = intra ? QuantizeIntra(pc.bc, coef, ss.q, d.levels[b]) : QuantizeInter(pc.bc, coef, ss.q, d.levels[b]);
    if (pc.q_offset > 31 && any) {
      // Last resort against a buffer underflow: DC only, no residual.
      std::memset(d.levels[b] + (intra ? 1 : 0), 0, sizeof(int16_t) * (intra ? 63 : 64));
      any = false;
    }
    if (any) d.cbp |= 1 << (5 - b);
  }
}

bool Encoder::CodeMacroblock(BitWriter& bw, const PictureCoding& pc, SliceState& ss, int mx, int my, MbDecision& d,
                             Picture* recon) {
  const int px = mx * 16, py = my * 16;
  const MbAnalysis& a = *d.a;
  const bool intra = a.flags & kIntra;
  const MbPrediction* use_pred = a.has_pred ? &a.pred : nullptr;
  const bool first = mx == 0, last = mx == cfg_.mb_width - 1;
  const PictureType type = pc.type;
  // Skipped macroblocks.
  if (!intra && d.cbp == 0 && !first && !last) {
    bool skip = false;
    if (type == kPictureP) skip = a.mv_f.x == 0 && a.mv_f.y == 0;
    if (type == kPictureB)
      skip = !(ss.prev_flags & kIntra) && (ss.prev_flags & (kForward | kBackward)) == a.flags &&
             (!(a.flags & kForward) || a.mv_f == ss.prev_f) && (!(a.flags & kBackward) || a.mv_b == ss.prev_b);
    if (skip) {
      if (type == kPictureP) ss.pmv_f = MotionVector{};
      ss.dc_pred[0] = ss.dc_pred[1] = ss.dc_pred[2] = ss.dc_reset;
      // A skipped macroblock is its prediction.
      if (recon) {
        int16_t zero[6][64] = {};
        StoreBlocks(*recon, px, py, use_pred, false, zero);
      }
      return false;
    }
  }
  // Modes and their codes.
  int code_flags = a.flags;
  if (!intra) {
    if (d.cbp) code_flags |= kPattern;
    if (type == kPictureP && a.mv_f.x == 0 && a.mv_f.y == 0 && d.cbp) code_flags = kPattern;  // "no MC"
  }
  WriteAddressIncrement(bw, mx - ss.prev_address);
  ss.prev_address = mx;
  const Vlc& tv = MbTypeCode(type, code_flags);
  bw.Put(tv.code, tv.length);
  if (cfg_.mpeg2 && !pc.frame_pred_frame_dct) {
    if (code_flags & (kForward | kBackward)) bw.Put(2, 2);  // frame_motion_type: frame
    if (intra || (code_flags & kPattern)) bw.PutBit(a.field_dct);
  }
  if (code_flags & kForward) {
    WriteMotionComponent(bw, a.mv_f.x - ss.pmv_f.x, pc.f_fwd);
    WriteMotionComponent(bw, a.mv_f.y - ss.pmv_f.y, pc.f_fwd);
    ss.pmv_f = a.mv_f;
  }
  if (code_flags & kBackward) {
    WriteMotionComponent(bw, a.mv_b.x - ss.pmv_b.x, pc.f_bwd);
    WriteMotionComponent(bw, a.mv_b.y - ss.pmv_b.y, pc.f_bwd);
    ss.pmv_b = a.mv_b;
  }
  if (code_flags & kPattern) bw.Put(kCodedBlockPattern[d.cbp].code, kCodedBlockPattern[d.cbp].length);
  // Reconstruction: what a decoder forms from the levels just written.
  int16_t blocks[6][64];
  if (intra) {
    ss.pmv_f = ss.pmv_b = MotionVector{};
    for (int b = 0; b < 6; ++b) {
      const int comp = b < 4 ? 0 : b - 3;
      WriteIntraBlock(pc.bc, bw, d.levels[b], b < 4, &ss.dc_pred[comp]);
      if (!recon) continue;
      int16_t coef[64];
      DequantizeIntra(pc.bc, d.levels[b], ss.q, coef);
      InverseDct(coef, blocks[b]);
    }
  } else {
    if (type == kPictureP && !(code_flags & kForward)) ss.pmv_f = MotionVector{};
    ss.dc_pred[0] = ss.dc_pred[1] = ss.dc_pred[2] = ss.dc_reset;
    for (int b = 0; b < 6; ++b) {
      if (d.cbp & (1 << (5 - b))) {
        WriteInterBlock(pc.bc, bw, d.levels[b]);
        if (!recon) continue;
        int16_t coef[64];
        DequantizeInter(pc.bc, d.levels[b], ss.q, coef);
        InverseDct(coef, blocks[b]);
      } else {
        std::memset(blocks[b], 0, sizeof blocks[b]);
      }
    }
  }
  if (recon) StoreBlocks(*recon, px, py, intra ? nullptr : use_pred, a.field_dct, blocks);
  ss.prev_flags = intra ? kIntra : (code_flags & (kForward | kBackward));
  ss.prev_f = a.mv_f;
  ss.prev_b = a.mv_b;
  return true;
}

AnalysisParams Encoder::AnalysisFor(PictureType type, int temporal_reference, bool backward_only, int* f_fwd,
                                    int* f_bwd) const {
  AnalysisParams ap{};
  ap.type = type;
  ap.backward_only = backward_only;
  ap.fdist = 1;
  ap.bdist = 1;
  if (type == kPictureP) ap.fdist = cfg_.anchor_distance;
  if (type == kPictureB) {
    ap.fdist = std::max(1, static_cast<int>(temporal_reference) % std::max(1, cfg_.anchor_distance));
    ap.bdist = std::max(1, cfg_.anchor_distance - ap.fdist);
  }
  ap.anchor_distance = cfg_.anchor_distance;
  int fwd_h = 0, fwd_v = 0, bwd_h = 0, bwd_v = 0;
  *f_fwd = FCodeFor(ap.fdist, &fwd_h, &fwd_v);
  *f_bwd = FCodeFor(ap.bdist, &bwd_h, &bwd_v);
  ap.sp_f = SearchParams{fwd_h, fwd_v, *f_fwd, cfg_.half_pel, cfg_.effort, mean_sad_[type]};
  ap.sp_b = SearchParams{bwd_h, bwd_v, *f_bwd, cfg_.half_pel, cfg_.effort, mean_sad_[type]};
  ap.fref = type == kPictureB ? &ref_old_ : &ref_new_;
  ap.bref = &ref_new_;
  ap.field_dct = cfg_.interlaced && cfg_.field_dct;
  return ap;
}

void Encoder::StartAttempt(PictureJob& job, int q_offset) {
  PictureCoding& pc = job.pc;
  pc.type = job.type;
  pc.q_offset = q_offset;
  pc.bc = BlockCoding{cfg_.mpeg2, cfg_.mpeg2 ? cfg_.intra_dc_precision : 0,
                      cfg_.custom_matrices ? &matrices_ : nullptr};
  pc.f_fwd = job.f_fwd;
  pc.f_bwd = job.f_bwd;
  pc.frame_pred_frame_dct = !cfg_.interlaced;
  job.q_offset = q_offset;
  const int mbh = cfg_.mb_height;
  job.rows.resize(static_cast<size_t>(mbh));
  job.row_q.assign(static_cast<size_t>(mbh), 0);
  if (job.coded_size != mbh) {
    job.coded.reset(new std::atomic<int>[mbh]);
    job.coded_size = mbh;
  }
  for (int i = 0; i < mbh; ++i) job.coded[i].store(0, std::memory_order_relaxed);
}

// A slice's quantiser follows the bits of the rows RateLag() and more above
// it (not the row just above): so many rows are coded at the same time, and
// the stream does not depend on which thread finishes first. A sixth of the
// picture's rows (at least four): the quantiser then moves less within a
// picture, which measured better (D1: 0.14 dB more at the same rate than
// four rows).
static int RateLag(int mb_height) { return std::max(4, mb_height / 6); }

void Encoder::CodeRow(PictureJob& job, int my) {
  const PictureCoding& pc = job.pc;
  const int mbw = cfg_.mb_width, mb_total = mbw * cfg_.mb_height;
  SliceState ss{};
  const int known = my - RateLag(cfg_.mb_height) + 1;  // rows whose bits the quantiser follows
  uint64_t bits = 0;
  // Rows are handed out in order, so every row waited for is under way; one
  // that throws counts as coded (row_unwound), its bits then being thrown
  // away with the picture.
  for (int i = 0; i < known; ++i) {
    while (!job.coded[i].load(std::memory_order_acquire)) std::this_thread::yield();
    bits += job.rows[static_cast<size_t>(i)].BitCount();
  }
  ss.q = rc_.SliceQuant(job.rate, bits, known > 0 ? known * mbw * 1000 / mb_total : 0);
  ss.q = std::clamp(ss.q + std::min(job.q_offset, 31), 1, 31);
  BitWriter& bw = job.rows[static_cast<size_t>(my)];
  bw.Clear();
  WriteSliceHeader(bw, my, ss.q);
  ss.dc_reset = 1 << (7 + pc.bc.intra_dc_precision);
  ss.dc_pred[0] = ss.dc_pred[1] = ss.dc_pred[2] = ss.dc_reset;
  MbDecision d;
  for (int mx = 0; mx < mbw; ++mx) {
    d.a = &job.analysis.at(my * mbw + mx);
    QuantiseMacroblock(pc, ss, d);
    CodeMacroblock(bw, pc, ss, mx, my, d, job.recon);
  }
  bw.AlignZero();
  job.row_q[static_cast<size_t>(my)] = ss.q;
  job.coded[my].store(1, std::memory_order_release);
}

void Encoder::AssemblePicture(PictureJob& job) {
  BitWriter& bw = job.bw;
  bw.Clear();
  PictureHeader ph{};
  ph.mpeg2 = cfg_.mpeg2;
  ph.temporal_reference = job.temporal_reference;
  ph.type = job.type;
  ph.vbv_delay = 0xFFFF;  // set by FinishPicture, once the buffer before the picture is known
  ph.f_code_forward = job.pc.f_fwd;
  ph.f_code_backward = job.pc.f_bwd;
  ph.intra_dc_precision = job.pc.bc.intra_dc_precision;
  ph.top_field_first = cfg_.interlaced && cfg_.top_field_first;
  ph.frame_pred_frame_dct = job.pc.frame_pred_frame_dct;
  ph.progressive_frame = !cfg_.interlaced;
  WritePictureHeader(bw, ph);
  bw.AlignZero();
  std::vector<uint8_t>& out = bw.MutableBytes();
  int64_t q_sum = 0;
  for (size_t i = 0; i < job.rows.size(); ++i) {
    const std::vector<uint8_t>& row = job.rows[i].Bytes();
    out.insert(out.end(), row.begin(), row.end());
    q_sum += job.row_q[i];
  }
  job.mean_q = static_cast<double>(q_sum) / static_cast<double>(job.rows.size());
}

void Encoder::PlanPicture(PictureJob& job, const Picture& cur, PictureType type, int temporal_reference,
                          bool backward_only, Picture* recon, int ahead, double spent_ahead) {
  job.cur = &cur;
  job.type = type;
  job.temporal_reference = temporal_reference;
  job.recon = recon;
  job.ap = AnalysisFor(type, temporal_reference, backward_only, &job.f_fwd, &job.f_bwd);
  job.rate = rc_.Plan(type, ahead, spent_ahead);
}

// A picture larger than the decoder's buffer holds is coded again coarser.
// The last attempt (offset above 31) keeps only the DC of intra blocks.
static const int kQuantOffsets[] = {0, 8, 31, 32};
static const int kAttempts = sizeof kQuantOffsets / sizeof kQuantOffsets[0];

void Encoder::CodeJob(PictureJob& job, dsp::WorkerPool* pool, double limit) {
  // The first attempt codes each row right after its analysis, on the
  // same thread.
  job.attempt = 0;
  StartAttempt(job, kQuantOffsets[0]);
  job.code_row = [this, &job](int my) { CodeRow(job, my); };
  job.row_unwound = [&job](int my) { job.coded[my].store(1, std::memory_order_release); };
  job.analysis.Start(*job.cur, job.ap, anchor_mv_, cfg_.mb_width, cfg_.mb_height, pool, &job.code_row,
                     &job.row_unwound);
  job.analysis.Finish();
  AssemblePicture(job);
  if (static_cast<double>(job.bw.BitCount()) > limit) CodeAttempts(job, limit, 1);
}

void Encoder::CodeAttempts(PictureJob& job, double limit, int first) {
  for (job.attempt = first; job.attempt < kAttempts; ++job.attempt) {
    StartAttempt(job, kQuantOffsets[job.attempt]);
    for (int my = 0; my < cfg_.mb_height; ++my) CodeRow(job, my);
    AssemblePicture(job);
    if (static_cast<double>(job.bw.BitCount()) <= limit) break;
  }
  job.attempt = std::min(job.attempt, kAttempts - 1);
}

int Encoder::FinishPicture(PictureJob& job) {
  const int mb_total = cfg_.mb_width * cfg_.mb_height;
  const std::vector<MbAnalysis>& mbs = job.analysis.all();
  if (job.type != kPictureI) {
    int64_t sad_sum = 0;
    for (const MbAnalysis& a : mbs) sad_sum += a.best_sad;
    mean_sad_[job.type] = static_cast<int>(sad_sum / mb_total);
  }
  if (job.type == kPictureP) {
    picture_mv_.resize(mbs.size());
    for (size_t i = 0; i < mbs.size(); ++i) picture_mv_[i] = mbs[i].mv_f;
  }
  BitWriter& bw = job.bw;
  PatchVbvDelay(bw.MutableBytes(), rc_.VbvDelay());
  uint32_t stuffing = rc_.EndPicture(job.rate, bw.BitCount(), job.mean_q);
  bw.MutableBytes().insert(bw.MutableBytes().end(), stuffing, 0);
  int r = Emit(bw);
  if (r == VID_OK && bs_->aux_info && bs_->aux_info(bs_, 0, AUX_END_OF_FRAME, nullptr, 0) != 0) r = VID_ERR_OUTPUT;
  return r;
}

int Encoder::Emit(BitWriter& bw) {
  bw.AlignZero();
  if (!WriteToBufstream(bs_, bw.Bytes().data(), bw.Bytes().size())) {
    last_error_ = "The output stream refused the encoded bytes.";
    return VID_ERR_OUTPUT;
  }
  return VID_OK;
}

int Encoder::CodeAnchor(Slot& slot, PictureType type) {
  BitWriter head;
  bool closed = false;
  if (type == kPictureI) {
    closed = gops_started_ == 0 || (cfg_.closed_gop_interval > 0 && gops_started_ % cfg_.closed_gop_interval == 0);
    gop_first_display_ = pending_b_.empty() ? slot.display_index : pending_b_.front()->display_index;
    if (gops_started_ == 0 || cfg_.repeat_sequence_header) {
      SequenceHeader sh{};
      sh.mpeg2 = cfg_.mpeg2;
      sh.width = cfg_.width;
      sh.height = cfg_.height;
      sh.aspect_ratio_code = cfg_.aspect_ratio_code;
      sh.frame_rate_code = cfg_.frame_rate_code;
      sh.bit_rate_400 = static_cast<uint32_t>(std::ceil(cfg_.header_bit_rate / 400.0));
      sh.vbv_buffer_size = cfg_.vbv_buffer_size;
      sh.constrained_parameters = !cfg_.mpeg2 && cfg_.width <= 768 && cfg_.height <= 576 &&
                                  cfg_.mb_width * cfg_.mb_height <= 396 && cfg_.header_bit_rate <= 1856000 &&
                                  cfg_.vbv_buffer_size <= 20 && cfg_.frame_rate <= 30;
      sh.profile_and_level = cfg_.profile_and_level;
      sh.progressive_sequence = !cfg_.interlaced;
      if (cfg_.custom_matrices) {
        sh.intra_matrix = matrices_.intra;
        sh.non_intra_matrix = matrices_.non_intra;
      }
      WriteSequenceHeader(head, sh);
    }
    GopHeader gh{};
    gh.frame_number = gop_first_display_;
    gh.fps_nominal = static_cast<int>(std::lround(cfg_.frame_rate));
    gh.closed_gop = closed;
    gh.broken_link = false;
    WriteGopHeader(head, gh);
    ++gops_started_;
    rc_.StartGop(planned_pictures_ > 0 ? planned_pictures_ : cfg_.gop_size, planned_vbv_after_);
    planned_pictures_ = 0;
    planned_vbv_after_ = -1;
  }
  head.AlignZero();
  rc_.SpendHeaderBits(head.BitCount());
  int r = Emit(head);
  if (r != VID_OK) return r;
  int tref = static_cast<int>(slot.display_index - gop_first_display_);
  if (!anchor_job_) anchor_job_ = std::make_unique<PictureJob>();
  PictureJob& job = *anchor_job_;
  PlanPicture(job, slot.picture, type, tref, false, &recon_, 0, 0);
  CodeJob(job, Workers(), rc_.MaxPictureBits());
  r = FinishPicture(job);
  if (r != VID_OK) return r;
  recon_.Reduce();
  if (type == kPictureP) anchor_mv_.swap(picture_mv_);
  else anchor_mv_.clear();
  std::swap(ref_old_, ref_new_);
  std::swap(ref_new_, recon_);
  last_anchor_display_ = slot.display_index;
  return CodePendingB(type == kPictureI && closed);
}

// The B pictures between two anchors refer to those two only and nothing
// refers to them: they are planned together (each as if those before it
// spent their targets) and coded at the same time, every other one on the
// side thread; then, in order, one that the buffer cannot take after all
// is coded again coarser, and each is accounted and written. The decisions
// do not depend on the threads, so neither does the stream.
int Encoder::CodePendingB(bool backward_only) {
  const size_t n = pending_b_.size();
  while (b_jobs_.size() < n) b_jobs_.push_back(std::make_unique<PictureJob>());
  std::vector<double> limits(n);
  double spent = 0;
  for (size_t i = 0; i < n; ++i) {
    const int tref = static_cast<int>(pending_b_[i]->display_index - gop_first_display_);
    PlanPicture(*b_jobs_[i], pending_b_[i]->picture, kPictureB, tref, backward_only, nullptr, static_cast<int>(i),
                spent);
    limits[i] = rc_.MaxPictureBits(static_cast<int>(i), spent);
    spent += b_jobs_[i]->rate.target;
  }
  dsp::WorkerPool* pool = Workers();
  // The side thread and its pool's helpers, within the thread budget.
  const int side_threads = pool ? std::min(pool->threads(), thread_budget_ - pool->threads()) : 0;
  if (side_threads >= 1 && n > 1) {
    if (!side_) {
      side_ = std::make_unique<dsp::WorkerPool>(2);
      if (side_threads > 1) side_workers_ = std::make_unique<dsp::WorkerPool>(side_threads);
    }
    const std::function<void(int)> side_job = [&](int) {
      for (size_t i = 1; i < n; i += 2) CodeJob(*b_jobs_[i], side_workers_.get(), limits[i]);
    };
    side_->Start(1, side_job);
    try {
      for (size_t i = 0; i < n; i += 2) CodeJob(*b_jobs_[i], pool, limits[i]);
    } catch (...) {
      // The side thread still uses limits and side_job: it finishes first
      // (what it threw, if anything, gives way to this thread's exception).
      try {
        side_->Wait();
      } catch (...) {
      }
      throw;
    }
    side_->Wait();
  } else {
    for (size_t i = 0; i < n; ++i) CodeJob(*b_jobs_[i], pool, limits[i]);
  }
  for (size_t i = 0; i < n; ++i) {
    PictureJob& job = *b_jobs_[i];
    const double limit = rc_.MaxPictureBits();
    if (static_cast<double>(job.bw.BitCount()) > limit && job.attempt + 1 < kAttempts)
      CodeAttempts(job, limit, job.attempt + 1);
    const int r = FinishPicture(job);
    if (r != VID_OK) return r;
  }
  for (auto& b : pending_b_) free_slots_.push_back(std::move(b));
  pending_b_.clear();
  return VID_OK;
}

int Encoder::PutFrame(const SourceFrame& frame, int frame_value) {
  if (!bs_ || finished_) {
    last_error_ = "The video encoder is not started.";
    return VID_ERR_STATE;
  }
  if (!frame.top_line) {
    last_error_ = "The frame has no picture.";
    return VID_ERR_FRAME;
  }
  if (frame.width != cfg_.source_width || frame.height != cfg_.source_height) {
    last_error_ = "The frame size " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                  " differs from the source size " + std::to_string(cfg_.source_width) + "x" +
                  std::to_string(cfg_.source_height) + ".";
    return VID_ERR_FRAME;
  }
  if (!IsKnownFourCC(frame.fourcc)) {
    last_error_ = "The frame format is not supported.";
    return VID_ERR_FRAME;
  }
  std::unique_ptr<Slot> slot;
  if (!free_slots_.empty()) {
    slot = std::move(free_slots_.back());
    free_slots_.pop_back();
  } else {
    slot = std::make_unique<Slot>();
    slot->picture.Allocate(cfg_.mb_width * 16, cfg_.mb_height * 16);
  }
  if (!ConvertPicture(frame, cfg_.width, cfg_.height, cfg_.deinterlace, slot->picture)) {
    free_slots_.push_back(std::move(slot));
    last_error_ = "The frame cannot be read in its format.";
    return VID_ERR_FRAME;
  }
  slot->picture.Reduce();
  slot->display_index = display_count_++;
  PictureType type;
  if (display_count_ == 1 || gop_pos_ >= cfg_.gop_size || (frame_value & 1)) {
    type = kPictureI;
    gop_pos_ = 0;
  } else {
    type = gop_pos_ % cfg_.anchor_distance == 0 ? kPictureP : kPictureB;
  }
  ++gop_pos_;
  if (type == kPictureB) {
    pending_b_.push_back(std::move(slot));
    return VID_OK;
  }
  int r = CodeAnchor(*slot, type);
  free_slots_.push_back(std::move(slot));
  return r;
}

int Encoder::Finish(bool abort) {
  if (!bs_ || finished_) {
    last_error_ = "The video encoder is not started.";
    return VID_ERR_STATE;
  }
  finished_ = true;
  int r = VID_OK;
  if (!abort && !pending_b_.empty()) {
    // The last held picture becomes the anchor of the ones before it.
    std::unique_ptr<Slot> last = std::move(pending_b_.back());
    pending_b_.pop_back();
    r = CodeAnchor(*last, kPictureP);
  }
  pending_b_.clear();
  if (r == VID_OK && !(option_ & VID_OPTION_NO_SEQUENCE_END) && display_count_ > 0) {
    BitWriter bw;
    WriteSequenceEnd(bw);
    r = Emit(bw);
  }
  return r;
}

}  // namespace kiv::video
