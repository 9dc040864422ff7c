// The slice and macroblock layers: macroblock modes, motion vectors, block
// coefficients, inverse quantisation, prediction and reconstruction.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "coef_vlc.h"
#include "macroblock.h"
#include "motion.h"
#include "picture.h"
#include "pixel_ops.h"
#include "vlc.h"

namespace kiv::videodec {
namespace {

// A failure inside a slice: the caller stops and leaves the rest to
// concealment.
struct SliceError {};

// The slice's bit reader: BitReader's reads (zeros past the end of the
// bytes), with the end checked only where the slice asks (overrun), so that
// a read is one load and two shifts.
class SliceBits {
 public:
  SliceBits(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The next n (1..32) bits without consuming them.
  uint32_t Peek(int n) const {
    const size_t byte = pos_ >> 3;
    if (n <= 25 && byte + 4 <= size_) {
      uint32_t w;
      std::memcpy(&w, data_ + byte, 4);
      return (__builtin_bswap32(w) << (pos_ & 7)) >> (32 - n);
    }
    return PeekNearEnd(n);
  }
  void Skip(size_t n) { pos_ += n; }
  uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  bool ReadFlag() { return Read(1) != 0; }
  size_t BitPos() const { return pos_; }
  // Whether the reads went past the end (and read zeros there).
  bool overrun() const { return pos_ > size_ * 8; }
  bool AtEnd() const { return pos_ >= size_ * 8; }

 private:
  uint32_t PeekNearEnd(int n) const {
    if (n <= 0) return 0;
    const size_t byte = pos_ >> 3;
    uint64_t v = 0;
    if (byte + 8 <= size_) {
      std::memcpy(&v, data_ + byte, 8);
      v = __builtin_bswap64(v);
    } else {
      for (size_t i = 0; i < 8; ++i) v = (v << 8) | (byte + i < size_ ? data_[byte + i] : 0);
    }
    return static_cast<uint32_t>((v << (pos_ & 7)) >> (64 - n));
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A code table as the macroblock layer reads it: the full lookup and its
// width (no short table to try first).
struct DirectVlc {
  const VlcTable::Entry* entries;
  int bits;
  explicit DirectVlc(const VlcTable& t) : entries(t.entries()), bits(t.bits()) {}
};

inline int DecodeVlc(SliceBits& br, const DirectVlc& t) {
  const VlcTable::Entry& e = t.entries[br.Peek(t.bits)];
  if (e.length == 0) throw SliceError{};
  br.Skip(e.length);
  return e.value;
}

inline int DecodeVlc(SliceBits& br, const VlcTable& t) {
  const VlcTable::Entry& e = t.Lookup(br.Peek(t.bits()));
  if (e.length == 0) throw SliceError{};
  br.Skip(e.length);
  return e.value;
}

// The tables a slice uses, looked up once (each lookup function guards a
// function-local static).
struct Tables {
  const DirectVlc address{AddressIncrementTable()};
  const DirectVlc mb_type[5] = {DirectVlc(MbTypeTable(kPictureI)), DirectVlc(MbTypeTable(kPictureI)),
                                DirectVlc(MbTypeTable(kPictureP)), DirectVlc(MbTypeTable(kPictureB)),
                                DirectVlc(MbTypeTable(kPictureD))};
  const DirectVlc cbp{CodedBlockPatternTable()};
  const DirectVlc motion{MotionCodeTable()};
  const VlcTable* dmv = &DmvectorTable();
  const VlcTable* dc[2] = {&DcSizeLumaTable(), &DcSizeChromaTable()};
  // The coefficient look-ups are read at their fixed addresses
  // (detail::coef_zero, coef_one) once built.
  const CoefVlc* zero = &CoefVlcZero();
  const CoefVlc* one = &CoefVlcOne();
};
const Tables& TheTables() {
  static const Tables t;
  return t;
}

class SliceDecoder {
 public:
  SliceDecoder(VideoDecoder::State& s, const uint8_t* data, size_t size)
      : s_(s), seq_(*s.seq), pic_(*s.pic), br_(data, size), data_(data), size_(size), t_(TheTables()) {
    mpeg2_ = seq_.mpeg2;
    field_picture_ = pic_.picture_structure != kFramePicture;
    std::memcpy(scan_, pic_.alternate_scan ? kAlternateScan : kZigzagScan, 64);
    std::memset(scan_ + 64, 64, sizeof scan_ - 64);
  }

  void Decode(int vertical_position) {
    int qcode = static_cast<int>(br_.Read(5));
    if (qcode == 0) throw SliceError{};
    SetQuant(qcode);
    while (br_.ReadFlag()) br_.Skip(8);  // intra_slice, extra information
    ResetDcPredictors();
    ResetVectors();
    int address = (vertical_position - 1) * s_.mb_width - 1;
    // The macroblock's column and row, followed along (no division per
    // macroblock).
    int mbx = -1, mby = vertical_position - 1;
    bool first = true;
    while (true) {
      // Macroblock address increment, with escapes and MPEG-1 stuffing.
      int increment = 0;
      for (;;) {
        if (br_.AtEnd() || br_.overrun()) throw SliceError{};
        int v = DecodeVlc(br_, t_.address);
        if (v == kAddressStuffing) continue;
        if (v == kAddressEscape) {
          increment += 33;
          continue;
        }
        increment += v;
        break;
      }
      if (!first && increment > 1) Skipped(address + 1, address + increment - 1);
      address += increment;
      if (address >= s_.mb_width * s_.mb_rows) throw SliceError{};
      for (mbx += increment; mbx >= s_.mb_width; ++mby) mbx -= s_.mb_width;
      // An MPEG-2 slice stays within its macroblock row; one that leaves it
      // is damaged (and could overwrite a row another thread decodes).
      if (mpeg2_ && mby != vertical_position - 1) throw SliceError{};
      first = false;
      Macroblock(address, mbx, mby);
      // A slice ends where 23 zero bits (the next start code or the end of
      // its bytes) follow.
      if (br_.Peek(23) == 0) break;
      if (br_.overrun()) throw SliceError{};
    }
  }

 private:
  void SetQuant(int code) {
    if (!mpeg2_) {
      qscale_ = code * 2;  // kept in the MPEG-2 scale; see Dequantise
    } else {
      qscale_ = pic_.q_scale_type ? kNonLinearQuant[code] : code * 2;
    }
  }
  void ResetDcPredictors() {
    int reset = 1 << (7 + pic_.intra_dc_precision);
    dc_pred_[0] = dc_pred_[1] = dc_pred_[2] = reset;
  }
  void ResetVectors() { std::memset(pmv_, 0, sizeof pmv_); }

  void Macroblock(int address, int mbx, int mby) {
    int flags = DecodeVlc(br_, t_.mb_type[pic_.coding_type >= 1 && pic_.coding_type <= 4 ? pic_.coding_type : 1]);
    int motion_type = kMotionFrame;  // frame pictures with frame_pred_frame_dct
    if (field_picture_) motion_type = kMotionField;
    bool field_dct = false;
    if (mpeg2_ && (flags & (kMbMotionForward | kMbMotionBackward))) {
      if (field_picture_) {
        motion_type = static_cast<int>(br_.Read(2));
      } else if (!pic_.frame_pred_frame_dct) {
        motion_type = static_cast<int>(br_.Read(2));
      }
      if (motion_type == 0) throw SliceError{};
    }
    if (mpeg2_ && !field_picture_ && !pic_.frame_pred_frame_dct && (flags & (kMbIntra | kMbPattern)))
      field_dct = br_.ReadFlag();
    if (flags & kMbQuant) {
      int code = static_cast<int>(br_.Read(5));
      if (code == 0) throw SliceError{};
      SetQuant(code);
    }

    bool intra = flags & kMbIntra;
    if (intra) {
      if (pic_.concealment_motion_vectors) {
        // Vectors for concealment only; they update the predictors.
        MotionVectors(0, field_picture_ ? kMotionField : kMotionFrame, nullptr);
        br_.Skip(1);  // marker
      } else {
        ResetVectors();
      }
    } else {
      ResetDcPredictors();
      if (pic_.coding_type == kPictureP && !(flags & kMbMotionForward)) {
        // No motion vector in a P picture: zero forward prediction.
        ResetVectors();
        flags |= kMbMotionForward;
        motion_type = field_picture_ ? kMotionField : kMotionFrame;
        ZeroMotion(&last_);
        last_.motion_type = motion_type;
        last_.flags = flags;
      } else {
        last_ = MbMotion{};
        last_.flags = flags;
        last_.motion_type = motion_type;
        if (flags & kMbMotionForward) MotionVectors(0, motion_type, &last_);
        if (flags & kMbMotionBackward) MotionVectors(1, motion_type, &last_);
      }
      PredictMacroblock(s_, mbx, mby, last_);
    }

    int cbp = intra ? 63 : 0;
    if (!intra && (flags & kMbPattern)) cbp = DecodeVlc(br_, t_.cbp);
    if (cbp) {
      const BlockTargets at(s_, mbx, mby, field_dct);
      const dsp::PixelOps& ops = dsp::Ops();
      // The coded blocks only (bit 5 is block 0).
      for (unsigned left = static_cast<unsigned>(cbp); left != 0;) {
        const int b = __builtin_clz(left) - 26;
        left ^= 32u >> b;
        // A copy of zeros compiles to a few vector stores, a memset to a slow string store.
        static const int16_t kZero[64] = {};
        std::memcpy(block_, kZero, sizeof kZero);
        if (intra) {
          IntraBlock(b);
          ops.idct_put(block_, at.dst(b), at.stride(b));
        } else {
          NonIntraBlock();
          ops.idct_add(block_, at.dst(b), at.stride(b), at.dst(b), at.stride(b));
        }
      }
    }
    if (pic_.coding_type == kPictureD) br_.Skip(1);  // end_of_macroblock
    s_.mb_done[address] = 1;
  }

  void Skipped(int from, int to) {
    ResetDcPredictors();
    if (pic_.coding_type == kPictureP) ResetVectors();
    for (int a = from; a <= to; ++a) {
      if (a >= s_.mb_width * s_.mb_rows) throw SliceError{};
      MbMotion m;
      if (pic_.coding_type == kPictureP) {
        ZeroMotion(&m);
        m.flags = kMbMotionForward;
        m.motion_type = field_picture_ ? kMotionField : kMotionFrame;
        if (field_picture_) m.field_select[0][0] = pic_.picture_structure == kBottomField ? 1 : 0;
      } else if (pic_.coding_type == kPictureB) {
        // The directions of the previous macroblock, with the predictors as
        // vectors: frame prediction in a frame picture, prediction from the
        // same-parity field in a field picture.
        if (last_.flags & kMbIntra || !(last_.flags & (kMbMotionForward | kMbMotionBackward))) throw SliceError{};
        m.flags = last_.flags & (kMbMotionForward | kMbMotionBackward);
        m.motion_type = field_picture_ ? kMotionField : kMotionFrame;
        int parity = pic_.picture_structure == kBottomField ? 1 : 0;
        for (int dir = 0; dir < 2; ++dir) {
          int scale = (!mpeg2_ && pic_.full_pel[dir]) ? 2 : 1;
          m.mv[0][dir][0] = pmv_[0][dir][0] * scale;
          m.mv[0][dir][1] = pmv_[0][dir][1] * scale;
          m.field_select[0][dir] = parity;
        }
      } else {
        throw SliceError{};  // no skipped macroblocks in I pictures
      }
      PredictMacroblock(s_, a % s_.mb_width, a / s_.mb_width, m);  // and no residual
      s_.mb_done[a] = 1;
    }
  }

  void ZeroMotion(MbMotion* m) {
    *m = MbMotion{};
    if (field_picture_) {
      // Same parity field of the reference.
      m->field_select[0][0] = pic_.picture_structure == kBottomField ? 1 : 0;
    } else {
      m->field_select[0][0] = 0;
      m->field_select[1][0] = 1;
    }
  }

  // One motion_vector(r, s) with its prediction and range wrap.
  int Component(int s, int t, int predictor) {
    int f_code = mpeg2_ ? pic_.f_code[s][t] : pic_.f_code[s][0];
    if (f_code == 15) throw SliceError{};
    int r_size = f_code - 1;
    // The code, its sign and the residual (at most 10 + 1 + 8 bits) from
    // one peek.
    const uint32_t w = br_.Peek(25);
    const VlcTable::Entry& e = t_.motion.entries[w >> (25 - t_.motion.bits)];
    if (e.length == 0) throw SliceError{};
    // Without branches on the code's value: a zero code has no sign and no
    // residual.
    const int code = e.value;  // 0..16
    const int nonzero = code != 0;
    const int negative = nonzero & static_cast<int>((w >> (24 - e.length)) & 1);
    const int residual = r_size > 0 ? static_cast<int>((w >> (24 - e.length - r_size)) & ((1u << r_size) - 1)) : 0;
    const int magnitude = ((((code - 1) << r_size) + residual + 1)) & -nonzero;
    const int delta = (magnitude ^ -negative) + negative;
    const int used = e.length + nonzero * (1 + r_size);
    br_.Skip(static_cast<size_t>(used));
    int f = 1 << r_size;
    int high = 16 * f - 1, low = -16 * f, range = 32 * f;
    int v = predictor + delta;
    if (v < low) v += range;
    if (v > high) v -= range;
    return v;
  }

  void MotionVectors(int s, int motion_type, MbMotion* out) {
    int count = 1;
    bool field_format = field_picture_;
    bool dual = false;
    if (!field_picture_) {
      if (motion_type == kMotionField) {
        count = 2;
        field_format = true;
      } else if (motion_type == kMotionDualPrime) {
        dual = true;
        field_format = true;
      }
    } else {
      if (motion_type == kMotion16x8) count = 2;
      if (motion_type == kMotionDualPrime) dual = true;
    }
    for (int r = 0; r < count; ++r) {
      int select = 0;
      if (field_format && !dual) select = static_cast<int>(br_.Read(1));
      int x = Component(s, 0, pmv_[r][s][0]);
      int dmx = dual ? DecodeVlc(br_, *t_.dmv) : 0;
      // A field vector of a frame picture predicts from half the stored value.
      bool halve = !field_picture_ && field_format;
      int ypred = halve ? pmv_[r][s][1] >> 1 : pmv_[r][s][1];
      int y = Component(s, 1, ypred);
      int dmy = dual ? DecodeVlc(br_, *t_.dmv) : 0;
      pmv_[r][s][0] = x;
      pmv_[r][s][1] = halve ? y * 2 : y;
      if (count == 1) {  // both predictors take the one vector
        pmv_[1][s][0] = x;
        pmv_[1][s][1] = pmv_[0][s][1];
      }
      if (out) {
        int scale = (!mpeg2_ && pic_.full_pel[s]) ? 2 : 1;
        out->mv[r][s][0] = x * scale;
        out->mv[r][s][1] = y * scale;
        out->field_select[r][s] = select;
        out->dmv[0] = dmx;
        out->dmv[1] = dmy;
      }
    }
  }

  // An intra block's coefficients into block_ (all zero before).
  void IntraBlock(int b) {
    int cc = b < 4 ? 0 : b - 3;
    // The size code and the differential (at most 10 + 11 bits) from one
    // peek, without branches on the size.
    const VlcTable& table = *t_.dc[cc != 0];
    const uint32_t w = br_.Peek(25);
    const VlcTable::Entry& e = table.Lookup(w >> (25 - table.bits()));
    if (e.length == 0) throw SliceError{};
    const int size = e.value;  // 0..11
    const int bits = static_cast<int>((w >> (25 - e.length - size)) & ((1u << size) - 1));
    // A differential below half its range is negative.
    const int diff = bits < ((1 << size) >> 1) ? bits - (1 << size) + 1 : bits;
    br_.Skip(static_cast<size_t>(e.length + size));
    dc_pred_[cc] += diff;
    int dc = dc_pred_[cc] << (3 - pic_.intra_dc_precision);
    block_[0] = static_cast<int16_t>(std::clamp(dc, -2048, 2047));
    if (!mpeg2_ && pic_.coding_type == kPictureD) return;
    Multipliers(seq_.intra_matrix, true);
    if (!mpeg2_)
      Coefficients<true, false, detail::coef_zero, detail::coef_zero_intra_pairs>(1, dc);
    else if (pic_.intra_vlc_format)
      Coefficients<true, true, detail::coef_one, detail::coef_one_pairs>(1, dc);
    else
      Coefficients<true, true, detail::coef_zero, detail::coef_zero_intra_pairs>(1, dc);
  }

  // A non-intra block's coefficients into block_ (all zero before).
  void NonIntraBlock() {
    Multipliers(seq_.non_intra_matrix, false);
    if (mpeg2_)
      Coefficients<false, true, detail::coef_zero, detail::coef_zero_pairs>(0, 0);
    else
      Coefficients<false, false, detail::coef_zero, detail::coef_zero_pairs>(0, 0);
  }

  // Weight times quantiser scale by scan position, for the quantiser scale
  // in force (kept per matrix, refilled when the scale changes).
  void Multipliers(const uint8_t* matrix, bool intra) {
    if (mul_scale_[intra] != qscale_) {
      for (int n = 0; n < 64; ++n) mul_[intra][n] = matrix[scan_[n]] * qscale_;
      mul_scale_[intra] = qscale_;
    }
  }

  // The two ways a block's codes are read, both with the bit position kept
  // locally and handed back to the slice's reader at the end of the block.
  // Bits(): the next 32 bits, left-aligned, at least 24 of them from the
  // stream.
  //
  // Near the end of the data: a load per code at the bit position, zeros
  // past the end (which form no code, so a cut block fails as before).
  struct CheckedBits {
    const uint8_t* data;
    size_t size, pos;
    CheckedBits(const uint8_t* d, size_t n, size_t start) : data(d), size(n), pos(start) {}
    uint32_t Bits() const {
      const size_t byte = pos >> 3;
      uint32_t w;
      if (byte + 4 <= size) {
        std::memcpy(&w, data + byte, 4);
        w = __builtin_bswap32(w);
      } else {
        w = 0;
        for (size_t i = 0; i < 4; ++i) w = (w << 8) | (byte + i < size ? data[byte + i] : 0);
      }
      return w << (pos & 7);
    }
    void Consume(int n) { pos += static_cast<size_t>(n); }
    size_t Pos() const { return pos; }
  };
  // Elsewhere: the bits in a word, topped up after each code with whole
  // bytes from the next load (whose address does not wait for the code
  // just read). The word's bits below `avail` are zero or the stream's own,
  // so OR-ing the same bits in again changes nothing.
  struct BufferedBits {
    const uint8_t* data;
    const uint8_t* next;  // the byte after the last one in buf
    uint32_t buf;
    int avail;            // valid bits at the top of buf: 25..32 after a top-up
    BufferedBits(const uint8_t* d, size_t start) : data(d), next(d + (start >> 3) + 4) {
      buf = Load(d + (start >> 3)) << (start & 7);
      avail = 32 - static_cast<int>(start & 7);
    }
    static uint32_t Load(const uint8_t* p) {
      uint32_t w;
      std::memcpy(&w, p, 4);
      return __builtin_bswap32(w);
    }
    uint32_t Bits() const { return buf; }
    void Consume(int n) {  // n: 1..24, at most avail
      buf <<= n;
      avail -= n;
      buf |= Load(next) >> avail;
      const int bytes = (32 - avail) >> 3;
      next += bytes;
      avail += 8 * bytes;
    }
    size_t Pos() const { return static_cast<size_t>(next - data) * 8 - static_cast<size_t>(avail); }
  };

  // The most bytes a block's codes can take: 64 escapes of 28 bits at most
  // and an end of block of 4; the buffered reader loads up to 8 bytes ahead.
  static constexpr size_t kBlockBytes = (64 * 28 + 4) / 8 + 1 + 8;

  // A block's coefficients from scan position n on into block_, with the
  // code table kTable (kPairs: its pairs); sum: what the block holds so far
  // (the DC).
  template <bool kIntra, bool kMpeg2, const CoefVlc& kTable, const CoefPairs& kPairs>
  void Coefficients(int n, int sum) {
    const size_t start = br_.BitPos();
    size_t end;
    if ((start >> 3) + kBlockBytes <= size_) {
      BufferedBits bits(data_, start);
      sum = CoefficientsOf<kIntra, kMpeg2, kTable, kPairs>(bits, n, sum);
      end = bits.Pos();
    } else {
      CheckedBits bits(data_, size_, start);
      sum = CoefficientsOf<kIntra, kMpeg2, kTable, kPairs>(bits, n, sum);
      end = bits.Pos();
    }
    br_.Skip(end - start);
    // Mismatch control: an even sum makes the last coefficient odd.
    if (kMpeg2) block_[63] = static_cast<int16_t>(block_[63] ^ (~sum & 1));  // no branch: half the blocks toggle
  }

  // The coefficient at scan position n from its level in the form f =
  // CoefPairs::Factor(level, kIntra): (2 level + k) w q / 32 with k = 0
  // intra, sign(level) otherwise, divided toward zero (the rounding term
  // lifts negative products), odd in MPEG-1, held in -2048..2047.
  template <bool kIntra, bool kMpeg2>
  int Dequantised(int n, int f) const {
    const int neg = f >> 31;
    int value = (f * mul_[kIntra][n] + (neg & 31)) >> 5;
    if (!kMpeg2 && value != 0 && (value & 1) == 0) value -= neg | 1;  // oddification, toward zero
    // Rarely out of range: a branch the stores need not wait for.
    if (__builtin_expect(static_cast<unsigned>(value + 2048) > 4095u, 0)) value = value < 0 ? -2048 : 2047;
    return value;
  }
  template <bool kIntra, bool kMpeg2>
  int DequantisedLevel(int n, int level) const {
    return Dequantised<kIntra, kMpeg2>(n, CoefPairs::Factor(level, kIntra));
  }

  // Returns the sum of the block's coefficients (its parity is what
  // mismatch control needs).
  template <bool kIntra, bool kMpeg2, const CoefVlc& kTable, const CoefPairs& kPairs, typename Bits>
  int CoefficientsOf(Bits& in, int n, int sum) {
    if (!kIntra) {
      // The first code of a non-intra block: "1s" is run 0 level 1 (no block
      // ends before its first coefficient); every other code as in the table.
      const uint32_t bits = in.Bits();
      if (bits >> 31) {
        const int value = DequantisedLevel<kIntra, kMpeg2>(0, (bits >> 30) & 1 ? -1 : 1);
        block_[scan_[0]] = static_cast<int16_t>(value);
        sum += value;
        in.Consume(2);
        n = 1;
      }
    }
    for (;;) {
      const uint32_t bits = in.Bits();
      // Two coefficients a step where their codes are short (a lone one
      // writes a zero to the spare slot past the block).
      const CoefPairs::Entry p = kPairs.Lookup(bits);
      if (p.adv != 0) {
        const int n1 = n + p.run1, n2 = n1 + p.off2;
        n += p.adv;
        if (n > 64) throw SliceError{};
        const int v1 = Dequantised<kIntra, kMpeg2>(n1, p.f1);
        const int v2 = Dequantised<kIntra, kMpeg2>(n2, p.f2);
        block_[scan_[n2]] = static_cast<int16_t>(v2);
        block_[scan_[n1]] = static_cast<int16_t>(v1);
        sum += v1 + v2;
        in.Consume(p.length);
        continue;
      }
      if (p.off2 == CoefPairs::kCoefThenEob) {
        // A last coefficient, or the end of block alone (at a position
        // past kEobRun, value 0 on the spare slot).
        const int n1 = n + p.run1;
        if (static_cast<unsigned>(n1 - 64) < CoefPairs::kEobRun - 64u) throw SliceError{};
        const int value = Dequantised<kIntra, kMpeg2>(n1, p.f1);
        block_[scan_[n1]] = static_cast<int16_t>(value);
        sum += value;
        in.Consume(p.length);
        break;
      }
      // One code at a time: escapes and longer codes.
      const CoefVlc::Entry e = kTable.Lookup(bits);
      int run = e.run, level = e.level;
      if (run < 64) {
        in.Consume(e.length);
      } else if (run == CoefVlc::kEob) {
        in.Consume(e.length);
        break;
      } else if (run == CoefVlc::kEscape) {
        // Six bits of run, then the level: 12 bits signed (MPEG-2), or 8
        // with a further 8 for the long forms (MPEG-1).
        run = static_cast<int>((bits << 6) >> 26);
        if (kMpeg2) {
          level = static_cast<int32_t>(bits << 12) >> 20;
          in.Consume(24);
          if (level == 0 || level == -2048) throw SliceError{};
        } else {
          level = static_cast<int32_t>(bits << 12) >> 24;
          in.Consume(20);
          if (level == 0) {
            level = static_cast<int>(in.Bits() >> 24);
            in.Consume(8);
          } else if (level == -128) {
            level = static_cast<int>(in.Bits() >> 24) - 256;
            in.Consume(8);
          }
          if (level == 0) throw SliceError{};
        }
      } else {
        throw SliceError{};
      }
      n += run;
      if (n > 63) throw SliceError{};
      const int value = DequantisedLevel<kIntra, kMpeg2>(n, level);
      block_[scan_[n]] = static_cast<int16_t>(value);
      sum += value;
      ++n;
    }
    return sum;
  }

  VideoDecoder::State& s_;
  const SequenceHeader& seq_;
  const PictureHeader& pic_;
  SliceBits br_;
  const uint8_t* data_;  // the bytes br_ reads
  size_t size_;
  const Tables& t_;
  bool mpeg2_;
  bool field_picture_;
  // Scan position to raster position; positions past 63 (a lone code's
  // second coefficient, a lone end of block) go to the spare slot 64 of
  // block_, with multiplier 0.
  uint8_t scan_[CoefPairs::kPositions];
  int qscale_ = 2;
  int mul_scale_[2] = {-1, -1};  // [intra]
  int mul_[2][CoefPairs::kPositions] = {};
  int dc_pred_[3] = {};
  int pmv_[2][2][2] = {};
  MbMotion last_;
  alignas(16) int16_t block_[64 + 8];  // the coefficients of the block being decoded, and a spare slot
};

}  // namespace

bool DecodeSlice(VideoDecoder::State& state, int slice_vertical_position, const uint8_t* data, size_t size) {
  if (slice_vertical_position < 1 || slice_vertical_position > state.mb_rows) return false;
  SliceDecoder d(state, data, size);
  try {
    d.Decode(slice_vertical_position);
  } catch (const SliceError&) {
    return false;
  }
  return true;
}

}  // namespace kiv::videodec
