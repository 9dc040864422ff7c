#include "video_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pixel_ops.h"
#include "video_blocks.h"
#include "video_dct.h"
#include "video_tables.h"
#include "vidcodec_api.h"

namespace kiv::video {
namespace {

enum MbFlags { kQuant = 1, kForward = 2, kBackward = 4, kPattern = 8, kIntra = 16 };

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

// Residual or source blocks of a macroblock: four luma (frame or field
// organised) then Cb, Cr.
void GatherBlocks(const Picture& cur, int px, int py, const MbPrediction* pred, bool field_dct, int16_t blocks[6][64]) {
  const int w = cur.width, cw = w / 2;
  for (int b = 0; b < 4; ++b)
    for (int j = 0; j < 8; ++j) {
      const int line = field_dct ? 2 * j + (b >> 1) : (b >> 1) * 8 + j;
      const int col = (b & 1) * 8;
      const uint8_t* src = cur.y.data() + static_cast<size_t>(py + line) * w + px + col;
      int16_t* out = blocks[b] + j * 8;
      if (pred) {
        const uint8_t* p = pred->y + line * 16 + col;
        for (int i = 0; i < 8; ++i) out[i] = static_cast<int16_t>(src[i] - p[i]);
      } else {
        for (int i = 0; i < 8; ++i) out[i] = src[i];
      }
    }
  for (int j = 0; j < 8; ++j) {
    const size_t o = static_cast<size_t>(py / 2 + j) * cw + px / 2;
    const uint8_t* su = cur.u.data() + o;
    const uint8_t* sv = cur.v.data() + o;
    int16_t* ou = blocks[4] + j * 8;
    int16_t* ov = blocks[5] + j * 8;
    for (int i = 0; i < 8; ++i) {
      ou[i] = static_cast<int16_t>(su[i] - (pred ? pred->u[j * 8 + i] : 0));
      ov[i] = static_cast<int16_t>(sv[i] - (pred ? pred->v[j * 8 + i] : 0));
    }
  }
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
  rc_.Init(rp);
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
  bool backward_only;
  int q_offset;
  BlockCoding bc;
  int f_fwd, f_bwd;
  int fdist, bdist;
  bool frame_pred_frame_dct;
  SearchParams sp_f, sp_b;
  const Picture* fref;
  const Picture* bref;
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

// What the analysis decided for one macroblock.
struct Encoder::MbDecision {
  int flags = kIntra;
  MotionVector mv_f, mv_b;
  bool field_dct = false;
  bool has_pred = false;
  MbPrediction pred;
  int16_t levels[6][64];
  int cbp = 0;
};

void Encoder::AnalyseMacroblock(const Picture& cur, const PictureCoding& pc, const SliceState& ss, int mx, int my,
                                MbDecision& d) {
  const int mbw = cfg_.mb_width;
  const int px = mx * 16, py = my * 16;
  const int mb = my * mbw + mx;
  d.flags = kIntra;
  d.has_pred = false;
  d.mv_f = d.mv_b = MotionVector{};
  if (pc.type != kPictureI) {
    MbPrediction pred_f, pred_b;
    const int act = IntraActivity(cur, px, py);
    // Co-located vector of the last P picture, scaled to this distance.
    const MotionVector co = anchor_mv_.empty() ? MotionVector{} : anchor_mv_[mb];
    const int ad = std::max(1, cfg_.anchor_distance);
    int sad_f = 1 << 30, sad_b = 1 << 30, sad_i = 1 << 30;
    if (!pc.backward_only) {
      const MotionVector co_f = pc.type == kPictureP ? co : MotionVector{co.x * pc.fdist / ad, co.y * pc.fdist / ad};
      MotionVector cands[5] = {ss.pmv_f, row_mv_fwd_[mx], MotionVector{},
                               mx + 1 < mbw ? row_mv_fwd_[mx + 1] : ss.pmv_f, co_f};
      d.mv_f = Search(cur, *pc.fref, px, py, pc.sp_f, cands, 5, &sad_f);
      Predict(*pc.fref, px, py, d.mv_f, pred_f);
    }
    if (pc.type == kPictureB) {
      const MotionVector co_b{-co.x * pc.bdist / ad, -co.y * pc.bdist / ad};
      MotionVector cands[5] = {ss.pmv_b, row_mv_bwd_[mx], MotionVector{},
                               mx + 1 < mbw ? row_mv_bwd_[mx + 1] : ss.pmv_b, co_b};
      d.mv_b = Search(cur, *pc.bref, px, py, pc.sp_b, cands, 5, &sad_b);
      Predict(*pc.bref, px, py, d.mv_b, pred_b);
      if (!pc.backward_only) {
        Average(pred_f, pred_b, d.pred);
        sad_i = SadAgainst(cur, px, py, d.pred.y);
      }
    }
    int best_sad;
    if (sad_f <= sad_b && sad_f <= sad_i) {
      d.flags = kForward;
      best_sad = sad_f;
      d.pred = pred_f;
    } else if (sad_b <= sad_i) {
      d.flags = kBackward;
      best_sad = sad_b;
      d.pred = pred_b;
    } else {
      d.flags = kForward | kBackward;
      best_sad = sad_i;
    }
    sad_sum_ += best_sad;
    if (act + 512 < best_sad) d.flags = kIntra;
    else d.has_pred = true;
  }
  const bool intra = d.flags & kIntra;
  const MbPrediction* use_pred = d.has_pred ? &d.pred : nullptr;
  d.field_dct = cfg_.interlaced && cfg_.field_dct && PreferFieldDct(cur, px, py, use_pred);
  int16_t blocks[6][64];
  GatherBlocks(cur, px, py, use_pred, d.field_dct, blocks);
  d.cbp = 0;
  for (int b = 0; b < 6; ++b) {
    if (!intra) {
      // |F(u,v)| <= SAD / 4 (+1 for the fixed-point rounding), and a flat
      // non-intra weight of 16 quantises anything below 2q to zero: such a
      // block needs no transform at all.
      int sad = 0;
      for (int i = 0; i < 64; ++i) sad += std::abs(blocks[b][i]);
      if (sad < 8 * ss.q - 4) {
        std::memset(d.levels[b], 0, sizeof d.levels[b]);
        continue;
      }
    }
    int16_t coef[64];
    ForwardDct(blocks[b], coef);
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
  const bool intra = d.flags & kIntra;
  const MbPrediction* use_pred = d.has_pred ? &d.pred : nullptr;
  const bool first = mx == 0, last = mx == cfg_.mb_width - 1;
  const PictureType type = pc.type;
  // Skipped macroblocks.
  if (!intra && d.cbp == 0 && !first && !last) {
    bool skip = false;
    if (type == kPictureP) skip = d.mv_f.x == 0 && d.mv_f.y == 0;
    if (type == kPictureB)
      skip = !(ss.prev_flags & kIntra) && (ss.prev_flags & (kForward | kBackward)) == d.flags &&
             (!(d.flags & kForward) || d.mv_f == ss.prev_f) && (!(d.flags & kBackward) || d.mv_b == ss.prev_b);
    if (skip) {
      if (type == kPictureP) ss.pmv_f = MotionVector{};
      ss.dc_pred[0] = ss.dc_pred[1] = ss.dc_pred[2] = ss.dc_reset;
      // A skipped macroblock is its prediction.
      int16_t zero[6][64] = {};
      StoreBlocks(*recon, px, py, use_pred, false, zero);
      return false;
    }
  }
  // Modes and their codes.
  int code_flags = d.flags;
  if (!intra) {
    if (d.cbp) code_flags |= kPattern;
    if (type == kPictureP && d.mv_f.x == 0 && d.mv_f.y == 0 && d.cbp) code_flags = kPattern;  // "no MC"
  }
  WriteAddressIncrement(bw, mx - ss.prev_address);
  ss.prev_address = mx;
  const Vlc& tv = MbTypeCode(type, code_flags);
  bw.Put(tv.code, tv.length);
  if (cfg_.mpeg2 && !pc.frame_pred_frame_dct) {
    if (code_flags & (kForward | kBackward)) bw.Put(2, 2);  // frame_motion_type: frame
    if (intra || (code_flags & kPattern)) bw.PutBit(d.field_dct);
  }
  if (code_flags & kForward) {
    WriteMotionComponent(bw, d.mv_f.x - ss.pmv_f.x, pc.f_fwd);
    WriteMotionComponent(bw, d.mv_f.y - ss.pmv_f.y, pc.f_fwd);
    ss.pmv_f = d.mv_f;
  }
  if (code_flags & kBackward) {
    WriteMotionComponent(bw, d.mv_b.x - ss.pmv_b.x, pc.f_bwd);
    WriteMotionComponent(bw, d.mv_b.y - ss.pmv_b.y, pc.f_bwd);
    ss.pmv_b = d.mv_b;
  }
  if (code_flags & kPattern) bw.Put(kCodedBlockPattern[d.cbp].code, kCodedBlockPattern[d.cbp].length);
  // Reconstruction: what a decoder forms from the levels just written.
  int16_t blocks[6][64];
  if (intra) {
    ss.pmv_f = ss.pmv_b = MotionVector{};
    for (int b = 0; b < 6; ++b) {
      const int comp = b < 4 ? 0 : b - 3;
      WriteIntraBlock(pc.bc, bw, d.levels[b], b < 4, &ss.dc_pred[comp]);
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
        int16_t coef[64];
        DequantizeInter(pc.bc, d.levels[b], ss.q, coef);
        InverseDct(coef, blocks[b]);
      } else {
        std::memset(blocks[b], 0, sizeof blocks[b]);
      }
    }
  }
  StoreBlocks(*recon, px, py, intra ? nullptr : use_pred, d.field_dct, blocks);
  ss.prev_flags = intra ? kIntra : (code_flags & (kForward | kBackward));
  ss.prev_f = d.mv_f;
  ss.prev_b = d.mv_b;
  return true;
}

void Encoder::CodePictureBody(BitWriter& bw, const Picture& cur, PictureType type, int temporal_reference,
                              bool backward_only, int q_offset, Picture* recon, double* mean_q) {
  PictureCoding pc{};
  pc.type = type;
  pc.backward_only = backward_only;
  pc.q_offset = q_offset;
  pc.bc = BlockCoding{cfg_.mpeg2, cfg_.mpeg2 ? cfg_.intra_dc_precision : 0};
  int fwd_h = 0, fwd_v = 0, bwd_h = 0, bwd_v = 0;
  pc.fdist = 1;
  pc.bdist = 1;
  if (type == kPictureP) pc.fdist = cfg_.anchor_distance;
  if (type == kPictureB) {
    pc.fdist = std::max(1, static_cast<int>(temporal_reference) % std::max(1, cfg_.anchor_distance));
    pc.bdist = std::max(1, cfg_.anchor_distance - pc.fdist);
  }
  pc.f_fwd = FCodeFor(pc.fdist, &fwd_h, &fwd_v);
  pc.f_bwd = FCodeFor(pc.bdist, &bwd_h, &bwd_v);
  pc.frame_pred_frame_dct = !cfg_.interlaced;
  // The reduced pictures are searched where the predictors do clearly worse
  // than the previous picture of this type did on average.
  const int coarse_above = mean_sad_[type] * 3 / 2;
  pc.sp_f = SearchParams{fwd_h, fwd_v, pc.f_fwd, cfg_.half_pel, cfg_.effort, coarse_above};
  pc.sp_b = SearchParams{bwd_h, bwd_v, pc.f_bwd, cfg_.half_pel, cfg_.effort, coarse_above};
  sad_sum_ = 0;
  pc.fref = type == kPictureB ? &ref_old_ : &ref_new_;
  pc.bref = &ref_new_;

  PictureHeader ph{};
  ph.mpeg2 = cfg_.mpeg2;
  ph.temporal_reference = temporal_reference;
  ph.type = type;
  ph.vbv_delay = rc_.VbvDelay();
  ph.f_code_forward = pc.f_fwd;
  ph.f_code_backward = pc.f_bwd;
  ph.intra_dc_precision = pc.bc.intra_dc_precision;
  ph.top_field_first = cfg_.interlaced && cfg_.top_field_first;
  ph.frame_pred_frame_dct = pc.frame_pred_frame_dct;
  ph.progressive_frame = !cfg_.interlaced;
  WritePictureHeader(bw, ph);

  const int mbw = cfg_.mb_width, mbh = cfg_.mb_height;
  const int mb_total = mbw * mbh;
  row_mv_fwd_.assign(mbw, MotionVector{});
  row_mv_bwd_.assign(mbw, MotionVector{});
  std::vector<MotionVector> cur_fwd(mbw), cur_bwd(mbw);
  if (type == kPictureP) picture_mv_.assign(mb_total, MotionVector{});
  const uint64_t start_bits = bw.BitCount();
  double q_sum = 0;
  MbDecision d;

  for (int my = 0; my < mbh; ++my) {
    SliceState ss{};
    const int mb_done = my * mbw;
    ss.q = rc_.SliceQuant(bw.BitCount() - start_bits, mb_done * 1000 / mb_total);
    ss.q = std::clamp(ss.q + std::min(q_offset, 31), 1, 31);
    q_sum += ss.q * mbw;
    WriteSliceHeader(bw, my, ss.q);
    ss.dc_reset = 1 << (7 + pc.bc.intra_dc_precision);
    ss.dc_pred[0] = ss.dc_pred[1] = ss.dc_pred[2] = ss.dc_reset;
    for (int mx = 0; mx < mbw; ++mx) {
      AnalyseMacroblock(cur, pc, ss, mx, my, d);
      const bool coded = CodeMacroblock(bw, pc, ss, mx, my, d, recon);
      const bool intra = coded && (d.flags & kIntra);
      cur_fwd[mx] = intra ? MotionVector{} : d.mv_f;
      cur_bwd[mx] = intra ? MotionVector{} : d.mv_b;
      if (type == kPictureP) picture_mv_[mb_done + mx] = cur_fwd[mx];
    }
    row_mv_fwd_.swap(cur_fwd);
    row_mv_bwd_.swap(cur_bwd);
  }
  *mean_q = q_sum / mb_total;
  if (type != kPictureI) mean_sad_[type] = static_cast<int>(sad_sum_ / mb_total);
}

int Encoder::CodePicture(const Picture& cur, PictureType type, int temporal_reference, bool backward_only,
                         Picture* recon) {
  const int mb_total = cfg_.mb_width * cfg_.mb_height;
  rc_.StartPicture(type, mb_total);
  BitWriter bw;
  double mean_q = 0;
  const double limit = rc_.MaxPictureBits();
  // A picture larger than the decoder's buffer holds is coded again coarser.
  // The last attempt (offset above 31) keeps only the DC of intra blocks.
  static const int kOffsets[] = {0, 8, 31, 32};
  for (int q_offset : kOffsets) {
    bw.Clear();
    CodePictureBody(bw, cur, type, temporal_reference, backward_only, q_offset, recon, &mean_q);
    bw.AlignZero();
    if (static_cast<double>(bw.BitCount()) <= limit) break;
  }
  uint32_t stuffing = rc_.EndPicture(type, bw.BitCount(), mean_q);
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
      WriteSequenceHeader(head, sh);
    }
    GopHeader gh{};
    gh.frame_number = gop_first_display_;
    gh.fps_nominal = static_cast<int>(std::lround(cfg_.frame_rate));
    gh.closed_gop = closed;
    gh.broken_link = false;
    WriteGopHeader(head, gh);
    ++gops_started_;
    rc_.StartGop(cfg_.gop_size);
  }
  int r = Emit(head);
  if (r != VID_OK) return r;
  int tref = static_cast<int>(slot.display_index - gop_first_display_);
  r = CodePicture(slot.picture, type, tref, false, &recon_);
  if (r != VID_OK) return r;
  recon_.Reduce();
  if (type == kPictureP) anchor_mv_.swap(picture_mv_);
  else anchor_mv_.clear();
  std::swap(ref_old_, ref_new_);
  std::swap(ref_new_, recon_);
  last_anchor_display_ = slot.display_index;
  return CodePendingB(type == kPictureI && closed);
}

int Encoder::CodePendingB(bool backward_only) {
  for (auto& b : pending_b_) {
    int tref = static_cast<int>(b->display_index - gop_first_display_);
    int r = CodePicture(b->picture, kPictureB, tref, backward_only, &recon_);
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
