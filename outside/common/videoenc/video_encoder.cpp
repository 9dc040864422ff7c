#include "video_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
      int line = field_dct ? 2 * j + (b >> 1) : (b >> 1) * 8 + j;
      for (int i = 0; i < 8; ++i) {
        int col = (b & 1) * 8 + i;
        int v = cur.y[static_cast<size_t>(py + line) * w + px + col];
        if (pred) v -= pred->y[line * 16 + col];
        blocks[b][j * 8 + i] = static_cast<int16_t>(v);
      }
    }
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      size_t o = static_cast<size_t>(py / 2 + j) * cw + px / 2 + i;
      blocks[4][j * 8 + i] = static_cast<int16_t>(cur.u[o] - (pred ? pred->u[j * 8 + i] : 0));
      blocks[5][j * 8 + i] = static_cast<int16_t>(cur.v[o] - (pred ? pred->v[j * 8 + i] : 0));
    }
}

void StoreBlocks(Picture& out, int px, int py, const MbPrediction* pred, bool field_dct, int16_t blocks[6][64]) {
  const int w = out.width, cw = w / 2;
  auto clip = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int b = 0; b < 4; ++b)
    for (int j = 0; j < 8; ++j) {
      int line = field_dct ? 2 * j + (b >> 1) : (b >> 1) * 8 + j;
      for (int i = 0; i < 8; ++i) {
        int col = (b & 1) * 8 + i;
        int v = blocks[b][j * 8 + i] + (pred ? pred->y[line * 16 + col] : 0);
        out.y[static_cast<size_t>(py + line) * w + px + col] = clip(v);
      }
    }
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      size_t o = static_cast<size_t>(py / 2 + j) * cw + px / 2 + i;
      out.u[o] = clip(blocks[4][j * 8 + i] + (pred ? pred->u[j * 8 + i] : 0));
      out.v[o] = clip(blocks[5][j * 8 + i] + (pred ? pred->v[j * 8 + i] : 0));
    }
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

void Encoder::CodePictureBody(BitWriter& bw, const Picture& cur, PictureType type, int temporal_reference,
                              bool backward_only, int q_offset, Picture* recon, double* mean_q) {
  const BlockCoding bc{cfg_.mpeg2, cfg_.mpeg2 ? cfg_.intra_dc_precision : 0};
  int fwd_h = 0, fwd_v = 0, bwd_h = 0, bwd_v = 0;
  int fdist = 1, bdist = 1;
  if (type == kPictureP) fdist = cfg_.anchor_distance;
  if (type == kPictureB) {
    fdist = std::max(1, static_cast<int>(temporal_reference) % std::max(1, cfg_.anchor_distance));
    bdist = std::max(1, cfg_.anchor_distance - fdist);
  }
  const int f_fwd = FCodeFor(fdist, &fwd_h, &fwd_v);
  const int f_bwd = FCodeFor(bdist, &bwd_h, &bwd_v);
  const bool frame_pred_frame_dct = !cfg_.interlaced;

  PictureHeader ph{};
  ph.mpeg2 = cfg_.mpeg2;
  ph.temporal_reference = temporal_reference;
  ph.type = type;
  ph.vbv_delay = rc_.VbvDelay();
  ph.f_code_forward = f_fwd;
  ph.f_code_backward = f_bwd;
  ph.intra_dc_precision = bc.intra_dc_precision;
  ph.top_field_first = cfg_.interlaced && cfg_.top_field_first;
  ph.frame_pred_frame_dct = frame_pred_frame_dct;
  ph.progressive_frame = !cfg_.interlaced;
  WritePictureHeader(bw, ph);

  const Picture& fref = type == kPictureB ? ref_old_ : ref_new_;
  const Picture& bref = ref_new_;
  const int mbw = cfg_.mb_width, mbh = cfg_.mb_height;
  const int mb_total = mbw * mbh;
  row_mv_fwd_.assign(mbw, MotionVector{});
  row_mv_bwd_.assign(mbw, MotionVector{});
  std::vector<MotionVector> cur_fwd(mbw), cur_bwd(mbw);
  const uint64_t start_bits = bw.BitCount();
  double q_sum = 0;

  SearchParams sp_f{fwd_h, fwd_v, f_fwd, cfg_.half_pel, cfg_.effort};
  SearchParams sp_b{bwd_h, bwd_v, f_bwd, cfg_.half_pel, cfg_.effort};

  for (int my = 0; my < mbh; ++my) {
    int mb_done = my * mbw;
    int q = rc_.SliceQuant(bw.BitCount() - start_bits, mb_done * 1000 / mb_total);
    q = std::clamp(q + std::min(q_offset, 31), 1, 31);
    q_sum += q * mbw;
    WriteSliceHeader(bw, my, q);
    const int dc_reset = 1 << (7 + bc.intra_dc_precision);
    int dc_pred[3] = {dc_reset, dc_reset, dc_reset};
    MotionVector pmv_f{}, pmv_b{};
    int prev_address = -1;      // column of the last coded macroblock in the slice
    int prev_flags = kIntra;    // for B skipping: mode of the previous macroblock
    MotionVector prev_f{}, prev_b{};
    for (int mx = 0; mx < mbw; ++mx) {
      const int px = mx * 16, py = my * 16;
      int flags = kIntra;
      MotionVector mv_f{}, mv_b{};
      MbPrediction pred_f, pred_b, pred;
      const MbPrediction* use_pred = nullptr;
      if (type != kPictureI) {
        const int act = IntraActivity(cur, px, py);
        MotionVector cands[4] = {pmv_f, row_mv_fwd_[mx], MotionVector{}, mx + 1 < mbw ? row_mv_fwd_[mx + 1] : pmv_f};
        int best_sad = 0;
        int sad_f = 1 << 30, sad_b = 1 << 30, sad_i = 1 << 30;
        if (!backward_only) {
          mv_f = Search(cur, fref, px, py, sp_f, cands, 4, &sad_f);
          Predict(fref, px, py, mv_f, pred_f);
        }
        if (type == kPictureB) {
          MotionVector bc4[4] = {pmv_b, row_mv_bwd_[mx], MotionVector{}, mx + 1 < mbw ? row_mv_bwd_[mx + 1] : pmv_b};
          mv_b = Search(cur, bref, px, py, sp_b, bc4, 4, &sad_b);
          Predict(bref, px, py, mv_b, pred_b);
          if (!backward_only) {
            Average(pred_f, pred_b, pred);
            sad_i = SadAgainst(cur, px, py, pred.y);
          }
        }
        if (sad_f <= sad_b && sad_f <= sad_i) {
          flags = kForward;
          best_sad = sad_f;
          pred = pred_f;
        } else if (sad_b <= sad_i) {
          flags = kBackward;
          best_sad = sad_b;
          pred = pred_b;
        } else {
          flags = kForward | kBackward;
          best_sad = sad_i;
        }
        if (act + 512 < best_sad) {
          flags = kIntra;
        } else {
          use_pred = &pred;
        }
      }
      const bool intra = flags & kIntra;
      const bool field_dct = cfg_.interlaced && cfg_.field_dct && PreferFieldDct(cur, px, py, use_pred);
      int16_t blocks[6][64], levels[6][64];
      GatherBlocks(cur, px, py, use_pred, field_dct, blocks);
      int cbp = 0;
      for (int b = 0; b < 6; ++b) {
        int16_t coef[64];
        ForwardDct(blocks[b], coef);
        bool any = intra ? QuantizeIntra(bc, coef, q, levels[b]) : QuantizeInter(bc, coef, q, levels[b]);
        if (q_offset > 31 && any) {
          // Last resort against a buffer underflow: DC only, no residual.
          std::memset(levels[b] + (intra ? 1 : 0), 0, sizeof(int16_t) * (intra ? 63 : 64));
          any = false;
        }
        if (any) cbp |= 1 << (5 - b);
      }
      const bool first = mx == 0, last = mx == mbw - 1;
      // Skipped macroblocks.
      if (!intra && cbp == 0 && !first && !last) {
        bool skip = false;
        if (type == kPictureP) skip = mv_f.x == 0 && mv_f.y == 0;
        if (type == kPictureB)
          skip = !(prev_flags & kIntra) && (prev_flags & (kForward | kBackward)) == flags &&
                 (!(flags & kForward) || mv_f == prev_f) && (!(flags & kBackward) || mv_b == prev_b);
        if (skip) {
          if (type == kPictureP) pmv_f = MotionVector{};
          dc_pred[0] = dc_pred[1] = dc_pred[2] = dc_reset;
          // A skipped macroblock is its prediction.
          int16_t zero[6][64] = {};
          StoreBlocks(*recon, px, py, use_pred, false, zero);
          cur_fwd[mx] = mv_f;
          cur_bwd[mx] = mv_b;
          continue;
        }
      }
      // Modes and their codes.
      int code_flags = flags;
      if (!intra) {
        if (cbp) code_flags |= kPattern;
        if (type == kPictureP && mv_f.x == 0 && mv_f.y == 0 && cbp) code_flags = kPattern;  // "no MC"
      }
      WriteAddressIncrement(bw, mx - prev_address);
      prev_address = mx;
      const Vlc& tv = MbTypeCode(type, code_flags);
      bw.Put(tv.code, tv.length);
      if (cfg_.mpeg2 && !frame_pred_frame_dct) {
        if (code_flags & (kForward | kBackward)) bw.Put(2, 2);  // frame_motion_type: frame
        if (intra || (code_flags & kPattern)) bw.PutBit(field_dct);
      }
      if (code_flags & kForward) {
        WriteMotionComponent(bw, mv_f.x - pmv_f.x, f_fwd);
        WriteMotionComponent(bw, mv_f.y - pmv_f.y, f_fwd);
        pmv_f = mv_f;
      }
      if (code_flags & kBackward) {
        WriteMotionComponent(bw, mv_b.x - pmv_b.x, f_bwd);
        WriteMotionComponent(bw, mv_b.y - pmv_b.y, f_bwd);
        pmv_b = mv_b;
      }
      if (code_flags & kPattern) bw.Put(kCodedBlockPattern[cbp].code, kCodedBlockPattern[cbp].length);
      if (intra) {
        pmv_f = pmv_b = MotionVector{};
        for (int b = 0; b < 6; ++b) {
          int comp = b < 4 ? 0 : b - 3;
          WriteIntraBlock(bc, bw, levels[b], b < 4, &dc_pred[comp]);
          DequantizeIntra(bc, levels[b], q, blocks[b]);
          int16_t px_out[64];
          InverseDct(blocks[b], px_out);
          std::memcpy(blocks[b], px_out, sizeof px_out);
        }
        StoreBlocks(*recon, px, py, nullptr, field_dct, blocks);
      } else {
        if (type == kPictureP && !(code_flags & kForward)) pmv_f = MotionVector{};
        dc_pred[0] = dc_pred[1] = dc_pred[2] = dc_reset;
        for (int b = 0; b < 6; ++b) {
          if (cbp & (1 << (5 - b))) {
            WriteInterBlock(bc, bw, levels[b]);
            DequantizeInter(bc, levels[b], q, blocks[b]);
            int16_t px_out[64];
            InverseDct(blocks[b], px_out);
            std::memcpy(blocks[b], px_out, sizeof px_out);
          } else {
            std::memset(blocks[b], 0, sizeof blocks[b]);
          }
        }
        StoreBlocks(*recon, px, py, use_pred, field_dct, blocks);
      }
      prev_flags = intra ? kIntra : (code_flags & (kForward | kBackward));
      prev_f = mv_f;
      prev_b = mv_b;
      cur_fwd[mx] = intra ? MotionVector{} : mv_f;
      cur_bwd[mx] = intra ? MotionVector{} : mv_b;
    }
    row_mv_fwd_.swap(cur_fwd);
    row_mv_bwd_.swap(cur_bwd);
  }
  *mean_q = q_sum / mb_total;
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
